// PENDING: attribute operations (tree-access issue).
#include "OrnXml.h"

BOOL COrnXml::ReadAttribut(COrnString, COrnString, COrnString &, DWORD) { return FALSE; }
BOOL COrnXml::ReadAttribut(COrnString, COrnString, COrnString &) { return FALSE; }
BOOL COrnXml::SetAttributeValue(LPCTSTR, LPCTSTR, LPCTSTR, DWORD, BOOL) { return FALSE; }
BOOL COrnXml::SetAttributeValue(LPCTSTR, LPCTSTR, LPCTSTR, BOOL) { return FALSE; }
BOOL COrnXml::AddAttribute(LPCTSTR, LPCTSTR, LPCTSTR, DWORD, BOOL) { return FALSE; }
BOOL COrnXml::AddAttribute(LPCTSTR, LPCTSTR, LPCTSTR, BOOL) { return FALSE; }
BOOL COrnXml::RenameAttribute(LPCTSTR, LPCTSTR, LPCTSTR, DWORD, BOOL) { return FALSE; }
BOOL COrnXml::RenameAttribute(LPCTSTR, LPCTSTR, LPCTSTR, BOOL) { return FALSE; }
BOOL COrnXml::DeleteAttribute(LPCTSTR, LPCTSTR, DWORD, BOOL) { return FALSE; }
BOOL COrnXml::DeleteAttribute(LPCTSTR, LPCTSTR, BOOL) { return FALSE; }
