# The server package's maintainer scripts, for e2e_package.sh; sourced after
# e2e-common.sh and e2e-units.sh.
#   maintainer_scripts DEB ROOT  the scripts of DEB run as dpkg runs them on install,
#                                upgrade, removal and purge, with instances of the
#                                server installed in ROOT running.
# systemd is not this machine's init, so a stand-in systemctl starts and stops the
# units' own commands (unit_command) as real processes; deb-systemd-invoke is
# Debian's own, and the scripts see a running systemd through a private mount
# namespace in which /run/systemd/system exists and no policy-rc.d forbids them. What
# is checked is the scripts' logic: which units they restart or stop, and when.

# A stand-in for systemctl: start, stop, try-restart (unit names or patterns, as
# systemctl matches loaded units), is-active; anything else is recorded and succeeds.
write_systemctl() { # folder root state
    cat >"$1/systemctl" <<END
#!/usr/bin/env bash
source "$E2E_SOURCE/tests/e2e/e2e-units.sh"
root="$2" state="$3"
END
    cat >>"$1/systemctl" <<'END'
echo "systemctl $*" >>"$state/calls"
args=()
for a in "$@"; do [[ $a == -* ]] || args+=("$a"); done
running() { [ -f "$state/$1" ] && kill -0 "$(cat "$state/$1")" 2>/dev/null; }
start() {
    unit_command "$root" "$1" || exit 1
    "${command[@]}" 2>>"$state/$1.err" &
    echo $! >"$state/$1"
}
stop() {
    local pid
    pid=$(cat "$state/$1")
    kill -TERM "$pid"
    # As the units' TimeoutStopSec=, then SIGKILL.
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$state/$1"
}
matching() { # the running units that a name or pattern names
    local unit
    for unit in $(ls "$state" | grep '\.service$'); do
        [[ $unit == $1 ]] && running "$unit" && echo "$unit"
    done
    true
}
case ${args[0]} in
    start) for u in "${args[@]:1}"; do running "$u" || start "$u"; done ;;
    stop) for p in "${args[@]:1}"; do for u in $(matching "$p"); do stop "$u"; done; done ;;
    try-restart) for p in "${args[@]:1}"; do for u in $(matching "$p"); do stop "$u"; start "$u"; done; done ;;
    is-active) running "${args[1]}" ;;
esac
END
    chmod +x "$1/systemctl"
}

maintainer_scripts() {
    local deb=$1 root=$2 ctl="$E2E_TMP/control" stubs="$E2E_TMP/stubs" state="$E2E_TMP/units"
    dpkg-deb -e "$deb" "$ctl"
    local script
    for script in postinst prerm postrm; do
        [ "$(stat -c %a "$ctl/$script")" = 755 ] || e2e_fail "$script is not 0755"
        sh -n "$ctl/$script" || e2e_fail "$script is not valid sh"
    done
    [ "$(cat "$ctl/conffiles")" = /etc/default/vesk-mivalys2-server ] \
        || e2e_fail "the conffiles are: $(cat "$ctl/conffiles")"
    mkdir -p "$stubs" "$state"
    write_systemctl "$stubs" "$root" "$state"
    printf '#!/bin/sh\necho "deb-systemd-helper $*" >>"%s/calls"\n[ "$1" != was-enabled ] && [ "$1" != --quiet ]\n' \
        "$state" >"$stubs/deb-systemd-helper"
    printf '#!/bin/sh\necho "policy-rc.d $*" >>"%s/calls"\n' "$state" >"$stubs/policy-rc.d"
    chmod +x "$stubs/deb-systemd-helper" "$stubs/policy-rc.d"

    # As dpkg runs a script: as root, on a machine where systemd runs.
    as_dpkg() { # script arguments...
        unshare -m --propagation private /bin/sh -ec '
            mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/system
            [ ! -e /usr/sbin/policy-rc.d ] || mount --bind "$1" /usr/sbin/policy-rc.d
            shift; PATH="$0:$PATH" exec "$@"' "$stubs" "$stubs/policy-rc.d" "$ctl/$@" \
            >>"$state/out" 2>&1 || e2e_fail "$* failed: $(tail -n 5 "$state/out")"
    }
    pid_of() { cat "$state/$1" 2>/dev/null; }
    answers() { curl -sf -m 5 -o /dev/null "http://127.0.0.1:$1/healthz"; }
    local port plain=vesk-mivalys2-server.service instance
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    instance=vesk-mivalys2-server@$port.service
    PATH="$stubs:$PATH" systemctl start "$instance"
    e2e_wait 100 answers "$port" || e2e_fail "the instance does not answer: $(cat "$state/$instance.err")"
    local first
    first=$(pid_of "$instance")
    : >"$state/calls"

    # A first install starts nothing and leaves the instance alone.
    as_dpkg postinst configure
    [ "$(pid_of "$instance")" = "$first" ] || e2e_fail "a first install restarted the instance"
    grep -q 'daemon-reload' "$state/calls" || e2e_fail "postinst did not reload systemd"
    ! grep -q 'systemctl start\|restart' "$state/calls" || e2e_fail "a first install started units: $(cat "$state/calls")"
    # An upgrade: prerm leaves the instance running, postinst restarts it (and the single
    # server, were it running), through deb-systemd-invoke and the policy's consent.
    as_dpkg prerm upgrade "$E2E_VERSION"
    [ "$(pid_of "$instance")" = "$first" ] || e2e_fail "prerm upgrade stopped the instance"
    as_dpkg postinst configure "$E2E_VERSION"
    local second
    second=$(pid_of "$instance")
    [ -n "$second" ] && [ "$second" != "$first" ] || e2e_fail "the upgrade did not restart the instance: $(cat "$state/calls")"
    ! kill -0 "$first" 2>/dev/null || e2e_fail "the old instance still runs after the upgrade"
    e2e_wait 100 answers "$port" || e2e_fail "the restarted instance does not answer: $(tail -n 3 "$state/$instance.err")"
    grep -q "policy-rc.d $plain try-restart" "$state/calls" || e2e_fail "the policy was not asked: $(cat "$state/calls")"
    [ ! -e "$state/$plain" ] || e2e_fail "the upgrade started the single server, which did not run"
    # A removal stops it; a purge forgets the units' state.
    as_dpkg prerm remove
    [ -z "$(pid_of "$instance")" ] && ! kill -0 "$second" 2>/dev/null || e2e_fail "the removal left the instance running"
    ! answers "$port" || e2e_fail "something still answers on the instance's port"
    as_dpkg postrm remove
    as_dpkg postrm purge
    grep -q "deb-systemd-helper purge $plain" "$state/calls" || e2e_fail "the purge did not forget the unit: $(cat "$state/calls")"
    e2e_log "maintainer scripts: upgrade restarted instance $first as $second, removal stopped it"
}
