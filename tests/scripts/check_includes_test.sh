#!/usr/bin/env bash
# The include check on a small tree: it passes the includes that point down
# and refuses each planted one that points up or past the device seams.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{console/curses,screens,game,instructions,shell,tools}
plant() { printf '#include "%s"\n' "$2" >"$tree/$1"; }

plant console/console.cpp console/devices.hpp
plant console/curses/terminal.cpp console/devices.hpp
plant screens/palette.cpp console/console.hpp
plant game/turn.cpp screens/palette.hpp
plant shell/program.cpp game/game.hpp
plant shell/main.cpp console/curses/curses_terminal.hpp
plant tools/make_font.cpp shell/program.hpp
"$check" "$tree" >/dev/null

status=0
for planted in "game/turn.cpp shell/program.hpp" \
  "screens/palette.cpp game/game.hpp" \
  "game/turn.cpp instructions/instructions.hpp" \
  "game/turn.cpp console/curses/curses_terminal.hpp" \
  "shell/program.cpp console/devices.hpp" \
  "console/console.cpp screens/palette.hpp" \
  "console/curses/terminal.cpp console/sdl/audio_device.hpp" \
  "console/console.cpp tools/pcf_font.hpp" \
  "shell/main.cpp tools/pcf_font.hpp"; do
  set -- $planted
  saved=$(cat "$tree/$1")
  plant "$1" "$2"
  if message=$("$check" "$tree" 2>&1); then
    echo "FAILED: $1 including $2 passed the check"
    status=1
  elif ! grep -q "^$1:1: includes \"$2\"" <<<"$message"; then
    echo "FAILED: $1 including $2: the check did not name it: $message"
    status=1
  fi
  printf '%s\n' "$saved" >"$tree/$1"
done
exit $status
