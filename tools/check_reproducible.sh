#!/usr/bin/env bash
# Builds the Debian source package and packages twice from this tree, into
# two different folders (each build works in a folder of its own below
# them), the second as USER when one is given (the script then runs as
# root), and checks that each package, the source package's files included,
# is the same byte for byte. Without the tests unless DEB_BUILD_OPTIONS
# says otherwise.
#   check_reproducible.sh [USER]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
user=${1:-}
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-nocheck}

top=$(mktemp -d "${TMPDIR:-/tmp}/dorvanel-reproducible.XXXXXX")
trap 'rm -rf "$top"' EXIT
chmod 755 "$top"
first=$top/first
second=$top/a/longer/path/for/the/second/build
mkdir -p "$first" "$second" "$top/home"

echo "first build in $first"
bash "$here/tools/build_packages.sh" "$first" >/dev/null
echo "second build in $second${user:+ as $user}"
if [ -n "$user" ]; then
    chown -R "$user" "$top/a" "$top/home"
    HOME=$top/home setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups \
        bash "$here/tools/build_packages.sh" "$second" >/dev/null
else
    bash "$here/tools/build_packages.sh" "$second" >/dev/null
fi

status=0 count=0
for package in "$first"/*.deb "$first"/*.ddeb "$first"/*.dsc "$first"/*.tar.*; do
    [ -e "$package" ] || continue
    name=${package##*/}
    count=$((count + 1))
    if cmp -s "$package" "$second/$name"; then
        echo "same:    $name $(sha256sum < "$package" | cut -c1-16)"
    else
        echo "differs: $name"
        status=1
    fi
done
[ "$count" -gt 0 ] || { echo "no packages were built"; exit 1; }
exit $status
