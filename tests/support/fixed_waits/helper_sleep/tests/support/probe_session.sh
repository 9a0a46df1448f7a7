# Sourced by the probe scripts.
settle_a_while() {
  xdotool key "$1"
  sleep 0.5
}
