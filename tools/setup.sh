#!/usr/bin/env bash
# Installs the Debian packages Tessilor needs to build, run and test.
# Idempotent: only missing packages are installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-qpa-plugins libqt6sql6-sqlite
  qml6-module-qtqml qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtqml-workerscript
  qml6-module-qttest qml6-module-qt5compat-graphicaleffects qt6-5compat-dev
  libgl-dev libvulkan-dev
  libsqlite3-dev libicu-dev
  libxcb1-dev libxcb-icccm4-dev libxcb-xinput-dev libxcb-screensaver0-dev libx11-xcb-dev
  libxcb-xtest0-dev libxcb-shape0-dev libxcb-xfixes0-dev libxcb-res0-dev
  libxkbcommon-dev
  fonts-sil-gentiumplus fonts-noto-color-emoji
  xvfb xauth openbox x11-utils dbus trayer xdotool wmctrl
  xfwm4 kwin-x11 kwin-style-breeze metacity libx11-protocol-perl
  firefox-esr chromium at-spi2-core dconf-service dconf-gsettings-backend libglib2.0-bin gsettings-desktop-schemas
  libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils
  mpv mpv-mpris
)

# One question to dpkg for the lot.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
            awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  if ! grep -qxF "$p" <<< "$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
