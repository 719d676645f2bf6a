#!/usr/bin/env bash
# Proves that a fresh, minimal Debian 12 or 13 builds, tests and packages the
# game. Called by `make check-debian` (both releases), or by hand:
#   tools/check_debian.sh 12|13        (as root: debootstrap, chroot, mounts)
#
# The minimal system (debootstrap --variant=minbase) is made once and kept in
# a cache folder, DORVANEL_DEBIAN_CACHE (else ~/.cache/dorvanel-debian), with
# the packages apt fetched. Each run works in a new copy of it:
#   1. tools/install_deps.sh, what the README's first command installs;
#   2. a clean clone of this tree's HEAD: `make test` as an ordinary user;
#   3. the source and binary packages by dpkg-buildpackage, tests included;
#   4. their autopkgtest (the null runner, inside the chroot), lintian
#      -EvIL +pedantic on them, appstreamcli validate --pedantic;
#   5. `make install` with Google Test and Google Benchmark removed.
# Every step's output is in LOGS (printed at the end); a failed step shows its
# last lines. Nothing is left mounted, whatever happens.
set -euo pipefail

case ${1:-} in
    12) suite=bookworm ;;
    13) suite=trixie ;;
    *) echo "usage: $0 12|13" >&2; exit 2 ;;
esac
release=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: run it as root (it makes a chroot and mounts file systems in it)" >&2
    exit 1
