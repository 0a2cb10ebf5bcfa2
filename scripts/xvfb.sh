# Sourced by the scripts that open windows: starts a private Xvfb display when DISPLAY is not set,
# exports it, and leaves its process id in xvfb_pid for the caller's clean-up (empty when a display
# was given).
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r display_number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display_number"
fi
