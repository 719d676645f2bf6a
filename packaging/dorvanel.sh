#!/bin/sh
# Starts Dorvanel in the player's own folder, $XDG_DATA_HOME/dorvanel (by
# default ~/.local/share/dorvanel). The game reads and writes only in its
# working directory: that folder holds the player's "high.dat" and "heads.ini"
# and links to the shipped data, which this script makes afresh at every start
# so that an upgrade or a moved install tree is picked up. Everything is found
# relative to this script: PREFIX/games/dorvanel.
set -u

fail() {
    echo "dorvanel: $1" >&2
    # Started from a desktop menu nobody sees standard error: show it too.
    if [ -n "${DISPLAY:-}" ] && [ ! -t 2 ] && command -v xmessage >/dev/null 2>&1; then
        xmessage -center "Dorvanel: $1" >/dev/null 2>&1
    fi
    exit 1
}

self=$(readlink -f -- "$0") || fail "cannot find where the game is installed"
prefix=${self%/*}
prefix=${prefix%/*}
data=$prefix/share/games/dorvanel
game=$prefix/lib/games/dorvanel/dorvanel
if [ ! -x "$game" ] || [ ! -d "$data" ]; then
    fail "the game is not installed beside $self (no $game or $data)"
fi

# XDG_DATA_HOME counts only when it is an absolute path.
case ${XDG_DATA_HOME:-} in
    /*) base=$XDG_DATA_HOME ;;
    *) [ -n "${HOME:-}" ] || fail "HOME is not set, so there is no folder for your scores"
       base=$HOME/.local/share ;;
esac
folder=$base/dorvanel
if ! mkdir -p -- "$folder" 2>/dev/null || [ ! -w "$folder" ]; then
    fail "cannot make the folder $folder for your scores and settings (check that you may write there, or set XDG_DATA_HOME)"
fi

# Links to what the game ships. The launcher owns exactly the links into
# this install's data folder, and into the one it linked to at the last
# start (noted in .data-folder: the same install before it moved), which it
# renews or, for what is no longer shipped, removes. Every other entry of
# the player's stays as is: their own files and links, also links into the
# data of another install.
record=$folder/.data-folder
previous=
if [ -f "$record" ] && [ ! -L "$record" ]; then
    IFS= read -r previous < "$record" || :
fi
ours() {
    [ -L "$1" ] || return 1
    target=$(readlink -- "$1")
    case $target in "$data"/*) return 0 ;; esac
    if [ -n "$previous" ]; then
        case $target in "$previous"/*) return 0 ;; esac
    fi
    return 1
}
for link in "$folder"/* ; do
    case ${link##*/} in high.dat|heads.ini) continue ;; esac
    if ours "$link" && [ ! -e "$data/${link##*/}" ]; then
        rm -f -- "$link"
    fi
done
for item in "$data"/*; do
    name=${item##*/}
    case $name in high.dat|heads.ini) continue ;; esac
    if ours "$folder/$name" || { [ ! -e "$folder/$name" ] && [ ! -L "$folder/$name" ]; }; then
        ln -sfn -- "$item" "$folder/$name" || fail "cannot link $item into $folder"
    fi
done
if [ "$previous" != "$data" ] && { [ -f "$record" ] || [ ! -e "$record" ]; } && [ ! -L "$record" ]; then
    printf '%s\n' "$data" 2>/dev/null > "$record" || :
fi

cd -- "$folder" || fail "cannot enter $folder"
exec "$game"
