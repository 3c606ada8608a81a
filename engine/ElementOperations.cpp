// PENDING: element operations (tree-access issue).
#include "OrnXml.h"

BOOL COrnXml::GetElementText(LPCTSTR, COrnString &, DWORD) { return FALSE; }
BOOL COrnXml::GetElementText(LPCTSTR, COrnString &) { return FALSE; }
BOOL COrnXml::SetElementText(LPCTSTR, LPCTSTR, DWORD, BOOL) { return FALSE; }
BOOL COrnXml::SetElementText(LPCTSTR, LPCTSTR, BOOL) { return FALSE; }
BOOL COrnXml::AddElement(LPCTSTR, LPCTSTR, DWORD, BOOL) { return FALSE; }
BOOL COrnXml::AddElement(LPCTSTR, LPCTSTR, BOOL) { return FALSE; }
BOOL COrnXml::RenameElement(LPCTSTR, LPCTSTR, DWORD, BOOL) { return FALSE; }
BOOL COrnXml::RenameElement(LPCTSTR, LPCTSTR, BOOL) { return FALSE; }
BOOL COrnXml::DeleteElement(LPCTSTR, DWORD, BOOL) { return FALSE; }
BOOL COrnXml::DeleteElement(LPCTSTR, BOOL) { return FALSE; }
