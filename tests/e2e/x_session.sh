# Shared by the scripts that run the module on a real X server: stopping a
# process, waiting for a condition, and an X server with a window manager.
# The caller defines fail() and WORK, and sets xvfb="" openbox="" first.

stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

# Runs COMMAND every tenth of a second until it succeeds, for SECONDS at the
# most, and gives up sooner once process PID ("" for none) has ended; the
# status is COMMAND's last.
await() { # SECONDS PID COMMAND...
  local tries=$(($1 * 10)) pid=$2
  shift 2
  for _ in $(seq "$tries"); do
    "$@" && return 0
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  "$@"
}

# start_x [WIDTHxHEIGHT]: an X server with a window manager on a display of
# its own, 1280x1024 unless given; exports DISPLAY, HOME and the runtime
# folder into WORK.
start_x() {
  local screen=${1:-1280x1024}
  # Parallel runs would all take the
  # lowest free display number, and a server of another run that is just ending
  # can take the new one's socket with it; so the number is drawn at random
  # from a wide range, the server must say it is ready (-displayfd) and answer,
  # and the window manager must come up on it, else both start again.
  mkdir -p "$WORK/home" "$WORK/run"
  chmod 700 "$WORK/run"
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run"
  managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  for attempt in 1 2 3 4 5; do
    : >"$WORK/display"
    Xvfb ":$((100 + RANDOM % 800))" -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp \
      3>"$WORK/display" 2>"$WORK/xvfb.log" &
    xvfb=$!
    echo "$xvfb" >>"$WORK/pids"
    if await 10 "$xvfb" test -s "$WORK/display"; then
      export DISPLAY=":$(head -n 1 "$WORK/display")"
      if await 5 "$xvfb" xprop -root _NET_SUPPORTED >/dev/null 2>&1; then
        openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
        openbox=$!
        echo "$openbox" >>"$WORK/pids"
        await 10 "$openbox" managed && break
        stop "$openbox"
      fi
    fi
    [ "$attempt" -lt 5 ] ||
      fail "no X server with a window manager could start: $(tail -n 3 "$WORK/xvfb.log" "$WORK/openbox.log" 2>/dev/null | tr '\n' ' ')"
    stop "$xvfb"
  done
  echo "X server on $DISPLAY"
}
