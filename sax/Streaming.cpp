// PENDING: the streaming operations of the document object (streaming issue).
#include "OrnXml.h"

COrnXmlSAXHandler::~COrnXmlSAXHandler() = default;

BOOL COrnXml::OpenFile(LPCTSTR, COrnXmlSAXHandler *) { return FALSE; }
BOOL COrnXml::ParseMemory(TCHAR *, int, COrnXmlSAXHandler *) { return FALSE; }
