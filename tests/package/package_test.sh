#!/usr/bin/env bash
# Makes the Debian package from a build folder, unpacks it into a temporary
# root and checks what a shop gets from it:
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
BUILD="$1"
VERSION="$2"
APP_ID=lk.ilvara.Ilvara

WORK="$(mktemp -d /tmp/ilvara-package-test.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1; then
  cat "$WORK/cpack.log" >&2
  echo "FAIL: CPack could not make the package." >&2
  exit 1
fi
debs=("$WORK"/out/*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: CPack made no single .deb." >&2; exit 1; }
deb="${debs[0]}"
ROOT="$WORK/root"
dpkg-deb -x "$deb" "$ROOT"

# The program starts from where it is installed and finds its own library there.
version_out="$(env -u LD_LIBRARY_PATH "$ROOT/usr/bin/ilvara" --version 2>&1)" || fail "ilvara --version failed: $version_out"
[ "$version_out" = "Ilvara $VERSION" ] || fail "ilvara --version said '$version_out', not 'Ilvara $VERSION'."
library="$(env -u LD_LIBRARY_PATH ldd "$ROOT/usr/bin/ilvara" | awk '$1 == "libapp.so" { print $3 }')"
[ "$(realpath -m "$library")" = "$ROOT/usr/lib/ilvara/libapp.so" ] || fail "ilvara loads libapp.so from '$library'."
"$ROOT/usr/bin/ilvara-demo-server" --help >/dev/null 2>&1 || fail "ilvara-demo-server --help failed."
# Stripped: no debugging sections left.
if readelf -S "$ROOT/usr/lib/ilvara/libapp.so" | grep -q '\.debug_info'; then
  fail "libapp.so was not stripped."
fi

# The desktop entry, its icon at every size and the AppStream metadata agree.
desktop="$ROOT/usr/share/applications/$APP_ID.desktop"
metainfo="$ROOT/usr/share/metainfo/$APP_ID.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejected the desktop entry."
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejected the metainfo."
grep -qx "Icon=$APP_ID" "$desktop" || fail "The desktop entry names another icon."
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" \
  || fail "The metainfo launches another desktop entry."
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "The metainfo has no release $VERSION."
for size in 16 24 32 48 64 128 256; do
  icon="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
  file -b "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size" || fail "No ${size} px icon at $icon."
done
[ -f "$ROOT/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" ] || fail "No scalable icon."

# Depends: the linked libraries (dpkg-shlibdeps) and what is loaded at run
# time, each a package this system knows and has installed.
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6quick6 libsqlite3-0 qml6-module-qtquick-controls fonts-noto-core; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
IFS=',' read -ra alternatives <<<"$depends"
for entry in "${alternatives[@]}"; do
  name="$(awk '{ print $1 }' <<<"${entry%%|*}")"
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" \
    || fail "Depends names $name, which is not installed here."
done

echo "$(basename "$deb") ($(du -h "$deb" | cut -f1)): $failures problem(s)."
[ "$failures" = 0 ]
