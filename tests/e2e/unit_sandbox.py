#!/usr/bin/python3
# Starts a program under the restrictions that a systemd unit file sets on it, as far as
# one process can set them on itself: its system-call filter (expanded by systemd-analyze
# itself), its address families, no memory both writable and executable, no new
# privileges, and nobody's user when started as root (DynamicUser=).
#   unit_sandbox.py UNIT-FILE PROGRAM [ARGUMENT...]
# Debian's /usr/bin/python3, for its seccomp module (python3-seccomp).
import ctypes
import errno
import os
import socket
import subprocess
import sys

import seccomp

PR_SET_MDWE = 65
PR_MDWE_REFUSE_EXEC_GAIN = 1
AF_MAX = 46


def settings(unit):
    values = {}
    with open(unit, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith(("#", ";", "[")) and "=" in line:
                key, value = line.split("=", 1)
                values.setdefault(key.strip(), []).append(value.strip())
    return values


def calls(names):
    """The system calls of a list of names and @groups."""
    out = set()
    for name in names.split():
        if not name.startswith("@"):
            out.add(name)
            continue
        listing = subprocess.run(["systemd-analyze", "syscall-filter", name],
                                 capture_output=True, text=True, check=True).stdout
        for word in listing.splitlines()[1:]:
            word = word.strip()
            if word and not word.startswith("#"):
                out |= calls(word)
    return out


def main():
    unit, program = sys.argv[1], sys.argv[2:]
    values = settings(unit)
    allowed = None
    for entry in values.get("SystemCallFilter", []):
        if entry.startswith("~"):
            refused = calls(entry[1:])
            if allowed is None:
                sys.exit("a filter that only refuses is not read here")
            allowed -= refused
        else:
            allowed = calls(entry) if allowed is None else allowed | calls(entry)
    if allowed is None:
        sys.exit(f"{unit} sets no system-call filter")
    refusal = getattr(errno, values.get("SystemCallErrorNumber", ["EPERM"])[-1])
    families = [getattr(socket, name) for name in " ".join(values.get("RestrictAddressFamilies", [])).split()]

    if values.get("DynamicUser") == ["yes"] and os.getuid() == 0:
        os.setgroups([])
        os.setgid(65534)
        os.setuid(65534)
    if values.get("MemoryDenyWriteExecute") == ["yes"]:
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(PR_SET_MDWE, PR_MDWE_REFUSE_EXEC_GAIN, 0, 0, 0) != 0:
            if ctypes.get_errno() != errno.EINVAL:
                sys.exit(f"the kernel refuses PR_SET_MDWE: {os.strerror(ctypes.get_errno())}")
            # A kernel older than 6.3: the rest still holds.
            print("unit_sandbox: this kernel cannot refuse writable code (PR_SET_MDWE): not checked",
                  file=sys.stderr)

    sandbox = seccomp.SyscallFilter(defaction=seccomp.ERRNO(refusal))
    for name in sorted(allowed - {"socket"}):
        try:
            sandbox.add_rule(seccomp.ALLOW, name)
        except (RuntimeError, ValueError):
            pass  # a call that this machine's kernel or libseccomp does not know
    if families:
        # Any other family fails as systemd makes it fail.
        for family in range(AF_MAX):
            action = seccomp.ALLOW if family in families else seccomp.ERRNO(errno.EAFNOSUPPORT)
            sandbox.add_rule(action, "socket", seccomp.Arg(0, seccomp.EQ, family))
    elif "socket" in allowed:
        sandbox.add_rule(seccomp.ALLOW, "socket")
    sandbox.load()  # sets no_new_privs first
    os.execv(program[0], program)


main()
