#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, when missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev libasound2-dev
          clang libclang-rt-14-dev python3 nginx microsocks
          libchm-dev fp-utils
          xvfb xauth openbox xdotool x11-utils imagemagick dbus-daemon at-spi2-core
          python3-gi gir1.2-atspi-2.0)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  runner=()
elif command -v sudo >/dev/null 2>&1; then
  runner=(sudo)
else
  echo "These Debian packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  echo "Install them as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive

# Another package install (automatic updates on a freshly booted desktop, a package manager
# window) holds apt's locks for a while. apt-get waits for dpkg's lock when asked to, but not for
# the package lists' lock, so a run that is refused for a lock is tried again until the wait is
# up (APT_LOCK_WAIT seconds, 5 minutes by default).
lock_wait=${APT_LOCK_WAIT:-300}
deadline=$((SECONDS + lock_wait))
told=0
apt_get() {
  local errors status
  errors=$(mktemp)
  while true; do
    status=0
    "${runner[@]}" apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) \
      "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -qiE 'could not get lock|unable to (acquire|lock)' "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      echo "Another package install still holds the package lock after ${lock_wait} seconds." >&2
      echo "Let it finish (or stop it), then run this command again." >&2
      return "$status"
    fi
    if [ "$told" -eq 0 ]; then
      echo "Another package install holds the package lock; waiting up to ${lock_wait} seconds for it to finish..." >&2
      told=1
    fi
    sleep 2
  done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
