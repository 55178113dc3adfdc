#!/usr/bin/env bash
# Fetches the Debian source packages of the libraries that have no MinGW build
# (Brotli, simdjson) into DIR (default build/windows-sources), for the Windows
# cross build. Uses a private apt state with deb-src twins of the machine's own
# Debian entries, so the system's apt configuration is left as it is. Already
# fetched sources are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=$(realpath -m "${1:-build/windows-sources}")
PACKAGES=(brotli simdjson)

have_all=yes
for pkg in "${PACKAGES[@]}"; do
  [ -f "$DIR/$pkg.dir" ] || have_all=no
done
[ "$have_all" = yes ] && exit 0

mkdir -p "$DIR/apt/lists/partial" "$DIR/apt/sources.list.d"
: > "$DIR/apt/sources.list"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  sed -e 's/^Types:.*/Types: deb-src/' "$file" > "$DIR/apt/sources.list.d/$(basename "$file")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n -e 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list > "$DIR/apt/sources.list"
fi
APT=(apt-get -q -o "Dir::Etc::SourceList=$DIR/apt/sources.list"
  -o "Dir::Etc::SourceParts=$DIR/apt/sources.list.d"
  -o "Dir::State::Lists=$DIR/apt/lists" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=root")
"${APT[@]}" update >/dev/null

# The release's codename (VERSION_CODENAME), from the machine itself.
# shellcheck source=/dev/null
. /etc/os-release
cd "$DIR"
for pkg in "${PACKAGES[@]}"; do
  [ -f "$pkg.dir" ] && continue
  # The newest source first; the release's own when a mirror lacks it (some
  # security mirrors serve binaries only).
  "${APT[@]}" source "$pkg" >/dev/null 2>&1 ||
    "${APT[@]}" source "$pkg/$VERSION_CODENAME" >/dev/null
  found=$(find . -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n 1)
  [ -n "$found" ] || { echo "error: no unpacked source for $pkg" >&2; exit 1; }
  echo "$DIR/${found#./}" > "$pkg.dir"
done
