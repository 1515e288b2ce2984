#!/usr/bin/env bash
# Two instances of the real server behind Debian's nginx, set up by the package's example
# configuration with only its ports and cache folder filled in (nginx_conf.sh):
#   - the instances give the same bytes and the same ETag for the same address, each
#     having drawn the signs in another order;
#   - an address asked twice through nginx is drawn once: the second answer is a hit;
#   - /metrics, which an instance serves to the loopback, is not served through nginx;
#   - under a load from wrk of signs never asked before, one instance is stopped with
#     SIGTERM: it exits 0, and not one request fails.
# Usage: nginx_test.sh <source folder> <server program>
set -euo pipefail
source=$1
program=$2
source "$(dirname "$0")/nginx_common.sh"

start_instance a >"$tmp/a.port"
a_pid=${pids[-1]}
start_instance b >"$tmp/b.port"
a_port=$(cat "$tmp/a.port")
b_port=$(cat "$tmp/b.port")
[ -n "$a_port" ] && [ -n "$b_port" ] || fail "an instance did not start: $(cat "$tmp"/*.err)"
start_front "$a_port" "$b_port"

# Every instance alike: the same bytes and ETag, whatever it drew before.
addresses=(
  "/signe/22/Salut/les_amis.png"
  "/signe/5/Bravo_!.gif?board=FFFF00&writing=%23800000"
  "/signe/20/%C3%A9t%C3%A9/~q~s~h/__ok__.jpg?background=00ff00"
  "/signe/09/%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82/%E4%BD%A0%E5%A5%BD.bmp"
  "/signe/27/%F0%9F%98%80%F0%9F%91%8D/%CE%B3%CE%B5%CE%B9%CE%AC/%D8%B3%D9%84%D8%A7%D9%85.png"
  "/signe/14/%E0%A4%A8%E0%A4%AE%E0%A4%B8%E0%A5%8D%E0%A4%A4%E0%A5%87/%E0%B8%AA%E0%B8%A7%E0%B8%B1%E0%B8%AA.gif"
)
fetch() { # instance-port address name: the body to name.body, the headers to name.head
  curl -sS -g -o "$tmp/$3.body" -D "$tmp/$3.head" -w '%{http_code}' "http://127.0.0.1:$1$2"
}
etag() { grep -i '^etag:' "$1" | tr -d '\r' | cut -d' ' -f2; }
n=${#addresses[@]}
for ((i = 0; i < n; i++)); do
  [ "$(fetch "$a_port" "${addresses[i]}" "a$i")" = 200 ] || fail "instance a refused ${addresses[i]}"
  j=$((n - 1 - i))
  [ "$(fetch "$b_port" "${addresses[j]}" "b$j")" = 200 ] || fail "instance b refused ${addresses[j]}"
done
for ((i = 0; i < n; i++)); do
  tag=$(etag "$tmp/a$i.head")
  [ -n "$tag" ] && [ "$tag" = "$(etag "$tmp/b$i.head")" ] \
    || fail "the ETags of ${addresses[i]} differ: $tag, $(etag "$tmp/b$i.head")"
  cmp -s "$tmp/a$i.body" "$tmp/b$i.body" || fail "the instances answer ${addresses[i]} with other bytes"
done

# Asked twice through nginx: drawn once, by one instance, then answered from the cache.
address="/signe/24/Une/seule/fois.png?board=CCE5FF"
[ "$(curl -sS -o "$tmp/first.body" -D "$tmp/first.head" -w '%{http_code}' "$front$address")" = 200 ] \
  || fail "nginx did not answer $address"
[ "$(curl -sS -o "$tmp/second.body" -D "$tmp/second.head" -w '%{http_code}' "$front$address")" = 200 ] \
  || fail "nginx did not answer $address again"
grep -qi '^x-cache-status: MISS' "$tmp/first.head" || fail "the first answer was no miss: $(cat "$tmp/first.head")"
grep -qi '^x-cache-status: HIT' "$tmp/second.head" || fail "the second answer was no hit: $(cat "$tmp/second.head")"
cmp -s "$tmp/first.body" "$tmp/second.body" || fail "the cache answers other bytes"
[ "$(etag "$tmp/first.head")" = "$(etag "$tmp/second.head")" ] || fail "the cache answers another ETag"
drawn=$(cat "$tmp/a.err" "$tmp/b.err" | grep -cF "GET $address 200" || true)
[ "$drawn" = 1 ] || fail "the instances were asked $drawn times for $address"
[ "$(fetch "$b_port" "$address" direct)" = 200 ] && cmp -s "$tmp/first.body" "$tmp/direct.body" \
  || fail "nginx's answer is not the instance's"

# The instances' metrics stay inside: every request through nginx comes from the
# loopback, which an instance serves them to, so nginx answers /metrics itself.
[ "$(fetch "$a_port" /metrics metrics)" = 200 ] || fail "instance a does not serve its metrics to the loopback"
[ "$(curl -sS -o /dev/null -w '%{http_code}' "$front/metrics")" = 404 ] || fail "nginx passes /metrics on"

# Under load, instance a stopped: every request is still answered, by b or by a before
# it went. wrk is timed by its own -d; the stop comes a third of the way in.
seconds=6
wrk -t2 -c16 -d${seconds}s --timeout 5s -s "$here/nginx_load.lua" "$front" -- charge >"$tmp/wrk.log" 2>&1 &
wrk_pid=$!
pids+=("$wrk_pid")
sleep 2
b_before=$(grep -c ' 200 ' "$tmp/b.err" || true)
kill -TERM "$a_pid"
a_exit=0
wait "$a_pid" || a_exit=$?
wait "$wrk_pid" || fail "wrk failed: $(cat "$tmp/wrk.log")"
cat "$tmp/wrk.log"
[ "$a_exit" = 0 ] || fail "instance a exited $a_exit on SIGTERM: $(tail -n 5 "$tmp/a.err")"
grep -q 'arrêté' "$tmp/a.err" || fail "instance a did not stop cleanly: $(tail -n 5 "$tmp/a.err")"
requests=$(awk '/requests in/ {print $1}' "$tmp/wrk.log")
[ "${requests:-0}" -ge 200 ] || fail "wrk made only ${requests:-0} requests"
! grep -q 'Non-2xx' "$tmp/wrk.log" || fail "requests failed: $(grep 'Non-2xx' "$tmp/wrk.log")"
! grep -q 'Socket errors' "$tmp/wrk.log" || fail "connections failed: $(grep 'Socket errors' "$tmp/wrk.log")"
# Both instances drew signs of the load, and b alone after a's stop.
a_signs=$(grep -c '^GET /signe/.*/charge_' "$tmp/a.err" || true)
b_after=$(( $(grep -c ' 200 ' "$tmp/b.err" || true) - b_before ))
[ "$a_signs" -gt 0 ] || fail "instance a drew nothing of the load"
[ "$b_after" -gt 0 ] || fail "instance b drew nothing after a's stop"
loaded=$(grep -c 'charge_' "$tmp/nginx/access.log" || true)
! grep 'charge_' "$tmp/nginx/access.log" | grep -qv '^200 ' || fail "nginx answered a load request with another status"
retried=$(grep 'charge_' "$tmp/nginx/access.log" | grep -c '^200 "[^"]*, ' || true)
echo "nginx: $loaded answers of the load, all 200; $retried of them tried a second instance;" \
     "instance a: $a_signs signs, then stopped with exit 0; instance b: $b_after signs after the stop"
