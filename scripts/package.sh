#!/usr/bin/env bash
# Builds the Debian package of Lumavex: a Release build without tests in build-package/, made
# for the prefix /usr with Debian's hardening flags, packed by CPack (dependencies from
# dpkg-shlibdeps), then checked: the menu entry with desktop-file-validate, the AppStream
# description with appstreamcli, the package with lintian (an error fails the script; warnings
# are printed). Prints the path of the .deb; with --install it then installs it with apt, with
# the Qt libraries it needs (as root: directly in a root shell, through sudo otherwise).
#   scripts/package.sh [--install]
# scripts/check-package.sh installs it here, starts it and removes it again.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-package"
install=no
case "${1:-}" in
    "") ;;
    --install) install=yes ;;
    *) echo "usage: scripts/package.sh [--install]" >&2; exit 2 ;;
esac

"$top/scripts/deps.sh" run
"$top/scripts/deps.sh" package

# Debian's flags for packages with all hardening on (fortified functions, stack protector,
# relocations read-only and bound at start); CMake's Release flags come after them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

rm -rf "$build/_CPack_Packages" "$build"/lumavex_*.deb
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DLUMAVEX_BUILD_UI=ON -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)"

# The installed tree as the package will hold it: the menu entry, and the AppStream
# description together with the entry and icon it names.
rm -rf "$build/tree"
DESTDIR="$build/tree" cmake --install "$build" >/dev/null
desktop-file-validate "$build/tree/usr/share/applications/lumavex.desktop"
appstreamcli validate-tree --no-net "$build/tree"

(cd "$build" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
deb="$(ls "$build"/lumavex_*.deb)"

echo "lintian:"
lintian_output="$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true)"
if [ -n "$lintian_output" ]; then
    echo "$lintian_output"
else
    echo "  no findings"
fi
if grep -q '^E:' <<<"$lintian_output"; then
    echo "lintian reports errors on $deb" >&2
    exit 1
fi
echo "$deb"
if [ "$install" = yes ]; then
    "$top/scripts/as-root.sh" apt-get install -y -qq "$deb"
    echo "Installed: lumavex and lumavex-cli are on the PATH; remove them with apt remove lumavex."
fi
