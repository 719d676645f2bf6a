#!/usr/bin/env bash
# Installs the Debian packages that the build, the game and the tests need,
# only those that are missing. Called by `make run` and `make test`. Keep it
# in step with what CMakeLists.txt looks for and what tools/ and tests/ run.
set -euo pipefail

packages=(
  build-essential cmake pkgconf xz-utils           # the build, `make dist` and the package build
  liballegro4-dev libjpgalleg4-dev libx11-dev      # the game library and its JPEG add-on
  googletest libgtest-dev                          # in-process tests
  libbenchmark-dev                                 # bench/ (Google Benchmark)
  clang libclang-rt-dev                            # sanitizers and fuzzing
  libfreetype-dev fontconfig                       # fonts: the bitmap fonts are rendered from
  fonts-dejavu-extra fonts-dejavu-core             # DejaVu Sans Condensed (and Bold), the lettering is DejaVu Sans Bold
  librsvg2-bin imagemagick                         # pictures from SVG
  abcmidi sox timgm6mb-soundfont                   # tunes, effects, the MIDI patch set
  xvfb libxtst-dev x11-apps x11-utils util-linux mount # the in-window tests (setpriv, a tmpfs)
  openbox libxrender-dev                           # desktops with a window manager; reading the picture at scale
  xserver-xephyr x11-xserver-utils                 # a desktop whose size changes (Xephyr, xrandr)
  dpkg-dev debhelper lintian desktop-file-utils appstream # the package and its checks
  man-db groff-base                                # the manual page
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
