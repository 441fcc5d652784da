#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and test.
# Idempotent: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev
  firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils
  firebird3.0-server
  libzip-dev zlib1g-dev zip libsodium-dev libsqlite3-dev
  libgtest-dev xvfb xauth xdotool fonts-wqy-microhei libxcb1-dev
  qt6-translations-l10n
  appstream desktop-file-utils dpkg-dev librsvg2-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# The tests start the server binary themselves (firebird3.0-server gives /usr/sbin/firebird).
# Without systemd (a container) the package's scripts would start the system's own server;
# a policy that refuses service starts keeps them from it, and is removed afterwards.
policy_added=""
if [ ! -d /run/systemd/system ] && [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod 755 /usr/sbin/policy-rc.d
  policy_added=1
fi
status=0
$SUDO apt-get update -qq || status=$?
if [ "$status" -eq 0 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
fi
if [ -n "$policy_added" ]; then $SUDO rm -f /usr/sbin/policy-rc.d; fi
if [ "$status" -ne 0 ]; then exit "$status"; fi
echo "install-deps: done"
