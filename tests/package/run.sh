#!/usr/bin/env bash
# The desktop game as a Debian package: builds the optimised program (preset `release`), makes
# the package with cpack, checks its declared dependencies, unpacks it into a temporary root
# with `dpkg -x`, validates the launcher and the AppStream data, and starts the installed
# program: --version, a headless session, and the window on SDL's dummy video driver.
# Run by scripts/test.
set -euo pipefail
root=${BRIXA_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
jobs=${BRIXA_JOBS:-6}

fail() {
  echo "package test: $*" >&2
  exit 1
}

mkdir -p build
if ! cmake --preset release >build/configure-release.log 2>&1; then
  cat build/configure-release.log >&2
  exit 1
fi
cmake --build build/release -j "$jobs" --target brixa brixa_desktop_files
rm -f build/release/brixa_*.deb
(cd build/release && cpack -G DEB >cpack.log 2>&1) || { cat build/release/cpack.log >&2; exit 1; }
debs=(build/release/brixa_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack made no package"
deb=${debs[0]}

# Dependencies: the linked libraries (found by dpkg-shlibdeps) and what is loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
names=" $(sed 's/ ([^)]*)//g; s/,/ /g' <<<"$depends") "
# The Debian package that holds a file of this machine (with or without the /usr merge).
# (Each pipe reads its input to the end: a reader that stops early would end the writer with
# SIGPIPE, a failure under pipefail.)
owner() {
  dpkg -S "$1" 2>/dev/null | awk -F: 'NR == 1 {print $1}' || true
}
needs() {  # what, file
  local pkg
  pkg=$(owner "$2")
  [[ -n $pkg ]] || pkg=$(owner "$(realpath "$2")")
  [[ -n $pkg ]] || pkg=$(owner "${2/#\/usr\/lib\//\/lib\/}")
  [[ -n $pkg ]] || fail "no Debian package holds $2 ($1)"
  [[ $names == *" ${pkg} "* ]] || fail "Depends lacks ${pkg}, which holds $2 ($1): ${depends}"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg -x "$deb" "$tmp/root"
usr=$tmp/root/usr
program=$usr/bin/brixa
[[ -x $program ]] || fail "the package has no /usr/bin/brixa"
library() {  # soname -> its file on this machine
  ldconfig -p | awk -v l="$1" '$1 == l && /x86-64/ && !found {print $NF; found = 1}'
}
# Every library the program links.
for soname in $(objdump -p "$program" | awk '/NEEDED/ {print $2}'); do
  file=$(library "$soname")
  [[ -n $file ]] || fail "$soname, which the program links, is not on this machine"
  needs "linked" "$file"
done
# What the program opens at run time: the download library (engine/src/CurlLibrary.h) and the
# fonts it reads by path.
needs "opened at the first download" "$(library libcurl.so.4)"
for font in $(strings "$program" | grep -E '^/usr/share/fonts/.*\.(ttf|otf)$' | sort -u); do
  [[ -f $font ]] || fail "the program reads $font, which is not on this machine"
  needs "a font the program reads" "$font"
done
id=$(dpkg-deb -f "$deb" Package)
app_id=$(basename "$usr"/share/applications/*.desktop .desktop)
for file in "bin/brixa" "share/applications/${app_id}.desktop" \
  "share/metainfo/${app_id}.metainfo.xml" "share/man/man6/brixa.6.gz"; do
  [[ -s $usr/$file ]] || fail "the package has no /usr/${file}"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/${app_id}.png
  [[ -s $icon ]] || fail "no ${size}x${size} icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ "$w $h" == "$size $size" ]] || fail "the ${size}x${size} icon is ${w}x${h}"
done

desktop-file-validate "$usr/share/applications/${app_id}.desktop"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/${app_id}.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log" >&2; fail "appstreamcli validate failed"; }
grep -q '^\.TH BRIXA "6"' <(zcat "$usr/share/man/man6/brixa.6.gz") || fail "the manual page has no title"

# The installed program runs from its own place with nothing of the build tree.
version=$(dpkg-deb -f "$deb" Version)
got=$(cd "$tmp" && "$usr/bin/brixa" --version)
[[ "$got" == "${id} ${version}" ]] || fail "--version printed '${got}', not '${id} ${version}'"

export XDG_DATA_HOME=$tmp/data SDL_AUDIODRIVER=dummy
out=$(cd "$tmp" && printf 'wait 2\nclick ButtonPlay\nautoplay 20\nstate\nquit\n' | "$usr/bin/brixa" --headless --seed 7 --script -)
grep -q '"scene":"BrixaGame"' <<<"$out" || fail "the headless session printed no state: ${out}"
(cd "$tmp" && SDL_VIDEODRIVER=dummy "$usr/bin/brixa" --screenshot "$tmp/shot.png" --after 0.5 --ads off)
[[ -s $tmp/shot.png ]] || fail "the installed window wrote no screenshot"
[[ -d $tmp/data/brixa ]] || fail "the data folder is not under XDG_DATA_HOME"
echo "package test: $(basename "$deb") built, unpacked and started; validators passed"
