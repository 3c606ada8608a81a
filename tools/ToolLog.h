// The tool's view of the library's trace log: printed to standard error with
// --trace, and watched for error entries.
#pragma once

// Installs the tool's sink; with bPrint the entries go to standard error,
// indented by nesting depth.
void InstallToolLog(bool bPrint);

// True when the library wrote an error entry since the sink was installed.
bool LibraryReportedError();
