#!/usr/bin/env bash
# Builds the programs and makes the Debian package build/kiblets_<version>_<arch>.deb from them.
#   bash scripts/make-deb.sh            make the package
#   bash scripts/make-deb.sh --install  make it, install it with apt and check the installed programs
set -euo pipefail
cd "$(dirname "$0")/.."
install=""
case "${1:-}" in
  --install) install=1 ;;
  "") ;;
  *) echo "usage: $0 [--install]" >&2; exit 2 ;;
esac

bash scripts/build.sh
rm -f build/kiblets_*.deb
(cd build && cpack -G DEB >/dev/null)
deb="$(ls build/kiblets_*.deb)"
echo "make-deb: $deb"
dpkg-deb --field "$deb" Depends

if [ -n "$install" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
  for p in Quillet Sum SayMoney PrimarySchoolMath WxExpress RedPacket; do
    "/usr/bin/$p" --version
    desktop-file-validate "/usr/share/applications/example.zanbu.$p.desktop"
  done
  echo "make-deb: installed; the programs are in the desktop's menu"
fi
