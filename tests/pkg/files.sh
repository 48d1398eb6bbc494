# shellcheck shell=bash
# Shared by the packaging tests: source it.

# The files an install puts under its prefix (paths relative to it), sorted: those of the
# install rules, and those debhelper adds to a package built from debian/ (the copyright,
# the Debian changelog and the lintian overrides), which the CPack package carries too.
# Usage: expected_files <application id>
expected_files() {
  local id="$1" size
  {
    echo bin/quillnote
    echo bin/quillnote-launch
    echo "share/applications/$id.desktop"
    echo "share/metainfo/$id.metainfo.xml"
    for size in 16 32 48 64 128 256; do echo "share/icons/hicolor/${size}x${size}/apps/$id.png"; done
    echo "share/icons/hicolor/scalable/apps/$id.svg"
    for f in copyright changelog.gz changelog.Debian.gz README.gz; do echo "share/doc/quillnote/$f"; done
    for page in quillnote quillnote-launch; do echo "share/man/man1/$page.1.gz"; done
    echo share/lintian/overrides/quillnote
  } | sort
}

# Checks that every member of the .deb <deb> (the archive's three, its control files and its
# data) carries the time <epoch> (seconds since 1970): what makes two packings of the same
# files the same bytes. Prints the members that do not, and fails then.
# Usage: all_times_are <deb> <epoch>
all_times_are() {
  local deb="$1" epoch="$2" when ar_when status=0
  when="$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"
  ar_when="$(TZ=UTC LC_ALL=C date -d "@$epoch" '+%b %d %H:%M %Y' | awk '{ print $1, $2 + 0, $3, $4 }')"
  TZ=UTC LC_ALL=C ar tv "$deb" |
    awk -v when="$ar_when" '$4 " " ($5 + 0) " " $6 " " $7 != when { print; bad = 1 } END { exit bad }' ||
    status=1
  {
    dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time
    dpkg-deb --ctrl-tarfile "$deb" | TZ=UTC tar -tv --full-time
  } | awk -v when="$when" '$4 " " $5 != when { print; bad = 1 } END { exit bad }' || status=1
  return "$status"
}

# Runs lintian at its most thorough (--pedantic -I -E) on <files>, its report going to <log>,
# and succeeds when it shows no tag at all, not even an informational, pedantic or
# experimental one. Tags that a package's own overrides name with their reason are not shown.
# Usage: lintian_shows_nothing <log> <files>...
lintian_shows_nothing() {
  local log="$1"
  shift
  lintian --pedantic -I -E --tag-display-limit 0 "$@" >"$log" 2>&1 && ! grep -qE '^[EWIPX]: ' "$log"
}
