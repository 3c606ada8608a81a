// The selector's factory: loads the back-end module of a type and passes the
// call on to the module's entry.
#include "OrnCoreXml.h"

#include "BackEnds.h"

namespace {

// The cached module of the back-end, loaded first if none is cached. A failed
// load caches nothing, so the next call tries again.
HMODULE ModuleOf(BackEnd &backEnd) {
  HMODULE hModule = backEnd.hXmlModule.load(std::memory_order_relaxed);
  if (hModule == nullptr) {
    hModule = LoadLibraryW(backEnd.strModuleName);
    backEnd.hXmlModule.store(hModule, std::memory_order_relaxed);
  }
  return hModule;
}

}  // namespace

IOrnXml *GetOrnXmlInterface(XML_TYPE_LIBRARY eType) {
  BackEnd *pBackEnd = FindBackEnd(eType);
  if (pBackEnd == nullptr) return nullptr;
  HMODULE hModule = ModuleOf(*pBackEnd);
  if (hModule == nullptr) return nullptr;
  const auto pEntry =
      reinterpret_cast<ORN_XML_BACKEND_ENTRY>(GetProcAddress(hModule, pBackEnd->pEntryName));
  if (pEntry == nullptr) return nullptr;
  return pEntry(eType);
}
