#!/usr/bin/env bash
# The Debian package as a user's system sees it: unpacked into a scratch root,
# its files, desktop entry and metainfo checked, every shared library of its
# programs traced to a package it declares, and the installed desktop program
# started under Xvfb until its page has loaded. Usage: package-install.sh
# [build directory]; `make deb` (or cpack in the build directory) made the
# package there. The screenshot of the started program is left in
# <build>/package-start.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
app=app.tarnwick.editor

fail() {
  echo "package test: $*" >&2
  exit 1
}

deb=$(ls -t "$build"/tarnwick-editor_*.deb 2>/dev/null | head -n 1)
[[ -n $deb ]] || fail "no tarnwick-editor_*.deb in $build (make deb makes it)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
installed=$scratch/root
dpkg-deb -x "$deb" "$installed"
echo "package test: $(basename "$deb") unpacked"

# Files: the two programs and nothing else in bin, the entry, the metainfo and
# the icon at every size, rendered at that size.
[[ $(ls "$installed/usr/bin" | tr '\n' ' ') == "tarnwick-editor tarnwick-serve " ]] ||
  fail "usr/bin holds $(ls "$installed/usr/bin" | tr '\n' ' ')"
desktop=$installed/usr/share/applications/$app.desktop
metainfo=$installed/usr/share/metainfo/$app.metainfo.xml
icons=$installed/usr/share/icons/hicolor
for file in "$desktop" "$metainfo" "$icons/scalable/apps/$app.svg"; do
  [[ -f $file ]] || fail "missing ${file#"$installed"}"
done
for size in 16 24 32 48 64 128 256 512; do
  icon=$icons/${size}x$size/apps/$app.png
  [[ -f $icon ]] || fail "missing ${icon#"$installed"}"
  [[ $(identify -format '%wx%h' "$icon") == "${size}x$size" ]] ||
    fail "${icon#"$installed"} is $(identify -format '%wx%h' "$icon")"
done

desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" || fail "the metainfo does not validate"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Icon) == "$app" ]] || fail "the entry's icon is $(entry Icon)"
[[ $(entry Exec) == tarnwick-editor ]] || fail "the entry starts $(entry Exec)"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app.desktop"
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"${version%%-*}\"" "$metainfo" ||
  fail "the metainfo has no release entry for $version"

# Dependencies: every library a program needs comes from a declared package.
depends=$(dpkg-deb -f "$deb" Depends)
echo "package test: Depends: $depends"
declared=" $(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/:.*//; s/ //g' | tr '\n' ' ') "
[[ $declared == *" fonts-noto-cjk "* ]] || fail "the CJK font is not declared"
owner() {
  local candidate found
  # Debian 12 registers the files of merged /usr under either name.
  for candidate in "$1" "$(readlink -f "$1")" "/usr$1" "${1#/usr}"; do
    found=$(dpkg-query -S "$candidate" 2>/dev/null | grep -v '^diversion' | head -n 1) || true
    if [[ -n $found ]]; then
      echo "${found%%:*}"
      return
    fi
  done
}
for program in "$installed"/usr/bin/*; do
  resolved=$(ldd "$program")
  if grep -q 'not found' <<<"$resolved"; then
    fail "$(basename "$program") misses $(grep 'not found' <<<"$resolved" | tr -s ' \t' ' ')"
  fi
  count=0
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3 }' <<<"$resolved")
    [[ -n $path ]] || fail "$(basename "$program"): $library does not resolve"
    package=$(owner "$path")
    [[ -n $package ]] || fail "$(basename "$program"): no package holds $path"
    [[ $declared == *" $package "* ]] ||
      fail "$(basename "$program") needs $library from $package, which the package does not declare"
    count=$((count + 1))
  done
  echo "package test: $(basename "$program"): $count libraries, each from a declared package"
done

# Start: the installed program under Xvfb and a private session bus, in a
# fresh home. The preferences hold English with the tray off, so the start
# itself leaves the file alone; the page, once loaded, tells the core its own
# language (Chinese, with nothing in its storage), which rewrites the file.
home=$scratch/home
mkdir -p "$home/.local/share/TarnwickEditor"
prefs=$home/.local/share/TarnwickEditor/app-prefs.json
printf '{"menuBarIconEnabled": false, "language": "en"}' >"$prefs"
cat >"$scratch/start.sh" <<'EOF'
set -euo pipefail
program=$1 prefs=$2 wm_class=$3 screenshot=$4 log=$5
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
for _ in $(seq 1 600); do
  grep -q '"language": "zh-CN"' "$prefs" && break
  kill -0 $pid 2>/dev/null || { echo "the program ended: $(cat "$log")"; exit 1; }
  sleep 0.1
done
grep -q '"language": "zh-CN"' "$prefs" || { echo "the page did not load within 60 s"; exit 1; }
# The window's WM_CLASS, both parts, is what the entry's StartupWMClass names.
window=$(xwininfo -root -tree | awk '/"TarnwickEditor": \(/ { print $1; exit }')
[[ -n $window ]] || { echo "no window named TarnwickEditor"; exit 1; }
class=$(xprop -id "$window" WM_CLASS)
[[ $class == "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ]] ||
  { echo "the window's $class, the entry's StartupWMClass $wm_class"; exit 1; }
sleep 1
import -window root "$screenshot"
EOF
wm_class=$(entry StartupWMClass)
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$home" \
  xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- \
  bash "$scratch/start.sh" "$installed/usr/bin/tarnwick-editor" "$prefs" "$wm_class" \
  "$build/package-start.png" "$scratch/app.log" ||
  fail "the installed program did not start to its first page"
[[ -d $home/.local/share/TarnwickEditor/Notebooks ]] || fail "no library was made"
echo "package test: the installed program started to its first page (screenshot $build/package-start.png)"
