#!/usr/bin/env bash
# Runs a command on a private Xvfb. The server picks a free display number itself and reports
# it, so test runs that start servers at the same time never collide. -noreset: by default the
# server resets when its last client leaves, and a client connecting meanwhile is refused —
# every test here opens and closes its own connection.
set -u
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [ -s "$number_file" ] && break
  sleep 0.05
done
if [ ! -s "$number_file" ]; then
  echo "Xvfb did not start" >&2
  kill "$xvfb_pid" 2>/dev/null
  exit 1
fi
export DISPLAY=":$(head -n 1 "$number_file")"
"$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
rm -f "$number_file"
exit "$status"
