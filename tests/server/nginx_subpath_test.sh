#!/usr/bin/env bash
# The page and its links under /pancartes/, behind Debian's nginx set up by the package's
# example for it (packaging/examples/nginx-subpath.conf) with only its ports filled in.
# Two fronts: one before an instance without --public-url (every address relative), one
# before an instance whose --public-url carries the prefix (absolute addresses):
#   - in Chromium, the page under the prefix: its preview (a sign with an empty line
#     between two), the faces, the links copied, the share address followed back to
#     the page, and no request outside the prefix (tests/page/subpath.mjs);
#   - /metrics, which an instance serves to the loopback, is not served under the prefix;
#   - a share page read as a chat reads it: every address in it, read from where it
#     was found, answers under the prefix; oEmbed's answer too; under --public-url, the
#     absolute addresses carry the prefix and oEmbed takes share addresses under it.
# Usage: nginx_subpath_test.sh <source folder> <server program>
# Environment: the page tests' (VESK_SIGN, VESK_FACES, VESK_PAGE_MODULES).
set -euo pipefail
source=$1
program=$2
source "$(dirname "$0")/nginx_common.sh"
command -v node >/dev/null || { echo "missing: node (scripts/install-deps.sh --test installs it)" >&2; exit 1; }

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# nginx in $tmp/NAME from the example, its two upstream servers both the instance given.
subpath_front() { # NAME PORT INSTANCE_PORT
  local folder=$tmp/$1 filled
  mkdir -p "$folder"
  sed -e "s/ 127\.0\.0\.1:808[12]\([ ;]\)/ 127.0.0.1:$3\1/" \
      -e "s/listen 80;/listen 127.0.0.1:$2;/" \
      -e '/listen \[::\]:80;/d' \
      "$source/packaging/examples/nginx-subpath.conf" >"$folder/site.conf"
  for filled in "server 127.0.0.1:$3 " "listen 127.0.0.1:$2;" "location /pancartes/ {" "merge_slashes off;"; do
    grep -qF "$filled" "$folder/site.conf" || fail "the subpath example no longer takes '$filled'"
  done
  ! grep -v '^ *#' "$folder/site.conf" | grep -Eq ':808[12]\b|listen ([^ ]*:)?80;' \
    || fail "the subpath example holds another port: $(cat "$folder/site.conf")"
  cat >"$folder/nginx.conf" <<END
daemon off;
worker_processes 1;
pid $folder/nginx.pid;
$([ "$(id -u)" = 0 ] && echo 'user root root;')
events { worker_connections 256; }
http {
    access_log $folder/access.log;
    client_body_temp_path $folder/body;
    proxy_temp_path $folder/proxy;
    fastcgi_temp_path $folder/fastcgi;
    uwsgi_temp_path $folder/uwsgi;
    scgi_temp_path $folder/scgi;
    include $folder/site.conf;
}
END
  "$nginx" -p "$folder" -e "$folder/error.log" -c "$folder/nginx.conf" &
  pids+=($!)
  for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$2/pancartes/healthz" && return; sleep 0.1; done
  fail "nginx does not answer on port $2: $(cat "$folder/error.log")"
}

relative_port=$(free_port)
public_port=$(free_port)
public="http://127.0.0.1:$public_port/pancartes"
start_instance relative >"$tmp/relative.port"
start_instance public --public-url "$public" >"$tmp/public.port"
[ -s "$tmp/relative.port" ] && [ -s "$tmp/public.port" ] || fail "an instance did not start: $(cat "$tmp"/*.err)"
subpath_front relative "$relative_port" "$(cat "$tmp/relative.port")"
subpath_front public "$public_port" "$(cat "$tmp/public.port")"
relative="http://127.0.0.1:$relative_port/pancartes"

# The prefix without its slash leads to the page.
[ "$(curl -sS -o /dev/null -w '%{http_code} %{redirect_url}' "$relative")" = "301 $relative/" ] \
  || fail "$relative does not lead to $relative/"
# The instances' metrics, which they serve to nginx's loopback, are not served through it,
# however the address is written.
for target in /metrics /%6Detrics '/metrics?x=1'; do
  [ "$(curl -sS -o /dev/null -w '%{http_code}' "$relative$target")" = 404 ] || fail "nginx passes $target on"
done

node "$here/../page/subpath.mjs" "$relative/" ${VESK_SUBPATH_SCREENSHOT:+"$VESK_SUBPATH_SCREENSHOT"} \
  || fail "the page under the prefix (Chromium)"

python3 "$here/subpath_links.py" "$relative" "$public" || fail "a share page or oEmbed under the prefix"
echo "nginx under /pancartes/: the page, its links, the share pages and oEmbed hold"
