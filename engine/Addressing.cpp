// PENDING: node addressing (tree-access issue).
#include "OrnXml.h"

BOOL COrnXml::GetRoot(COrnString &) { return FALSE; }
BOOL COrnXml::GetRoot(xmlNodePtr &) { return FALSE; }
BOOL COrnXml::FindNode(COrnString, xmlNodePtr &) { return FALSE; }
BOOL COrnXml::FindNode(COrnString, xmlNodePtr &, DWORD) { return FALSE; }
BOOL COrnXml::FindNode(COrnString, xmlNodePtr, xmlNodePtr &) { return FALSE; }
BOOL COrnXml::FindNode(COrnString, xmlNodePtr, xmlNodePtr &, DWORD) { return FALSE; }
BOOL COrnXml::GetNode(COrnString, DWORD, xmlNodePtr &) { return FALSE; }
