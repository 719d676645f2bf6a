#!/usr/bin/env bash
# Builds the Debian source package and the packages from this tree the way a
# packager does: the release's tarball (tools/make_dist.sh) becomes
# dorvanel_<upstream>.orig.tar.xz, is unpacked with this tree's debian/ put
# in, and dpkg-buildpackage -us -uc builds the source package (3.0 (quilt))
# and the binary packages there, in a folder of its own, so that neither the
# tree nor its parent folder gets the build's leftovers. Called by `make
# deb`, tools/check_reproducible.sh and the install tests. Leaves in OUT_DIR:
#   dorvanel_<version>_<arch>.deb, dorvanel-data_<version>_all.deb, the
#   debugging symbols, the source package (.dsc and its two tarballs), the
#   .buildinfo and .changes, and the build's log, package-build.log
# Prints the binary packages' paths, one a line. DEB_BUILD_OPTIONS is passed
# on (nocheck leaves the tests out).
#   build_packages.sh OUT_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
upstream=${version%-*}

work=$(mktemp -d "$out/package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Open to all: run as root, the tests start the built game as user nobody.
chmod 755 "$work"
tarball=$(bash "$here/tools/make_dist.sh" "$work")
if [ "${tarball##*/}" != "dorvanel-$upstream.tar.xz" ]; then
    echo "$0: debian/changelog's version $version is not that of the release, ${tarball##*/}" >&2
    exit 1
fi
mv "$tarball" "$work/dorvanel_$upstream.orig.tar.xz"
tar -C "$work" -xJf "$work/dorvanel_$upstream.orig.tar.xz"
source=$work/dorvanel-$upstream
# debian/ as it is, without a package build's leftovers.
tar -C "$here" -c --exclude=./debian/.debhelper --exclude=./debian/tmp --exclude=./debian/files \
    --exclude='./debian/dorvanel' --exclude='./debian/dorvanel-data' --exclude='./debian/*.substvars' \
    --exclude='./debian/*debhelper*' ./debian |
    tar -C "$source" -x

status=0
(cd "$source" && dpkg-buildpackage -us -uc) >"$out/package-build.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 60 "$out/package-build.log" >&2
    echo "$0: the package build failed; its log is $out/package-build.log" >&2
    exit 1
fi
for made in "$work"/*.deb "$work"/*.ddeb "$work"/*.dsc "$work"/*.tar.* "$work"/*.buildinfo \
            "$work"/*.changes; do
    [ -e "$made" ] || continue
    mv -f "$made" "$out/"
    case $made in *.deb) echo "$out/${made##*/}" ;; esac
done
