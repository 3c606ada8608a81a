#!/bin/sh
# Each installed header compiles on its own for a caller with -Wpedantic in
# the given C++ standard: the folder of headers, the generated version header's
# folder, the compiler, the standard (c++17, c++20, c++2b), then the flags that
# find libxml2's headers.
set -eu
headers="$1" generated="$2" compiler="$3" standard="$4"
status=0
for header in "$headers"/*.h "$headers"/*.hpp; do
  # shellcheck disable=SC2086
  if ! "$compiler" -std="$standard" -Wall -Wextra -Wpedantic -Werror -fsyntax-only -x c++ \
      -I"$headers" -I"$generated" $5 -include "$header" /dev/null; then
    echo "check_headers: $(basename "$header") fails under -std=$standard -Wpedantic" >&2
    status=1
  fi
done
exit $status
