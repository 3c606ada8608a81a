#!/usr/bin/env bash
# Installs the build into a scratch prefix, then builds and runs a caller
# against it twice: with pkg-config and with find_package(OrnXml); and a caller
# of the selector, which loads the installed back-end beside it.
set -euo pipefail
build_dir=$1 source_dir=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
test -f "$prefix/include/ornxml/OrnXml.h"
test -f "$prefix/include/ornxml/OrnCoreXml.h"
test -f "$prefix/lib/libOrnCoreXml.so"
test -f "$prefix/lib/libOrnLibXml.so"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
"$cxx" -std=c++17 "$source_dir/caller.cpp" -o "$work/caller-pkgconfig" $(pkg-config --cflags --libs ornxml)
"$work/caller-pkgconfig" "$work"

cmake -S "$source_dir" -B "$work/find-package" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/find-package" >/dev/null
"$work/find-package/caller" "$work"
"$work/find-package/selector_caller" "$work/selector.xml"
