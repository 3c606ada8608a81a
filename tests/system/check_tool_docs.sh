#!/usr/bin/env bash
# Checks that the manual page names every command of the tool with its
# arguments as --help gives them, and every option, and that the bash
# completion offers every command and option.
#   check_tool_docs.sh ORNXML MANUAL_PAGE COMPLETION
set -euo pipefail
tool=$1 manual=$2 completion=$3
status=0
missing() { echo "check_tool_docs: $1 lacks $2" >&2; status=1; }
options_of() {
  "$tool" "$@" --help | sed -nE 's/^ {2,12}(-[a-zA-Z], *)?(--[a-z][a-z-]*|-[a-zA-Z]) .*/\2/p' | sort -u
}
# roff writes a minus sign as \-
in_manual() { grep -qF -- "${1//-/\\-}" "$manual"; }

# CLI11's help layout differs between versions: headings in capitals, the
# usage line without "Usage: ", long options in a column of their own.
commands=$("$tool" --help | sed -nE '/^(Subcommands|SUBCOMMANDS):/,$p' | sed -n 's/^  \([a-z-]*\) .*/\1/p')
[ -n "$commands" ] || { echo "check_tool_docs: no commands in ornxml --help" >&2; exit 1; }
for option in $(options_of); do
  in_manual "$option" || missing "$manual" "$option"
  grep -qF -- "$option" "$completion" || missing "$completion" "$option"
done
for command in $commands; do
  # An operand after FILE... is taken from the end: --help shows it optional.
  arguments=$("$tool" "$command" --help | sed -nE "s/^(Usage: )?ornxml $command \[OPTIONS\] //p" | tr -d '[]')
  grep -qxF ".BI \"$command \" \"$arguments\"" "$manual" || missing "$manual" "$command $arguments"
  grep -qwF -- "$command" "$completion" || missing "$completion" "$command"
  for option in $(options_of "$command"); do
    in_manual "$option" || missing "$manual" "$command $option"
    grep -qF -- "$option" "$completion" || missing "$completion" "$command $option"
  done
done
exit $status
