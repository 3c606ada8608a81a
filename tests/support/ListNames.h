// The names an element list holds, read through the interface.
#pragma once

#include <string>
#include <vector>

#include "OrnXml.h"

// The names of the child elements ReadElementList gives for strPath, in
// order; with dwIndex, those of the indexed form. Empty when it gives none.
inline std::vector<std::u16string> ChildNames(iCOrnXml &xml, LPCTSTR strPath, DWORD dwIndex = 0) {
  ElementList list;
  if (dwIndex == 0)
    xml.ReadElementList(strPath, list);
  else
    xml.ReadElementList(strPath, list, dwIndex);
  std::vector<std::u16string> names;
  for (unsigned int i = 0; i < list.Size(); ++i)
    names.emplace_back(static_cast<LPCTSTR>(list[i].strName));
  xml.ReleaseList(list);
  return names;
}
