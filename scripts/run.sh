#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo venue on first run and starts Mezzor on
# its embedded SQLite database, with the phones' server MezzorServe beside it. The demo operators'
# password is VZ_DEMO_PASSWORD (default 8888).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
"$root/scripts/build.sh" --target Mezzor MezzorServe
mezzor="$build/app/Mezzor"
serve="$build/serve/MezzorServe"

data=${XDG_DATA_HOME:-$HOME/.local/share}/vavazavi
if [ ! -e "$data/Zozorurar.db" ]; then
  pw=${VZ_DEMO_PASSWORD:-8888}
  printf '%s\n%s\n' "$pw" "$pw" | QT_QPA_PLATFORM=offscreen "$mezzor" --create-database --demo
fi

# The phones' server runs while Mezzor does; desk 102 has guests this evening.
"$serve" 2>>"$data/MezzorServe.log" &
serve_pid=$!
trap 'kill $serve_pid 2>/dev/null || true' EXIT
echo "Guests' table page of desk 102: $("$serve" --link 102)   owner's page: http://127.0.0.1:8080/owner"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No desktop found: Mezzor shows its windows over VNC on port 5900 (connect a VNC viewer to this machine)."
  export QT_QPA_PLATFORM=vnc:size=1280x800:port=5900
fi
"$mezzor" "$@"
