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
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libstb0 \
  libstdc++6 libc6 libcurl4 fonts-comfortaa fonts-lato fonts-dejavu-core; do
  [[ $names == *" ${needed} "* ]] || fail "Depends lacks ${needed}: ${depends}"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg -x "$deb" "$tmp/root"
usr=$tmp/root/usr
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
zcat "$usr/share/man/man6/brixa.6.gz" | grep -q '^\.TH BRIXA "6"' || fail "the manual page has no title"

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
