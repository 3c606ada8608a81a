#!/usr/bin/env bash
# Makes the Debian packages with cpack, installs them on this machine with
# dpkg, checks the tool, its manual page and completion, and builds and runs a
# first program with pkg-config ornxml, then purges the packages again.
# Skips (77) without root or dpkg-dev, or where the packages are installed
# already, which it would replace.
#   check_debian_packages.sh BUILD_DIR EXAMPLES_DIR CXX VERSION
set -euo pipefail
build_dir=$1 examples_dir=$2 cxx=$3 version=$4
packages=(libornxml${version%%.*} libornxml-dev ornxml)
skip() { echo "check_debian_packages: skipped: $*"; exit 77; }
fail() { echo "check_debian_packages: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing packages needs root"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps (dpkg-dev) is not installed"
for package in "${packages[@]}"; do
  ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
    skip "$package is installed already"
done

work=$(mktemp -d)
trap 'dpkg --purge "${packages[@]}" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
dpkg-deb -f "$work/packages/ornxml_"*.deb Depends | grep -q "libornxml" ||
  fail "the tool's package does not depend on the libraries' package"
dpkg-deb -f "$work/packages/libornxml${version%%.*}_"*.deb Depends | grep -q "libxml2" ||
  fail "the libraries' package does not depend on libxml2"
dpkg -i "$work/packages/"*.deb >"$work/dpkg.log" 2>&1 || fail "dpkg -i failed: $(cat "$work/dpkg.log")"

[ "$(ornxml --version)" = "ornxml $version" ] || fail "ornxml --version: $(ornxml --version 2>&1)"
[ "$(ornxml root "$examples_dir/config.xml")" = "Config" ] || fail "ornxml root failed"
test -f /usr/share/man/man1/ornxml.1 || fail "the manual page is not installed"
if command -v man >/dev/null; then man -w ornxml >/dev/null || fail "man does not find the manual page"; fi
test -f /usr/share/bash-completion/completions/ornxml || fail "the bash completion is not installed"

cd "$work"
# shellcheck disable=SC2046
"$cxx" -std=c++17 "$examples_dir/first_program.cpp" -o first_program $(pkg-config --cflags --libs ornxml)
./first_program "$examples_dir/config.xml" 2>/dev/null | grep -q "root element: Config" ||
  fail "the first program built with pkg-config ornxml failed"
echo "check_debian_packages: ${packages[*]} install and work"
