#!/usr/bin/env bash
# Makes the Debian package from a built tree: installs it for /usr into a
# scratch root, strips the executable, compresses the manual and changelog,
# takes the dependencies from the executable (dpkg-shlibdeps) and leaves
#   OUT_DIR/dorvanel_<version>_<arch>.deb
# Called by `make deb` and by the package test:
#   make_deb.sh BUILD_DIR OUT_DIR
set -euo pipefail

build=$(cd "$1" && pwd) out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$here/packaging/changelog" -S Version)
arch=$(dpkg --print-architecture)

# dpkg-shlibdeps wants the tree inside a source package: debian/dorvanel.
work=$(mktemp -d "$out/deb-work.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/debian/dorvanel
umask 022

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
exe=$root/usr/lib/games/dorvanel/dorvanel
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$exe"
gzip -9n "$root/usr/share/man/man6/dorvanel.6"
gzip -9n "$root/usr/share/doc/dorvanel/changelog"
find "$root" -type d -exec chmod 755 {} +

printf 'Source: dorvanel\n\nPackage: dorvanel\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "$exe" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "$0: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir "$root/DEBIAN"
size=$(du -sk "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@INSTALLED_SIZE@/$size/" \
    -e "s/@DEPENDS@/$depends/" "$here/packaging/control.in" > "$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort |
     xargs -d '\n' md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$out/dorvanel_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
