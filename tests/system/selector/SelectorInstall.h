// A folder holding a fresh copy of the selector library and the back-end
// modules that a test puts beside it, as an installation would. The copy is
// loaded from there with state of its own; modules are inspected by the file
// name they were given in the folder.
#pragma once

#include <string>

#include "OrnCoreXml.h"
#include "OrnModule.h"
#include "TempDir.h"

class SelectorInstall {
 public:
  SelectorInstall();
  ~SelectorInstall();
  SelectorInstall(const SelectorInstall &) = delete;
  SelectorInstall &operator=(const SelectorInstall &) = delete;

  // Copies the built module to the folder under the file name strFileName.
  void Put(const char *pBuiltModule, const std::string &strFileName);

  // The copy's factory and entry point.
  IOrnXml *GetOrnXmlInterface(XML_TYPE_LIBRARY eType) const;
  BOOL DllMain(DWORD dwReason) const;

  // Whether the module of that file name in the folder is loaded.
  bool IsLoaded(const std::string &strFileName) const;
  // What a fake module recorded and hands out; the module must be loaded.
  int32_t ReceivedType(const std::string &strFileName) const;
  IOrnXml *InterfaceOf(const std::string &strFileName) const;
  // How many times the module was loaded and not unloaded. Unloads it to find
  // out, so it is the last thing a test asks.
  int TakeLoadCount(const std::string &strFileName) const;

 private:
  void *Symbol(const std::string &strFileName, const char *pName) const;

  TempDir m_Folder;
  void *m_hSelector;
  IOrnXml *(*m_pFactory)(XML_TYPE_LIBRARY);
  BOOL (*m_pEntryPoint)(HINSTANCE, DWORD, LPVOID);
};
