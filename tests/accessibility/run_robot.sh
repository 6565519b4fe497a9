#!/usr/bin/env bash
# Runs an accessibility robot (a Python script using atspi_robot.py) against the real client and the
# demo site: in a D-Bus session of its own with its own accessibility bus and keyring, so that neither
# the user's session nor other tests are touched; under an Xvfb of its own, tall enough for a portrait
# window, where no other test's window takes the robot's real keys.
# usage: run_robot.sh <client> <demo-site> <robot.py>
set -euo pipefail
if [ -z "${VEXA_ROBOT_DISPLAY:-}" ]; then
  export VEXA_ROBOT_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1400x1300x24" "$0" "$@"
fi
if [ -z "${VEXA_ROBOT_SESSION:-}" ]; then
  export VEXA_ROBOT_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
client=$1 site=$2 robot=$3
work=$(mktemp -d)
# A home of its own too: what the client writes there (a receipt printed to a file) goes with the run.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
eval "$(printf robot | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
status=0
PYTHONPATH=$(dirname "$robot") /usr/bin/python3 "$robot" "$client" "$site" || status=$?
kill "$launcher" 2>/dev/null || true
rm -rf "$work"
exit "$status"
