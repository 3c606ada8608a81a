// The classic streaming handler with empty events.
#include "OrnXmlSAXDefaultHandler.h"

void COrnXmlSAXDefaultHandler::StartDocument() {}

void COrnXmlSAXDefaultHandler::EndDocument() {}

// The records passed to the handler with the event; nobody else frees them.
void COrnXmlSAXDefaultHandler::StartElement(LPCTSTR, AttributeList &List) {
  for (unsigned int i = 0; i < List.Size(); ++i) delete List.GetAt(i);
  List.RemoveAll();
}

void COrnXmlSAXDefaultHandler::EndElement(LPCTSTR) {}

void COrnXmlSAXDefaultHandler::Characters(LPCTSTR, int) {}

void COrnXmlSAXDefaultHandler::Comment(LPCTSTR) {}

void COrnXmlSAXDefaultHandler::Warning(LPCTSTR) {}

void COrnXmlSAXDefaultHandler::Error(LPCTSTR) {}

void COrnXmlSAXDefaultHandler::FatalError(LPCTSTR) {}

void COrnXmlSAXDefaultHandler::CDataBlock(LPCTSTR, int) {}

void COrnXmlSAXDefaultHandler::InternalSubset(LPCTSTR, LPCTSTR, LPCTSTR) {}

void COrnXmlSAXDefaultHandler::EntityDecl(LPCTSTR, int, LPCTSTR, LPCTSTR, LPCTSTR) {}
