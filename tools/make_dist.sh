#!/usr/bin/env bash
# Makes the release's source tarball, OUT_DIR/dorvanel-VERSION.tar.xz, the
# upstream tarball of the Debian source package: the files under version
# control (every file, where the tree has no git) as they are in the tree,
# without debian/, in the folder dorvanel-VERSION. Called by `make dist` and
# tools/build_packages.sh. The same tree gives the same bytes: names sorted,
# every date the release's, owner and group 0, no compressor time stamp.
# Prints the tarball's path.
#   make_dist.sh OUT_DIR
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
version=$(sed -n 's/^project(dorvanel VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")
date=$(sed -n 's/^set(DORVANEL_RELEASE_DATE \([0-9-]*\))$/\1/p' "$here/CMakeLists.txt")
if [ -z "$version" ] || [ -z "$date" ]; then
    echo "$0: no version or release date in CMakeLists.txt" >&2
    exit 1
fi
name=dorvanel-$version
tarball=$out/$name.tar.xz

list=$(mktemp)
trap 'rm -f "$list" "$tarball.new"' EXIT
# (Whoever owns the tree: a second build as another user lists the same files.)
git=(git -c safe.directory='*' -C "$here")
if "${git[@]}" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    "${git[@]}" ls-files -z --cached
else
    (cd "$here" && find . \( -path ./.git -o -path './build*' -o -path './obj-*' -o -path ./debian \) -prune \
        -o \( -type f -o -type l \) -printf '%P\0')
fi | grep -zv '^debian/' > "$list" || true
[ -s "$list" ] || { echo "$0: no files to put in the tarball" >&2; exit 1; }

tar -C "$here" --create --sort=name --format=gnu --transform="s,^,$name/," \
    --mtime="$date 12:00:00Z" --owner=0 --group=0 --numeric-owner --mode='u+rw,go=u-w' \
    --null --verbatim-files-from --files-from="$list" |
    xz -9 --threads=1 --check=crc64 > "$tarball.new"
mv "$tarball.new" "$tarball"
echo "$tarball"
