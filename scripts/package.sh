#!/usr/bin/env bash
# Builds the Debian packages of Quillnote as a Debian maintainer does: installs what the build
# needs when it is missing (scripts/deps.sh build package), copies the source tree (a git
# checkout's tracked and unignored files, changes included) to <out>/quillnote-<version>,
# makes the upstream tarball from it without debian/, and runs dpkg-buildpackage there. <out>
# (default build-package) then holds the source package, the binary package and its -dbgsym
# package; the path of the binary package is printed last. Install it with
#   sudo apt install ./build-package/quillnote_<version>-<revision>_<arch>.deb
# The test suite is left out (scripts/test.sh runs it) unless --check is given.
# Usage: scripts/package.sh [--check] [out]
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
out="${1:-$src/build-package}"
if [ "$check" -eq 1 ]; then
  "$src/scripts/deps.sh" build package test fonts
else
  "$src/scripts/deps.sh" build package
fi

mkdir -p "$out"
out="$(cd "$out" && pwd)"
version="$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)"
upstream="${version%-*}"
epoch="$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)"
tree="$out/quillnote-$upstream"
rm -rf "$tree" "$out"/quillnote_* "$out"/quillnote-dbgsym_*
mkdir -p "$tree"

# The files to build from: outside git, everything but build output and notes.
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  (cd "$src" && tar --exclude='./build*' --exclude=./Data --exclude=./out -cf - .) |
    tar -xf - -C "$tree"
fi

# The copy's modes do not depend on the umask of the checkout or of this build: folders and
# programs 755, other files 644.
chmod -R u+rwX,go=rX "$tree"

# The upstream tarball, the same bytes for the same files: sorted, one owner, the
# changelog's time.
(cd "$out" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
  --exclude="quillnote-$upstream/debian" -cf - "quillnote-$upstream" |
  xz -9 -T1 >"quillnote_$upstream.orig.tar.xz")

options="${DEB_BUILD_OPTIONS:-}"
profiles="${DEB_BUILD_PROFILES:-}"
if [ "$check" -eq 0 ]; then
  options="$options nocheck"
  profiles="$profiles nocheck"
fi
log="$out/build.log"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="${options# }" DEB_BUILD_PROFILES="${profiles# }" \
  dpkg-buildpackage -us -uc -j"$(nproc)") >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "package.sh: dpkg-buildpackage failed; the whole log is $log" >&2
  exit 1
fi
deb="$out/quillnote_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb"
[ -f "$deb" ] || { echo "package.sh: dpkg-buildpackage made no $deb" >&2; exit 1; }
echo "$deb"
