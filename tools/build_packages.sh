#!/usr/bin/env bash
# Builds the Debian packages with dpkg-buildpackage -us -uc -b from a copy of
# the source tree, so that neither the tree nor its parent folder gets the
# build's leftovers, and leaves them in OUT_DIR:
#   dorvanel_<version>_<arch>.deb, dorvanel-data_<version>_all.deb (and the
#   debugging symbols, .buildinfo and .changes beside them)
# Prints the packages' paths, one a line. DEB_BUILD_OPTIONS is passed on
# (nocheck leaves the tests out).
#   build_packages.sh OUT_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)

work=$(mktemp -d "$out/package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Open to all: run as root, the tests start the built game as user nobody.
chmod 755 "$work"
source=$work/dorvanel-$version
mkdir "$source"
# The tree as it is, without builds, version control or a package build's leftovers.
tar -C "$here" -c --exclude='./build*' --exclude=./.git --exclude='./obj-*' \
    --exclude=./debian/.debhelper --exclude=./debian/tmp --exclude=./debian/files \
    --exclude='./debian/dorvanel' --exclude='./debian/dorvanel-data' \
    --exclude='./debian/*.substvars' --exclude='./debian/*debhelper*' . |
    tar -C "$source" -x

status=0
(cd "$source" && dpkg-buildpackage -us -uc -b) >"$out/package-build.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 60 "$out/package-build.log" >&2
    echo "$0: the package build failed; its log is $out/package-build.log" >&2
    exit 1
fi
for made in "$work"/*.deb "$work"/*.ddeb "$work"/*.buildinfo "$work"/*.changes; do
    [ -e "$made" ] || continue
    mv -f "$made" "$out/"
    case $made in *.deb) echo "$out/${made##*/}" ;; esac
done
