#include "OrnModule.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>

#include "OrnTextConversion.h"

namespace {

// An object of this module, whose address tells which loaded file holds it.
const char g_ModuleAnchor = 0;

bool EqualsIgnoringCase(const std::string &text, const char *pLowerCase) {
  if (text.size() != std::strlen(pLowerCase)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != pLowerCase[i]) return false;
  }
  return true;
}

// "Name.dll" and "Name" give "libName.so"; other names stay as they are.
std::string LinuxFileName(const std::string &strFile) {
  const size_t dot = strFile.rfind('.');
  if (dot == std::string::npos) return "lib" + strFile + ".so";
  if (EqualsIgnoringCase(strFile.substr(dot), ".dll")) return "lib" + strFile.substr(0, dot) + ".so";
  return strFile;
}

// The folder of the file that holds this code: a shared library, or the
// program itself.
std::string FolderOfThisModule() {
  Dl_info info;
  link_map *pMap = nullptr;
  if (dladdr1(&g_ModuleAnchor, &info, reinterpret_cast<void **>(&pMap), RTLD_DL_LINKMAP) == 0 ||
      pMap == nullptr) {
    return {};
  }
  std::error_code error;
  const std::filesystem::path file = pMap->l_name[0] != 0
                                         ? std::filesystem::path(pMap->l_name)
                                         : std::filesystem::read_symlink("/proc/self/exe", error);
  return file.has_parent_path() ? file.parent_path().string() : std::string(".");
}

HMODULE Open(const std::string &strPath) {
  return reinterpret_cast<HMODULE>(dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL));
}

link_map *LinkMapOf(const void *pAddress) {
  Dl_info info;
  link_map *pMap = nullptr;
  if (dladdr1(pAddress, &info, reinterpret_cast<void **>(&pMap), RTLD_DL_LINKMAP) == 0) return nullptr;
  return pMap;
}

}  // namespace

std::string ModuleFileName(LPCTSTR strModuleName) {
  const std::string strName = WideToUtf8(strModuleName);
  const size_t slash = strName.rfind('/');
  if (slash == std::string::npos) return LinuxFileName(strName);
  return strName.substr(0, slash + 1) + LinuxFileName(strName.substr(slash + 1));
}

HMODULE LoadLibraryW(LPCTSTR strModuleName) {
  if (strModuleName == nullptr || strModuleName[0] == 0) return nullptr;
  const std::string strFile = ModuleFileName(strModuleName);
  if (strFile.find('/') != std::string::npos) return Open(strFile);
  const std::string strBeside = FolderOfThisModule() + "/" + strFile;
  std::error_code error;
  if (std::filesystem::is_regular_file(strBeside, error)) return Open(strBeside);
  return Open(strFile);
}

FARPROC GetProcAddress(HMODULE hModule, const char *pProcName) {
  if (hModule == nullptr || pProcName == nullptr) return nullptr;
  void *pHandle = reinterpret_cast<void *>(hModule);
  const void *pEntry = dlsym(pHandle, pProcName);
  link_map *pModuleMap = nullptr;
  if (pEntry == nullptr || dlinfo(pHandle, RTLD_DI_LINKMAP, &pModuleMap) != 0 ||
      LinkMapOf(pEntry) != pModuleMap) {
    return nullptr;
  }
  // The loader hands out entries as object addresses; a function pointer has
  // the same size and representation on this platform.
  static_assert(sizeof(FARPROC) == sizeof(pEntry));
  FARPROC pProc;
  std::memcpy(&pProc, &pEntry, sizeof pProc);
  return pProc;
}
