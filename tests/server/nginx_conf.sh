#!/usr/bin/env bash
# Sets up an nginx of its own in a folder, from the package's example configuration with
# only its two instances' ports, its port and its cache folder filled in (and a header
# that tells a cache hit from a miss); every change must land, and nothing of the
# example's own ports or folders may stay.
#   nginx_conf.sh <source folder> <folder> <port> <instance port> <instance port> [workers]
# Writes <folder>/nginx.conf, to start as `nginx -p <folder> -c <folder>/nginx.conf`, in
# the foreground, with 2 workers (what Debian's worker_processes auto gives on a 2-core
# machine) of 2048 connections each; its logs go to <folder>/error.log and
# <folder>/access.log (the status, the instances tried and their statuses, the
# cache's verdict, the address, the Retry-After sent).
set -euo pipefail
source=$1 folder=$2 front_port=$3 a_port=$4 b_port=$5 workers=${6:-2}
mkdir -p "$folder"
site="$folder/site.conf"
sed -e "s/ 127\.0\.0\.1:8081\([ ;]\)/ 127.0.0.1:$a_port\1/" \
    -e "s/ 127\.0\.0\.1:8082\([ ;]\)/ 127.0.0.1:$b_port\1/" \
    -e "s/listen 80;/listen 127.0.0.1:$front_port;/" \
    -e '/listen \[::\]:80;/d' \
    -e "s|/var/lib/nginx/vesk-mivalys2 |$folder/cache |" \
    -e 's/^\( *\)proxy_cache vesk_signs;/&\n\1add_header X-Cache-Status $upstream_cache_status always;/' \
    "$source/packaging/examples/nginx.conf" >"$site"
for filled in "127.0.0.1:$a_port" "127.0.0.1:$b_port" "listen 127.0.0.1:$front_port;" "$folder/cache " \
              'X-Cache-Status'; do
  grep -qF "$filled" "$site" || { echo "the example's configuration no longer takes '$filled'" >&2; exit 1; }
done
if grep -v '^ *#' "$site" | grep -Eq ':808[12]\b|listen ([^ ]*:)?80;|/var/lib/nginx'; then
  echo "the example holds another port or folder: $(grep -v '^ *#' "$site")" >&2
  exit 1
fi

user=""
[ "$(id -u)" = 0 ] && user="user root root;"
cat >"$folder/nginx.conf" <<END
daemon off;
worker_processes $workers;
pid $folder/nginx.pid;
error_log $folder/error.log warn;
$user
events { worker_connections 2048; }
worker_rlimit_nofile 8192;
http {
    log_format upstreams '\$status "\$upstream_addr" "\$upstream_status" \$upstream_cache_status \$request_uri "\$sent_http_retry_after"';
    access_log $folder/access.log upstreams;
    client_body_temp_path $folder/body;
    proxy_temp_path $folder/proxy;
    fastcgi_temp_path $folder/fastcgi;
    uwsgi_temp_path $folder/uwsgi;
    scgi_temp_path $folder/scgi;
    include $site;
}
END
nginx=$(command -v nginx || echo /usr/sbin/nginx)
"$nginx" -t -p "$folder" -e "$folder/error.log" -c "$folder/nginx.conf" >"$folder/check.log" 2>&1 \
  || { echo "nginx refuses the configuration: $(cat "$folder/check.log")" >&2; exit 1; }
