#!/usr/bin/env bash
# What the Orca screen reader says while Quillnote is used from the keyboard: starts a virtual
# X display with a window manager, a D-Bus session with the accessibility bus, Orca with no
# speech server (what it says goes only to its debug log), and the program (accessibility
# always on) in an empty folder; then plays the steps of a steps file with xdotool and writes,
# under each step, the lines Orca would have spoken for it. A tool for checking by hand, not a
# test: nothing else depends on Orca.
#
# Usage: scripts/orca-speech.sh <path-to-quillnote> <steps-file> [<transcript>]
#   (scripts/deps.sh a11y installs Orca, the accessibility bus and the window manager.)
#   The transcript goes to standard output when no file is named. QUILLNOTE_ORCA_LOG names a
#   file to keep Orca's whole debug log in.
#
# The steps file, one step a line (blank lines and lines starting with '#' are skipped):
#   step <title>     starts a new part of the transcript, headed by the title
#   key <keys>...    xdotool key names, pressed in turn: F3, Return, ctrl+s, shift+Tab, ...
#   type <text>      types the text
#   wait <seconds>   waits (for a timer of the program, say)
#   sh <command>     runs a shell command in the program's folder (to make a save fail, say)
#   start            starts the program (the steps begin with no program running)
#   window <title>   activates the program's window whose title matches (a regular
#                    expression), as a click on its taskbar button would
# After each key, text or command the script waits until Orca's log has been quiet for a
# moment, so what the step made Orca say is under the step's title.
set -euo pipefail

src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=../tests/support/display.sh
. "$src/tests/support/display.sh"

if [ "${1:-}" != "--on-display" ] && [ "${1:-}" != "--in-session" ]; then
  if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    fail "usage: $0 <path-to-quillnote> <steps-file> [<transcript>]"
  fi
  for tool in orca dbus-run-session openbox; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh a11y installs it)"
  done
  steps="$(readlink -f "$2")"
  [ -r "$steps" ] || fail "cannot read $2"
  out="${3:-/dev/stdout}"
  [ "$out" = /dev/stdout ] || out="$(readlink -f "$(dirname "$out")")/$(basename "$out")"
  rerun_on_display "$0" "$1" "" "$steps" "$out"
fi

if [ "$1" = "--on-display" ]; then
  # A session bus of its own, so that the accessibility bus and Orca are this run's only.
  shift
  exec dbus-run-session -- bash "$0" --in-session "$@"
fi

bin="$2" steps="$3" out="$4"
work="$(mktemp -d)"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME" "$work/notes" "$work/orca-prefs"
log="$work/orca.log"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${QUILLNOTE_ORCA_LOG:-}" ] && cp "$log" "$QUILLNOTE_ORCA_LOG" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The accessibility bus (it starts the registry with it); toolkits find it on the session
# bus.
launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$l" ] && launcher="$l" && break
done
[ -n "$launcher" ] || fail "at-spi-bus-launcher is missing (scripts/deps.sh a11y installs it)"
"$launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)
gsettings set org.gnome.desktop.interface toolkit-accessibility true 2>/dev/null || true

# A window manager, so that the keyboard goes where it goes on a desktop: to a window the
# program shows and activates, back to the window a closed dialog belonged to, to the window
# a step names, to a window clicked. It binds no keys of its own, so every key a step presses
# reaches the program (its own Alt+F4 included), and draws no frames round the program's
# borderless windows.
cat >"$work/openbox.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse><focusLast>yes</focusLast></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse><context name="Client">
    <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
  </context></mouse>
</openbox_config>
XML
openbox --config-file "$work/openbox.xml" >"$work/openbox-out.txt" 2>&1 &
pids+=($!)
managed=""
for _ in $(seq 100); do
  # A window manager of the desktop's standard names the number of desktops on the root.
  xdotool get_num_desktops >/dev/null 2>&1 && managed=1 && break
  sleep 0.1
done
[ -n "$managed" ] || fail "the window manager did not start: $(cat "$work/openbox-out.txt")"

