#!/usr/bin/env bash
# Takes the README's pictures from the real program on a virtual X display: the home window at
# first start (light), the dark look, the search bar with a found topic, the page selector,
# and Find in All Topics in each look. Usage: docs/screenshots.sh <path-to-quillnote>   (writes into docs/)
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=../tests/support/display.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/display.sh"

if [ "${1:-}" != "--on-display" ]; then
  [ $# -eq 1 ] || { echo "usage: $0 <path-to-quillnote>" >&2; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" --on-display \
    "$(readlink -f "$1")" "$(cd "$(dirname "$0")" && pwd)"
fi

bin="$2"
docs="$3"
enter_empty_notes

"$bin" >"$work/out.txt" 2>&1 &
pid=$!
wid="$(timeout 30 xdotool search --sync --onlyvisible --name '^Quillnote$' | head -1)"
xdotool windowfocus --sync "$wid"
sleep 1.5

shot() { import -window "$wid" "$docs/$1"; }

# Some notes, so the pages have something to show.
printf '%s\r\n' "Variables and types" "Loops" "Records" "Classes" "Generics" \
  "Exceptions" "Strings" "Arrays" "Pointers" "Units" >Data/Lg_Delphi/1/topics.txt
printf '%s\r\n' "Streams" "for loops" "Threads" >Data/Lg_Delphi/5/topics.txt
{
  printf '%s\r\n' "The language in one page" "Memory" "Object Pascal" "Generics" "" \
    "Run-time library"
  for _ in $(seq 9); do printf '%s\r\n' "click to edit page description"; done
} >Data/Lg_Delphi/aboutpages.txt
sleep 1.5
shot home-window.png  # first start: the light look

xdotool key F4
sleep 0.5
shot home-dark.png

xdotool key F4 F3
sleep 0.3
xdotool mousemove --window "$wid" 330 602 click 1 # into the search box
xdotool type --delay 50 "LOOP"
xdotool key Return Return
sleep 0.5
shot home-search.png  # page 5, "for loops" marked green for two seconds

xdotool key Escape  # closes the search bar, whose box has the cursor
xdotool mousemove --window "$wid" 482 183 click 1 # the page selector icon
sleep 0.5
shot home-selector.png

# Find in All Topics over two topics that mention a word, in each look.
xdotool key Escape  # closes the page list
printf '%s\r\n' "Closures" "Anonymous methods" >Data/Lg_Delphi/2/topics.txt
printf '%s\r\n' "A lambda is an anonymous method:" \
  "  Result := function(X: Integer): Integer begin Result := X * 2 end;" >Data/Lg_Delphi/2/topic1.txt
printf '%s\r\n' "Lambdas capture variables by reference, not by value." >Data/Lg_Delphi/2/topic2.txt
printf '%s\r\n' "Lambda expressions" >Data/Lg_C++/1/topics.txt
printf '%s\r\n' "auto twice = [](int x) { return x * 2; };  // a lambda" >Data/Lg_C++/1/topic1.txt
find_shot() {
  xdotool windowfocus --sync "$wid"
  xdotool key --clearmodifiers ctrl+shift+f
  local find
  find="$(timeout 30 xdotool search --sync --onlyvisible --name '^Find in All Topics$' | head -1)"
  xdotool windowfocus --sync "$find"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 50 "lambda"
  sleep 1
  import -window "$find" "$docs/$1"
  xdotool key Escape
  sleep 0.3
}
find_shot findall-light.png
xdotool windowfocus --sync "$wid"
xdotool key F4
sleep 0.5
find_shot findall-dark.png
