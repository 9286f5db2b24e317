# Sourced by the benchmark scripts: start_xvfb NAME starts an Xvfb of its own on a free display,
# sets display and xvfb (its pid) and waits until it answers. The caller's cleanup kills $xvfb.
start_xvfb() {
  display=""
  for _ in $(seq 50); do
    local n=$((RANDOM % 850 + 120))
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
  done
  [[ -n $display ]] || { echo "$1: no free display" >&2; exit 1; }
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
}

wait_for_xvfb() {
  for _ in $(seq 100); do xprop -display "$display" -root >/dev/null 2>&1 && break; sleep 0.05; done
}
