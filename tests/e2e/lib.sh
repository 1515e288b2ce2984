# Common steps of the end-to-end tests, sourced by each test script: a private X server,
# the real program in a temporary working folder with the sample faces, and what the
# screen shows. Everything started here is ended by e2e_cleanup (set as an EXIT trap).
#
# Needs: E2E_BINARY (the program) and E2E_SOURCE (the project folder, for Faces/).

E2E_TITLE='Vesk-Pancartes-Mivalys @Septembre 2010-12'
E2E_CONVERT=/usr/bin/convert        # ImageMagick's own, whatever else is on the PATH
E2E_XVFB_PID=
E2E_APP_PID=
E2E_WORK=
E2E_WINDOW=

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

e2e_cleanup() {
  [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null && wait "$E2E_APP_PID" 2>/dev/null
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null && wait "$E2E_XVFB_PID" 2>/dev/null
  [ -n "$E2E_WORK" ] && rm -rf "$E2E_WORK"
  return 0
}

# Starts Xvfb on the first free display from 90 on and waits (bounded) until it answers.
e2e_start_x() {
  local d
  for d in $(seq 90 190); do
    [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ] || break
  done
  Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  export DISPLAY=":$d"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  local i
  for i in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start on $DISPLAY"
    sleep 0.1
  done
  e2e_fail "Xvfb on $DISPLAY did not answer"
}

# Makes a working folder holding a copy of Faces/ and starts the program there.
e2e_start_app() {
  E2E_WORK=$(mktemp -d)
  cp -r "$E2E_SOURCE/Faces" "$E2E_WORK/Faces"
  (cd "$E2E_WORK" && exec "$E2E_BINARY" >"$E2E_WORK/output.log" 2>&1) &
  E2E_APP_PID=$!
}

# Waits (bounded) until the program's window is mapped; sets E2E_WINDOW.
e2e_wait_window() {
  local i
  for i in $(seq 150); do
    E2E_WINDOW=$(xdotool search --onlyvisible --name "^${E2E_TITLE}\$" 2>/dev/null | head -n 1)
    [ -n "$E2E_WINDOW" ] && return 0
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended before showing its window"
    sleep 0.1
  done
  e2e_fail "no window titled '$E2E_TITLE' within 15 s"
}

# Prints "r,g,b" of one screen pixel.
e2e_pixel() {
  local shot="$E2E_WORK/screen.png"
  import -window root "$shot" || e2e_fail "screenshot failed"
  "$E2E_CONVERT" "$shot" -crop "1x1+$1+$2" +repage -depth 8 txt:- \
    | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p' | head -n 1
}

# Waits (bounded) until a screen pixel has a colour, e.g. after the first activation.
e2e_wait_pixel() {
  local i got
  for i in $(seq 50); do
    got=$(e2e_pixel "$1" "$2")
    [ "$got" = "$3" ] && return 0
    sleep 0.1
  done
  e2e_fail "pixel ($1, $2) is $got, expected $3"
}

# Waits (bounded) until the program has ended; prints its exit code.
e2e_wait_exit() {
  local i
  for i in $(seq 100); do
    if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
      wait "$E2E_APP_PID"
      echo $?
      E2E_APP_PID=
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the program did not end within 10 s"
}
