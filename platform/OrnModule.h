// Run-time module loading with the contract of the system calls of the same
// names: modules are named by wide text, their entries by narrow text.
//
// A module name "Name.dll" (".dll" in any case, or no extension) designates
// the module file libName.so. A name without a folder is looked for first in
// the folder of the module that this code is linked into, then by the dynamic
// loader's usual search (LD_LIBRARY_PATH, the loader cache, the system
// folders). A name with a folder designates that file alone.
#pragma once

#include <string>

#include "OrnTypes.h"

// A loaded module; NULL stands for none.
typedef struct OrnModuleInstance *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef void *LPVOID;
// An entry of a module; the caller casts it to the entry's real signature.
typedef void (*FARPROC)();

// Notification reasons of a library entry point.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// The UTF-8 file name that the wide module name designates, its folder kept:
// "libOrnLibXml.so" for "OrnLibXml.dll", "lib/libOrnLog.so" for "lib/OrnLog";
// a name with any other extension is taken as it stands.
std::string ModuleFileName(LPCTSTR strModuleName);

// Loads the module, or finds it already loaded, with everything it needs
// resolved. Loading a module that is already loaded yields the same handle.
// NULL when no such module can be loaded. The module stays loaded for the rest
// of the process; there is no unloading.
HMODULE LoadLibraryW(LPCTSTR strModuleName);

// The entry of that exported name in the module itself, or NULL when the
// module does not export it (an entry of a module it depends on does not
// count) or hModule is NULL.
FARPROC GetProcAddress(HMODULE hModule, const char *pProcName);
