#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Velloran and writes dist/velloran_<version>_<arch>.deb: a
# release build of the program alone (optimised, no tests, no benchmarks, no sanitisers)
# made by dpkg-buildpackage and debhelper from debian/, in a copy of this checkout under
# build-deb/. With --source it writes the source package instead (dist/velloran_<version>.dsc
# and its tarball). Installs what the build needs (debian/control's Build-Depends) when some
# of it is missing, and nothing else: installed packages are never upgraded. The optional
# argument is the number of parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."

build=binary
if [ "${1:-}" = --source ]; then
  build=source
  shift
fi
jobs=${1:-$(nproc)}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
install_missing() {
  echo "Installing what the package build needs: $*"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
    --no-upgrade "$@"
}
updated=
if ! command -v dpkg-checkbuilddeps >/dev/null || ! command -v g++ >/dev/null; then
  "${sudo[@]}" apt-get update
  updated=yes
  install_missing build-essential dpkg-dev
fi
# dpkg-checkbuilddeps names each unmet dependency, with its version bound, after the colon.
if ! unmet=$(dpkg-checkbuilddeps 2>&1); then
  missing=$(sed -n 's/.*Unmet build dependencies: //p' <<<"$unmet" |
    sed -E 's/ *\([^)]*\)//g; s/ *\| *[^ ]+//g')
  if [ -z "$missing" ]; then
    echo "$unmet" >&2
    exit 1
  fi
  [ -n "$updated" ] || "${sudo[@]}" apt-get update
  # shellcheck disable=SC2086 # one package name per word
  install_missing $missing
fi

version=$(dpkg-parsechangelog -S Version)
project_version=$(sed -n 's/^project(Velloran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "$version" != "$project_version" ]; then
  echo "debian/changelog is at $version but CMakeLists.txt at $project_version." >&2
  exit 1
fi
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

# dpkg-buildpackage writes beside the source folder, so the build runs on a copy of the
# checkout's files (committed or not, without what git ignores).
stage=build-deb/velloran-$version
rm -rf build-deb
mkdir -p "$stage"
git ls-files -z --cached --others --exclude-standard |
  tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$stage"

# debhelper gives the build a home folder of its own; the compiler cache and its settings
# stay the user's.
if command -v ccache >/dev/null; then
  cache=$(ccache --show-stats --verbose)
  cache_dir=$(sed -n 's/^Cache directory: *//p' <<<"$cache")
  cache_config=$(sed -n 's/^Config file: *//p' <<<"$cache")
  if [ -n "$cache_dir" ] && [ -n "$cache_config" ]; then
    export CCACHE_DIR=$cache_dir CCACHE_CONFIGPATH=$cache_config
  fi
fi

(cd "$stage" && dpkg-buildpackage --build="$build" --no-sign -j"$jobs")

mkdir -p dist
if [ "$build" = source ]; then
  for file in "velloran_${version}.dsc" "velloran_${version}.tar.xz"; do
    cp "build-deb/$file" dist/
    echo "dist/$file"
  done
else
  package=velloran_${version}_${arch}.deb
  cp "build-deb/$package" dist/
  echo "dist/$package"
fi