# Orca, speaking nothing aloud: its speech stays on but has no speech server to go to, so it
# goes only to the debug log. (With speech turned off Orca still logs what it says of objects,
# but drops its messages, such as a focused object's new name, unlogged.) The keys it would
# echo are left out, so that the transcript holds what the program made it say. Orca will not
# start beside another Orca of the same user, and one started with --replace ends every other,
# though each serves a display of its own: this one runs in a process namespace of its own,
# where it sees no other, under a process name that no other Orca looks for. Its debug log is
# written line by line, so that what it says can be read as it says it.
isolate=()
unshare --pid --fork --mount-proc true 2>/dev/null && isolate=(unshare --pid --fork --mount-proc)
orca_bin="$(command -v orca)"
# The interpreter Orca's modules are for, with any options its first line gives it.
read -ra orca_python <<<"$(sed -n '1s/^#! *//p' "$orca_bin")"
[ ${#orca_python[@]} -gt 0 ] || orca_python=(python3)
"${isolate[@]}" "${orca_python[@]}" -c '
import sys
source = open(sys.argv[1]).read()
source = source.replace("setProcessName(\x27orca\x27)", "setProcessName(\x27orca-speech\x27)")
source = source.replace("open(args.debug_file, \x27w\x27)", "open(args.debug_file, \x27w\x27, buffering=1)")
quiet = "from orca import settings\n"
if quiet not in source:
    sys.exit("cannot keep this Orca from speaking aloud")
source = source.replace(quiet, quiet + "settings.speechServerFactory = \x27none\x27\n"
                        "settings.speechFactoryModules = []\n", 1)
sys.argv = ["orca"] + sys.argv[2:]
exec(compile(source, "orca", "exec"))' "$orca_bin" --debug --debug-file="$log" \
  --disable=braille,braille-monitor,key-echo,echo-by-character,echo-by-word \
  --user-prefs="$work/orca-prefs" >"$work/orca-out.txt" 2>&1 &
pids+=($!)
ready=""
for _ in $(seq 600); do
  grep -q "ORCA: Starting registry" "$log" 2>/dev/null && ready=1 && break
  sleep 0.1
done
[ -n "$ready" ] || fail "Orca did not start: $(cat "$work/orca-out.txt")"
sleep 1

# The lines Orca spoke, from the log's line `from` on.
spoken_since() {
  tail -n +"$1" "$log" |
    sed -n "s/.*SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\? \?{.*}$/\1/p" | sed 's/^/  /'
}
lines_now() {
  wc -l <"$log"
}
# Waits until Orca's log has not grown for half a second (at most ten seconds).
settle() {
  local last now
  last="$(lines_now)"
  for _ in $(seq 20); do
    sleep 0.5
    now="$(lines_now)"
    [ "$now" = "$last" ] && return 0
    last="$now"
  done
}

from="$(($(lines_now) + 1))"
flush() {
  settle
  spoken_since "$from" >>"$out"
  from="$(($(lines_now) + 1))"
}

cd "$work/notes"
[ "$out" = /dev/stdout ] || : >"$out"
echo "Orca $(orca --version 2>/dev/null | head -1), $(date -u '+%Y-%m-%d %H:%M UTC')" >>"$out"
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in '' | '#'*) continue ;; esac
  verb="${line%% *}" arg=""
  [ "$verb" != "$line" ] && arg="${line#* }"
  case "$verb" in
    step)
      flush
      printf '\n== %s\n' "$arg" >>"$out"
      ;;
    start)
      QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$bin" >"$work/program.txt" 2>&1 &
      program=$!
      pids+=("$program")
      timeout 30 xdotool search --sync --onlyvisible --name '^Quillnote$' >/dev/null ||
        fail "no window within 30 seconds"
      flush
      ;;
    key)
      # shellcheck disable=SC2086
      for k in $arg; do
        xdotool key --clearmodifiers "$k"
        flush
      done
      ;;
    type)
      xdotool type --delay 20 "$arg"
      flush
      ;;
    wait) sleep "$arg" ;;
    window)
      w="$(xdotool search --all --onlyvisible --pid "$program" --name "$arg" 2>/dev/null | head -1)"
      [ -n "$w" ] || fail "no window titled '$arg'"
      # Asked of the window manager, as a taskbar asks it: it raises the window and gives
      # it the keyboard.
      xdotool windowactivate --sync "$w"
      flush
      ;;
    sh)
      bash -c "$arg"
      flush
      ;;
    *) fail "unknown step '$line'" ;;
  esac
done <"$steps"
flush
