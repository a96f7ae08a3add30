#!/bin/sh
# Runs a test program in a network namespace of its own that holds only the loopback, brought
# up, so that a marketplace name the connect-to table misses fails at once instead of reaching a
# name server, and nothing leaves the machine. Needs root (as CI runs the tests); elsewhere the
# program runs as it is.
if [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; then
    # Tests that would otherwise look a real name up check this before they do.
    TAVELUND_LOOPBACK_ONLY=1 exec unshare --net sh -c 'ip link set lo up && exec "$@"' \
        loopback-only "$@"
fi
exec "$@"
