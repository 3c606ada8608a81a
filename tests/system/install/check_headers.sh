#!/bin/sh
# The installed headers, all in one translation unit, compile for a caller
# with -Wpedantic in the given C++ standard. Arguments: the folder of headers,
# the generated version header's folder, the compiler, the standard (c++17,
# c++20, c++2b), then the flags that find libxml2's headers.
set -eu
headers="$1" generated="$2" compiler="$3" standard="$4" libxml2_flags="$5"
includes=""
for header in "$headers"/*.h "$headers"/*.hpp; do
  includes="$includes -include $header"
done
# shellcheck disable=SC2086
if ! "$compiler" -std="$standard" -Wall -Wextra -Wpedantic -Werror -fsyntax-only -x c++ \
    -I"$headers" -I"$generated" $libxml2_flags $includes /dev/null; then
  echo "check_headers: the installed headers fail under -std=$standard -Wpedantic" >&2
  exit 1
fi
