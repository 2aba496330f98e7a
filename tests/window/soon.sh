# The display-server tests' wait for a state (source it): runs a command
# every tenth of a second until it succeeds, for at most 30 seconds, and
# fails when it never does. A slow machine (a sanitizer build, other work
# beside) only makes the wait longer.
soon() {
  local end=$((SECONDS + 30))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}
