# Sourced by the test scripts that start the program, before they do
# anything else: it runs the script again inside a PID namespace of its own
# where the system allows it.
#
# Copies of the program that run elsewhere on this machine for the same user
# (another test run) would count as copies otherwise; the namespace's /proc
# shows only the script's own processes.
if [ -z "${VESTREL_TEST_IN_PIDNS:-}" ] && unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  # A shell stays the namespace's first process: signals to that one are
  # dropped unless it handles them, which xvfb-run would not survive.
  VESTREL_TEST_IN_PIDNS=1 exec unshare --pid --fork --kill-child --mount-proc \
    bash -c '"$@"; exit $?' bash "$0" "$@"
fi
