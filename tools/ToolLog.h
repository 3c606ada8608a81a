// The tool's view of the library's trace log: printed to standard error with
// --trace, and watched for error entries.
#pragma once

// Installs the tool's sink; with bPrint the entries go to standard error,
// indented by nesting depth.
void InstallToolLog(bool bPrint);

// True when the library wrote an error entry since the sink was installed.
bool LibraryReportedError();

// libxml2's own messages (parser errors, validity errors) go to standard error
// only with --trace; otherwise a failing command writes its one line alone.
void QuietLibxml2Messages(bool bPrint);