fi
for tool in debootstrap git chroot mount; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "$0: $tool is missing (install the Debian package ${tool/chroot/coreutils})" >&2; exit 1; }
done

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${DORVANEL_DEBIAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dorvanel-debian}/$suite
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
security=${DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
root=$cache/root
logs=$cache/logs/$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$cache/archives" "$logs"
started=$SECONDS

# Unmounts everything below the chroot, deepest first.
unmount_all() {
    local point
    awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r |
        while read -r point; do umount "$point" 2>/dev/null || umount -l "$point"; done
}
trap unmount_all EXIT

# step NAME COMMAND...: runs one step with its output in its log, timed.
step_number=0
step() {
    local name=$1 from=$SECONDS log
    shift
    step_number=$((step_number + 1))
    log=$logs/$(printf %02d "$step_number")-${name//[^A-Za-z0-9.]/-}.log
    printf '%-44s ' "$release: $name" >&2
    # (A subshell out of any condition, so that errexit holds inside it.)
    set +e
    (set -e; "$@") >"$log" 2>&1
    local status=$?
    set -e
    if [ "$status" -eq 0 ]; then
        printf 'ok    %4d s\n' $((SECONDS - from)) >&2
    else
        printf 'FAILED %3d s (log: %s)\n' $((SECONDS - from)) "$log" >&2
        tail -n 60 "$log" >&2
        exit 1
    fi
}

make_base() {
    if [ -d "$cache/base" ]; then
        echo "kept from an earlier run: $cache/base"
        return
    fi
    rm -rf "$cache/base.new"
    debootstrap --variant=minbase "$suite" "$cache/base.new" "$mirror"
    mv "$cache/base.new" "$cache/base"
}

# A new copy of the minimal system, with what a booted one has: /proc, a
# /dev of its own, /dev/shm and /tmp (with the X servers' socket folder).
make_root() {
    unmount_all
    if awk -v r="$root" 'index($2, r "/") == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
        echo "something is still mounted below $root"
        return 1
    fi
    rm -rf --one-file-system "$root"
    cp -a "$cache/base" "$root"
    mount -t proc proc "$root/proc"
    mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
    local node
    for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
        IFS=: read -r name major minor <<<"$node"
        mknod -m 666 "$root/dev/$name" c "$major" "$minor"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s /proc/self/fd/0 "$root/dev/stdin"
    ln -s /proc/self/fd/1 "$root/dev/stdout"
    ln -s /proc/self/fd/2 "$root/dev/stderr"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid tmp "$root/tmp"
    mkdir -m 1777 "$root/tmp/.X11-unix"
    mount --bind "$cache/archives" "$root/var/cache/apt/archives"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # Services are not started in a chroot.
    printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    cat > "$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
EOF
    # Keep what apt fetched, for the next run.
    rm -f "$root/etc/apt/apt.conf.d/docker-clean"
    echo 'APT::Keep-Downloaded-Packages "true";' > "$root/etc/apt/apt.conf.d/90keep"
    in_root useradd --create-home --uid 1000 --user-group --shell /bin/bash builder
}

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# A command as the ordinary user, in the clone.
as_builder() {
    chroot "$root" /usr/bin/env -i HOME=/home/builder USER=builder LOGNAME=builder LANG=C.UTF-8 \
        TERM=dumb PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
        setpriv --reuid=builder --regid=builder --init-groups \
        bash -c "cd ~/dorvanel && $1"
}

clone_tree() {
    local into=$root/home/builder/dorvanel
    git clone --quiet --no-hardlinks "$here" "$into"
    git -C "$into" checkout --quiet --detach "$(git -C "$here" rev-parse HEAD)"
    git -C "$into" log -1 --format='%h %s'
    chown -R 1000:1000 "$into"
}

install_deps() {
    in_root bash /home/builder/dorvanel/tools/install_deps.sh
}

# The checks' own tools, which the build does not need.
install_checkers() {
    in_root apt-get install -y -q --no-install-recommends autopkgtest lintian appstream
    in_root dpkg-query -W lintian autopkgtest appstream
}

# The package's file list from the .changes of the build.
changes_file() {
    ls "$root"/home/builder/dorvanel/build/dorvanel_*.changes | head -n 1
}

# As root: the null runner installs what the tests depend on.
run_autopkgtest() {
    in_root bash -c 'cd /home/builder/dorvanel/build &&
        autopkgtest --output-dir /tmp/autopkgtest-out dorvanel_*.dsc dorvanel_*_*.deb \
            dorvanel-data_*_all.deb -- null'
}

# A Standards-Version newer than the lintian at hand knows (Debian 12's
# knows policy up to 4.6.2, and has no backport) is no fault of the
# package: said, and that one tag left out.
run_lintian() {
    local changes=${1#"$root"} suppress= policies=$root/usr/share/lintian/data/debian-policy/releases.json
    if [ -f "$policies" ] && ! grep -q '"4\.7\.2' "$policies"; then
        echo "this lintian does not know Standards-Version 4.7.2: newer-standards-version left out"
        suppress="--suppress-tags newer-standards-version"
    fi
    as_builder "lintian --version && lintian -EvIL +pedantic --fail-on error,warning $suppress $changes" |
        tee "$logs/lintian-tags.txt"
}

validate_metainfo() {
    as_builder 'rm -rf /tmp/unpacked && dpkg-deb -x build/dorvanel_*_*.deb /tmp/unpacked &&
        appstreamcli --version && appstreamcli validate --pedantic --no-net \
            /tmp/unpacked/usr/share/metainfo/org.dorvanel.dorvanel.metainfo.xml'
}

# `make install` on a system without the test and bench libraries: it builds
# without them, and installs nothing of debian/.
install_without_test_libraries() {
    in_root apt-get purge -y -q googletest libgtest-dev libgmock-dev libbenchmark-dev
    as_builder 'rm -rf /tmp/stage && make install PREFIX=/usr DESTDIR=/tmp/stage &&
        test -x /tmp/stage/usr/games/dorvanel && test -x /tmp/stage/usr/lib/games/dorvanel/dorvanel &&
        find /tmp/stage -type f -o -type l | sort &&
        ! find /tmp/stage -path "*doc*" \( -name changelog -o -name copyright \) | grep .'
}

step "minimal system ($suite, minbase)" make_base
step "fresh copy, mounted" make_root
step "clean clone of HEAD" clone_tree
step "tools/install_deps.sh" install_deps
step "make test (as builder)" as_builder 'make test'
step "make deb (dpkg-buildpackage, tests)" as_builder 'make deb'
step "autopkgtest, lintian, appstream tools" install_checkers
step "autopkgtest (null runner)" run_autopkgtest
step "lintian -EvIL +pedantic" run_lintian "$(changes_file)"
step "appstreamcli validate --pedantic" validate_metainfo
step "make install without gtest, benchmark" install_without_test_libraries

grep -E '^[EWIPXO]: ' "$logs/lintian-tags.txt" >&2 || echo "$release: lintian: no tags" >&2
echo "$release: all passed in $(( (SECONDS - started) / 60 )) min $(( (SECONDS - started) % 60 )) s; logs in $logs" >&2
