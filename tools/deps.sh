#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only those still missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libgl-dev
  libxcb1-dev        # a window the X11 window manager leaves unmapped is mapped by the program itself (platform/widgets/window_watch.h)
  libcurl4-openssl-dev libgtest-dev googletest
  libmagic-dev       # the updater tells what a download holds (a page, a text, a compressed stream) by it
  zlib1g-dev libbrotli-dev libzstd-dev  # the updater undoes gzip, deflate, br and zstd in transit itself, so a cut stream is told from a whole one
  xvfb xauth fonts-dejavu-core
  xdotool imagemagick  # the end-to-end run drives the program and takes screenshots
  # A window manager for the end-to-end runs that need one (xvfb_session.sh, `window_manager`): boxes
  # must reach the screen and take the keys when a window manager maps, stacks and focuses them; xprop
  # tells when it has taken the screen, xmessage is another program's window to click on.
  openbox x11-utils
  qt6-translations-l10n  # Qt's Turkish texts for the standard buttons
  python3 python3-dbfread glpk-utils libglpk-dev libbenchmark-dev qpdf poppler-utils
  libgmp-dev         # GMP's rationals (gmpxx): the solver proves each verdict in exact arithmetic
  mupdf-tools        # a second PDF reader: the PDF tests read back and draw the documents with mutool too
  unrtf fonts-liberation2
  fonts-dejavu-extra  # families with condensed and light styles, which the rich-text tests choose and read back
  clang libclang-rt-14-dev libdbd-xbase-perl
  clang-tidy         # tools/test runs the project's clang-tidy checks (.clang-tidy) over src/
  socat              # the serial-port tests make a pseudo-terminal pair
  python3-pyftpdlib  # the updater's tests start an FTP server on 127.0.0.1
  nsis wixl zip      # the updater's tests make real setups (NSIS installers, an MSI package, a self-extracting zip)
  # Real servers the updater's tests start on 127.0.0.1 with configurations of their own (tests/updater/
  # real_server.py): vsftpd (a missing folder, a setup file published as a link, a server that takes
  # encrypted log-ins only, its certificate made by openssl), squid and tinyproxy (proxies that refuse
  # the tunnel). Without an init system their packages start no service; the tests never use one.
  vsftpd squid tinyproxy openssl
  # Real web servers compressing in transit (gzip, deflate, br, zstd), started the same way: lighttpd
  # with mod_deflate, nginx with its brotli filter, Apache's binary and modules alone (apache2-bin
  # brings no service).
  lighttpd lighttpd-mod-deflate nginx libnginx-mod-http-brotli-filter apache2-bin
  gdal-bin           # ogr2ogr writes reference tables with numeric columns, as other programs' tables come
  strace             # the crash tests kill a start of the program at chosen system calls
  acl bindfs libacl1-dev libattr1-dev  # saves copy a file's access list and attributes; the save tests share a file with setfacl and save onto a FUSE mount that refuses modes
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
