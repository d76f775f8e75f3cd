# Sourced by the window benchmarks (bench/*.sh): the tools they need, a work folder removed at
# exit with every process started into `pids`, the frame probe built into it, and a private Xvfb.

# bench_need tool...: exits naming the first tool missing from PATH (or /usr/games).
bench_need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/games/$tool" ] || { echo "missing: $tool" >&2; exit 1; }
  done
}

# Sets `work` and `pids`; at exit stops those processes and removes the folder.
bench_begin() {
  work=$(mktemp -d)
  pids=()
  trap bench_cleanup EXIT
}
bench_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# Builds bench/tools/frame_probe.c into $work/frame_probe.so (preloaded into the measured programs).
bench_build_probe() {
  cc -O2 -shared -fPIC -o "$work/frame_probe.so" bench/tools/frame_probe.c -ldl -lGL
}

# bench_xvfb WIDTHxHEIGHT: starts Xvfb on a display number nobody uses and exports DISPLAY.
bench_xvfb() {
  local display=90
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$display"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
}
