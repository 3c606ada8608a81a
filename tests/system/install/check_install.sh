#!/usr/bin/env bash
# Builds and runs a caller of the library, and a caller of the selector (which
# loads the back-end module beside it), one of three ways:
#   pkg-config    against a copy installed into a scratch prefix, flags from pkg-config
#   find-package  against that copy, with find_package(OrnXml 1.0); 2.0 must be refused
#   subdirectory  with the project's sources added by add_subdirectory
# The installed ways also check the layout: headers, versioned library names.
#   check_install.sh MODE BUILD_DIR CALLER_SOURCE_DIR CXX VERSION
set -euo pipefail
mode=$1 build_dir=$2 source_dir=$3 cxx=$4 version=$5
major=${version%%.*}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "check_install: $*" >&2; exit 1; }

install_copy() {
  cmake --install "$build_dir" --prefix "$prefix" >/dev/null
  local header library soname
  for header in "$source_dir"/../../../include/* OrnXmlVersion.h; do
    test -f "$prefix/include/ornxml/${header##*/}" || fail "${header##*/} is not installed"
  done
  for library in OrnXml OrnCoreXml OrnString64 OrnArray64 OrnLog64; do
    test -f "$prefix/lib/lib$library.so.$version" || fail "lib$library.so.$version is not installed"
    test -L "$prefix/lib/lib$library.so" || fail "lib$library.so, the link name, is not installed"
    soname=$(readelf -d "$prefix/lib/lib$library.so.$version" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
    [ "$soname" = "lib$library.so.$major" ] || fail "lib$library has the SONAME '$soname'"
    [ "$(readlink "$prefix/lib/$soname")" = "lib$library.so.$version" ] || fail "$soname is not a link"
  done
  test -f "$prefix/lib/libOrnLibXml.so" || fail "the back-end module libOrnLibXml.so is not installed"
  if [ -f "$build_dir/selector/libOrnMsXml.so" ]; then
    test -f "$prefix/lib/libOrnMsXml.so" || fail "the type-0 back-end module libOrnMsXml.so is not installed"
  fi
}

# The selector must answer type 0 exactly where the type-0 module was built
# beside it (pugixml found) and so installed.
run_callers() {
  local folder=$1 modules=$2 type0=without-type-0
  [ "$("$folder/caller" "$work")" = "installed caller $version: ok" ] || fail "the caller failed"
  [ -f "$modules/libOrnMsXml.so" ] && type0=with-type-0
  "$folder/selector_caller" "$work/selector.xml" "$type0"
}

case "$mode" in
  pkg-config)
    install_copy
    export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
    [ "$(pkg-config --modversion ornxml)" = "$version" ] || fail "pkg-config gives another version"
    libs=$(pkg-config --libs ornxml)
    [[ $libs != *rpath* ]] || fail "pkg-config --libs forces an rpath: $libs"
    mkdir "$work/pkg-config"
    # shellcheck disable=SC2046
    "$cxx" -std=c++17 "$source_dir/caller.cpp" -o "$work/pkg-config/caller" $(pkg-config --cflags --libs ornxml)
    # shellcheck disable=SC2046
    "$cxx" -std=c++17 "$source_dir/selector_caller.cpp" -o "$work/pkg-config/selector_caller" \
      $(pkg-config --cflags --libs ornxml) -lOrnCoreXml
    LD_LIBRARY_PATH=$prefix/lib run_callers "$work/pkg-config" "$prefix/lib"
    ;;
  find-package)
    install_copy
    cmake -S "$source_dir" -B "$work/too-new" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
      -DORNXML_REQUESTED_VERSION=$((major + 1)).0 >"$work/too-new.log" 2>&1 &&
      fail "find_package(OrnXml $((major + 1)).0) accepted version $version"
    grep -q "version: $version" "$work/too-new.log" ||
      fail "find_package(OrnXml $((major + 1)).0) failed for another reason: $(cat "$work/too-new.log")"
    cmake -S "$source_dir" -B "$work/find-package" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
    cmake --build "$work/find-package" >/dev/null
    run_callers "$work/find-package" "$prefix/lib"
    ;;
  subdirectory)
    project_dir=$(cd "$source_dir/../../.." && pwd)
    cmake -S "$source_dir" -B "$work/subdirectory" -DORNXML_SOURCE_DIR="$project_dir" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= >/dev/null
    cmake --build "$work/subdirectory" -j2 >/dev/null
    run_callers "$work/subdirectory" "$(dirname "$(find "$work/subdirectory" -name libOrnCoreXml.so | head -n 1)")"
    ;;
  *) fail "unknown mode $mode" ;;
esac
