#!/usr/bin/env python3
"""Runs a command once and prints its wall time in seconds and its peak
resident memory in KB: "SECONDS KB".

    timed.py OUTPUT COMMAND [ARG...]

The command's standard output goes to the file OUTPUT, its standard error
nowhere. The command is started directly (no shell), so the time is the
command's own, measured with the monotonic clock to the microsecond."""
import os
import sys
import time

out, command = sys.argv[1], sys.argv[2:]
actions = [
    (os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
    (os.POSIX_SPAWN_OPEN, 1, out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0),
]
start = time.perf_counter()
pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
_, status, usage = os.wait4(pid, 0)
seconds = time.perf_counter() - start
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit(f"{command[0]} failed ({os.waitstatus_to_exitcode(status)})")
print(f"{seconds:.6f} {usage.ru_maxrss}")
