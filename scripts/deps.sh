#!/usr/bin/env bash
# Installs the Debian packages that a use of the tree needs, when they are
# missing. The one entry point for every make target.
# Usage: scripts/deps.sh [GROUP|PACKAGE...]
#   build  compile both programs and their manual pages
#   run    what the built programs need to start (the window's platform
#          plugin, the layout's font)
#   test   build + run + what `make test` needs
#   bench  build + Google Benchmark, Python with Cairo (the smooth frames' peer)
#          and Xvfb (the window's first map on a real X server)
#   fuzz   build + clang with its libFuzzer runtime
# Without arguments: test, what a fresh machine needs for `make test`.
# Any other word is taken as a package name.
set -eu
# vellumo-cli links the libraries' archives in: Cairo's with those it calls.
build=(cmake make g++ pkg-config qt6-base-dev libgif-dev libpng-dev libcairo2-dev libcli11-dev
       libexpat1-dev libpixman-1-dev libfontconfig-dev libfreetype-dev libbrotli-dev zlib1g-dev
       help2man)
run=(libqt6widgets6 qt6-qpa-plugins libgif7 libpng16-16 libcairo2 libexpat1 fonts-ipafont-gothic)
test=(libgtest-dev libgmock-dev strace desktop-file-utils appstream groff-base)
bench=(libbenchmark-dev python3-cairo xvfb)
# The unversioned runtime package follows the distribution's clang.
fuzz=(clang libclang-rt-dev)

[ $# -eq 0 ] && set -- test
pkgs=()
for want in "$@"; do
    case "$want" in
        build) pkgs+=("${build[@]}") ;;
        run) pkgs+=("${run[@]}") ;;
        test) pkgs+=("${build[@]}" "${run[@]}" "${test[@]}") ;;
        bench) pkgs+=("${build[@]}" "${bench[@]}") ;;
        fuzz) pkgs+=("${build[@]}" "${fuzz[@]}") ;;
        *) pkgs+=("$want") ;;
    esac
done
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "Missing packages. Run as root:"
    echo "  apt-get update && apt-get install -y ${missing[*]}"
    exit 1
fi
