// The tool's view of the library's trace log: printed to standard error with
// --trace, and watched for error entries.
#pragma once

#include <string>

namespace ornxml::tool {

// Installs the tool's sink; with bPrint the entries go to standard error,
// indented by nesting depth.
void InstallToolLog(bool bPrint);

// True when the entries go to standard error (--trace).
bool TracePrinted();

// Forgets the reason LibraryReason gives.
void ClearLibraryReason();

// The system's reason for the library's latest refusal, such as
// "/srv: Permission denied": the latest error entry that is not one of the
// library's own texts, which all begin with "COrnXml::". Empty when none came
// since ClearLibraryReason.
const std::string &LibraryReason();

// libxml2's own messages (parser errors, validity errors) go to standard error
// only with --trace; otherwise a failing command writes its one line alone.
void QuietLibxml2Messages(bool bPrint);

}  // namespace ornxml::tool
