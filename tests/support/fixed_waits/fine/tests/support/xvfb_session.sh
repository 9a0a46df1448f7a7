# The one way the scripts wait: it polls.
wait_for() {
  while :; do
    "$@" && return 0
    sleep "$step"
  done
}
