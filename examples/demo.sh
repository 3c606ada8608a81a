#!/usr/bin/env bash
# A short tour of the ornxml tool on examples/config.xml.
set -euo pipefail
tool=$1
examples=$(cd "$(dirname "$0")" && pwd)
document=$examples/config.xml
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

show() {
  printf '\n$ ornxml %s\n' "$*"
  "$tool" "$@"
}

show root "$document"
show get "$document" Config/Item                     # slash path: first Item, case ignored
show get "$document" /Config/Item --index 2          # XPath path with an element index
show attr "$document" Config/Group id
show list "$document" Config
show attrs "$document" Config/Group/Item --index 2 --json
show set-attr "$document" Config/Group id lan --output "$scratch/changed.xml"
show attrs "$scratch/changed.xml" Config/Group
show validate "$document" --dtd "$examples/config.dtd"
show sax "$document"
printf '\n$ ornxml --trace get %s Config/Group/Item   (trace on standard error)\n' "$document"
"$tool" --trace get "$document" Config/Group/Item 2>&1
