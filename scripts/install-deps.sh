#!/usr/bin/env bash
# Installs every Debian package the project builds, runs or tests with.
# Packages already installed are skipped, so a second run costs a dpkg query.
set -euo pipefail

packages=(
  # build
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libpulse-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavfilter-dev libavutil-dev
  libmediainfo-dev libtinyxml-dev libburn-dev libdvdread-dev libxvidcore-dev
  libgtest-dev libgmock-dev libxcb1-dev
  # run
  libmediainfo0v5 libpulse0 qt6-qpa-plugins dvdauthor genisoimage fonts-liberation xdg-utils
  # test
  ffmpeg mediainfo lsdvd python3 xvfb
  # a private sound server for the preview's sound tests
  pulseaudio pulseaudio-utils
  # disks served through FUSE by libfuse 2, as NTFS, exFAT and FAT sticks are, for the DVD's
  # final move; each brings the FUSE tools it needs (fuse, or fuse3 where that is installed)
  bindfs exfat-fuse exfatprogs fusefat dosfstools
  # the tests' own disks on libfuse 2: one that fails chosen calls, one that takes a request
  # and never answers
  libfuse-dev
  # a tool held at a named call
  strace
  locales
  # bench
  hyperfine time
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# The comma-decimal locale in which the tests check that files are written as in any other.
make_test_locale() {
  if [[ -e /usr/share/i18n/locales/de_DE ]] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    local run_as_root=()
    [[ $(id -u) -eq 0 ]] || run_as_root=(sudo)
    "${run_as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
}
make_test_locale

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# apt-get as root. While another install (a second checkout's set-up, the system's own
# updates) holds a lock of the package manager, it says so and tries again every five
# seconds, for ten minutes at most: apt-get itself fails at once on a held lock, and its
# lock time-out covers dpkg's lock alone, not that of the package lists.
apt_get() {
  local errors waited=0
  until { errors=$("${as_root[@]}" apt-get "$@" 2>&1 1>&3 3>&-); } 3>&1; do
    if [[ $errors != *"Could not get lock"* ]] || ((waited >= 600)); then
      printf '%s\n' "$errors" >&2
      return 1
    fi
    if ((waited % 60 == 0)); then
      echo "Waiting for another install to end: $(grep -m1 -o 'Could not get lock.*' <<< "$errors")"
    fi
    sleep 5
    waited=$((waited + 5))
  done
  if [[ -n $errors ]]; then
    printf '%s\n' "$errors" >&2
  fi
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
make_test_locale
