#include "DllMain.h"

#include "BackEnds.h"

BOOL DllMain(HINSTANCE, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH || dwReason == DLL_THREAD_ATTACH) ForgetModuleHandles();
  return TRUE;
}

namespace {

// The loader calls no entry point by itself; this runs it for process attach
// when the library is loaded. Instance and reserved arguments are not used.
__attribute__((constructor)) void AttachProcess() { DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr); }

}  // namespace
