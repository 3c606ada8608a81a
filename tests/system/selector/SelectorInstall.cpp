/*
 * Loads a private copy of the selector library from a temporary folder with RTLD_LOCAL and
 * resolves its factory and DllMain once, at construction. Put places further modules beside it
 * under chosen file names. IsLoaded, Symbol and the readers built on Symbol open modules with
 * RTLD_NOLOAD, so they only inspect what the copy has already loaded, while TakeLoadCount unloads
 * what it counts. The destructor closes the handle the constructor opened.
 */
#include "SelectorInstall.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "DllMain.h"

namespace {

// The selector's factory as its C++ linkage names it.
constexpr const char *kFactorySymbol = "_Z18GetOrnXmlInterface16XML_TYPE_LIBRARY";

// Copies the pointer's bytes because converting void* to a function pointer is only conditionally
// supported in C++; a null symbol throws with dlerror's text.
template <typename Function>
Function FunctionAt(void *pSymbol) {
  if (pSymbol == nullptr) throw std::runtime_error(dlerror());
  Function pFunction;
  std::memcpy(&pFunction, &pSymbol, sizeof pFunction);
  return pFunction;
}

}  // namespace

SelectorInstall::SelectorInstall() {
  // Put runs first so that dlopen loads the folder's copy; RTLD_NOW makes an unresolved symbol
  // fail here rather than at its first call.
  Put(ORNXML_SelectorUnderTest, "libOrnCoreXml.so");
  m_hSelector = dlopen(m_Folder.File("libOrnCoreXml.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_hSelector == nullptr) throw std::runtime_error(dlerror());
  // The factory is exported with C++ linkage, so it is found by its mangled name.
  m_pFactory = FunctionAt<decltype(m_pFactory)>(dlsym(m_hSelector, kFactorySymbol));
  m_pEntryPoint = FunctionAt<decltype(&::DllMain)>(dlsym(m_hSelector, "DllMain"));
}

SelectorInstall::~SelectorInstall() { dlclose(m_hSelector); }

void SelectorInstall::Put(const char *pBuiltModule, const std::string &strFileName) {
  std::filesystem::copy_file(pBuiltModule, m_Folder.File(strFileName),
                             std::filesystem::copy_options::overwrite_existing);
}

IOrnXml *SelectorInstall::GetOrnXmlInterface(XML_TYPE_LIBRARY eType) const { return m_pFactory(eType); }

BOOL SelectorInstall::DllMain(DWORD dwReason) const { return m_pEntryPoint(nullptr, dwReason, nullptr); }

bool SelectorInstall::IsLoaded(const std::string &strFileName) const {
  void *hModule = dlopen(m_Folder.File(strFileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (hModule != nullptr) dlclose(hModule);
  return hModule != nullptr;
}

void *SelectorInstall::Symbol(const std::string &strFileName, const char *pName) const {
  // RTLD_NOLOAD never loads. Closing the extra handle before returning leaves the module held by
  // its earlier loads, so the symbol stays valid.
  void *hModule = dlopen(m_Folder.File(strFileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (hModule == nullptr) throw std::runtime_error(strFileName + " is not loaded");
  void *pSymbol = dlsym(hModule, pName);
  dlclose(hModule);
  if (pSymbol == nullptr) throw std::runtime_error(std::string(pName) + " not in " + strFileName);
  return pSymbol;
}

int32_t SelectorInstall::ReceivedType(const std::string &strFileName) const {
  return *static_cast<int32_t *>(Symbol(strFileName, "g_iReceivedType"));
}

IOrnXml *SelectorInstall::InterfaceOf(const std::string &strFileName) const {
  return reinterpret_cast<IOrnXml *>(Symbol(strFileName, "g_Interface"));
}

// Each probe opens the module once more and closes it twice, giving back one
// of the loads being counted, until the module is gone.
int SelectorInstall::TakeLoadCount(const std::string &strFileName) const {
  // Caps the probes at 100 in case the module never unloads.
  constexpr int kLimit = 100;
  int iCount = 0;
  const std::string strPath = m_Folder.File(strFileName);
  while (iCount < kLimit) {
    void *hModule = dlopen(strPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (hModule == nullptr) break;
    dlclose(hModule);
    dlclose(hModule);
    ++iCount;
  }
  return iCount;
}
