// The back-ends that the selector knows, each with the handle of its module
// once loaded.
#pragma once

#include <atomic>

#include "OrnCoreXml.h"
#include "OrnModule.h"

struct BackEnd {
  LPCTSTR strModuleName;   // wide module name, e.g. "OrnLibXml.dll"
  const char *pEntryName;  // narrow name of the module's interface entry
  // The loaded module, NULL until a load succeeds. Each back-end keeps its own,
  // so every call is answered by the module that its type names.
  std::atomic<HMODULE> hXmlModule;
};

// The back-end that eType names, or NULL for a type without one.
BackEnd *FindBackEnd(XML_TYPE_LIBRARY eType);

// Forgets every cached module handle; the modules stay loaded.
void ForgetModuleHandles();
