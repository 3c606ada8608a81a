/*
 * Writes each event of a streaming parse as one line in the layout of xmllint --sax to the given
 * stream, and keeps the first error with the line and column libxml2 recorded for it. The
 * callbacks work independently, except that Error and FatalError both go through NoteError before
 * they print. StartElement also deletes each attribute record it is handed.
 */
#include "SaxPrinter.h"

#include <libxml/xmlerror.h>

#include <string>

#include "ToolDocument.h"

namespace ornxml::tool {

namespace {

// xmllint shows a text by its first bytes and its length in bytes.
std::string Excerpt(LPCTSTR strText, int iLength, size_t cbShown, int *pcbLength) {
  // The text arrives as iLength UTF-16 units, but the length reported is the UTF-8 byte count, so
  // "é" is one unit and 2 bytes.
  const std::string text = Utf8(std::u16string(strText, static_cast<size_t>(iLength)).c_str());
  *pcbLength = static_cast<int>(text.size());
  // The excerpt is cut by bytes, not by characters.
  return text.substr(0, cbShown);
}

// xmllint prints a missing identifier as "(null)"; the library hands it on empty.
std::string OrNull(LPCTSTR strText) { return strText[0] == 0 ? "(null)" : Utf8(strText); }

}  // namespace

void SaxPrinter::StartDocument() { m_Out << "SAX.startDocument()\n"; }

void SaxPrinter::EndDocument() { m_Out << "SAX.endDocument()\n"; }

void SaxPrinter::StartElement(LPCTSTR strElementName, AttributeList &List) {
  m_Out << "SAX.startElement(" << Utf8(strElementName);
  for (unsigned int i = 0; i < List.Size(); ++i) {
    _attr *pAttribute = List.GetAt(i);
    m_Out << ", " << Utf8(pAttribute->strName) << "='" << Utf8(pAttribute->strValue) << "'";
    delete pAttribute;  // the records are the handler's
  }
  m_Out << ")\n";
}

void SaxPrinter::EndElement(LPCTSTR strElementName) {
  m_Out << "SAX.endElement(" << Utf8(strElementName) << ")\n";
}

void SaxPrinter::Characters(LPCTSTR strText, int iLength) {
  int cbLength = 0;
  // 30 bytes are shown here and 20 for a CDATA block.
  const std::string shown = Excerpt(strText, iLength, 30, &cbLength);
  m_Out << "SAX.characters(" << shown << ", " << cbLength << ")\n";
}

void SaxPrinter::Comment(LPCTSTR strText) { m_Out << "SAX.comment(" << Utf8(strText) << ")\n"; }

// No newline is added: the message is written as handed, with any line break it carries.
void SaxPrinter::Warning(LPCTSTR strMessage) { m_Out << "SAX.warning: " << Utf8(strMessage); }

void SaxPrinter::Error(LPCTSTR strMessage) {
  NoteError(strMessage);
  m_Out << "SAX.error: " << Utf8(strMessage);
}

void SaxPrinter::FatalError(LPCTSTR strMessage) {
  NoteError(strMessage);
  m_Out << "SAX.fatalError: " << Utf8(strMessage);
}

// libxml2 keeps the error it is reporting as the thread's last error, with
// its line and, as int2, its column.
void SaxPrinter::NoteError(LPCTSTR strMessage) {
  // Only the first error is kept; later ones still print but leave it unchanged.
  if (m_FirstError) return;
  ornxml::Diagnostic error{m_strFile, 0, 0, Utf8(strMessage)};
  while (!error.message.empty() && error.message.back() == '\n') error.message.pop_back();
  // The place comes from the thread's last error; when there is none, line and column stay 0.
  if (const xmlError *pLast = xmlGetLastError()) {
    error.line = pLast->line;
    error.column = pLast->int2;
  }
  m_FirstError = std::move(error);
}

void SaxPrinter::CDataBlock(LPCTSTR strText, int iLength) {
  int cbLength = 0;
  const std::string shown = Excerpt(strText, iLength, 20, &cbLength);
  m_Out << "SAX.pcdata(" << shown << ", " << cbLength << ")\n";
}

void SaxPrinter::InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID) {
  m_Out << "SAX.internalSubset(" << Utf8(strRootName) << ",";
  // An empty identifier prints as a lone blank before its separator, so root "doc", no external ID
  // and system ID "sys" give "SAX.internalSubset(doc, , sys)".
  m_Out << (strExternalID[0] == 0 ? " ," : " " + Utf8(strExternalID) + ",");
  m_Out << (strSystemID[0] == 0 ? " )\n" : " " + Utf8(strSystemID) + ")\n");
}

void SaxPrinter::EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID,
                            LPCTSTR strSystemID, LPCTSTR strContent) {
  m_Out << "SAX.entityDecl(" << Utf8(strEntityName) << ", " << iType << ", " << OrNull(strPublicID)
        << ", " << OrNull(strSystemID) << ", " << OrNull(strContent) << ")\n";
}

}  // namespace ornxml::tool
