// The document object over pugixml, handed out for the selector's type 0 by
// the module libOrnMsXml.so. It answers the document interface as the
// libxml2 engine does, with the same trace texts, and hands to libxml2 what
// pugixml cannot do: documents with a DTD are read by libxml2 first, files
// are written through libxml2 by the library's crash-safe writer, validation
// runs on the document's serialized form and streaming is libxml2's.
#pragma once

#include <libxml/tree.h>

#include <pugixml.hpp>

#include <string>

#include "ElementContent.h"
#include "OrnXml.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

class COrnPugiXml : public iCOrnXml {
 public:
  COrnPugiXml();
  COrnPugiXml(const COrnPugiXml &) = delete;
  COrnPugiXml &operator=(const COrnPugiXml &) = delete;
  ~COrnPugiXml() override;

  void Close() override;
  BOOL CreateXMLFile(LPCTSTR strFilename, DWORD dwFileAttributes, LPCTSTR strRoot) override;
  BOOL OpenFile(LPCTSTR strFileName, COrnXmlSAXHandler *pHandler) override;
  BOOL OpenFile(LPCTSTR strFilename, LPCTSTR strEncoding, int iOptions) override;
  BOOL OpenFile(LPCTSTR strFilename) override;
  BOOL ParseMemory(TCHAR *pBuffer, int iSize, COrnXmlSAXHandler *pHandler) override;
  BOOL ParseMemory(TCHAR *pBuffer, int iSize) override;
  BOOL Save() override;
  BOOL SaveAs(LPCTSTR strFileName) override;
  BOOL GetRoot(COrnString &strRootName) override;
  BOOL ReadElementList(COrnString strNodePath, ElementList &List, DWORD dwIndexElement) override;
  BOOL ReadElementList(COrnString strNodePath, ElementList &List) override;
  BOOL GetElementText(LPCTSTR strNodePath, COrnString &strText, DWORD dwIndexElement) override;
  BOOL GetElementText(LPCTSTR strNodePath, COrnString &strText) override;
  BOOL SetElementText(LPCTSTR strNodePath, LPCTSTR strText, DWORD dwIndexElement,
                      BOOL bAutoSave = FALSE) override;
  BOOL SetElementText(LPCTSTR strNodePath, LPCTSTR strText, BOOL bAutoSave = FALSE) override;
  BOOL AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, DWORD dwIndexElement,
                  BOOL bAutoSave = FALSE) override;
  BOOL AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, BOOL bAutoSave = FALSE) override;
  BOOL RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName, DWORD dwIndexElement,
                     BOOL bAutoSave = FALSE) override;
  BOOL RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName,
                     BOOL bAutoSave = FALSE) override;
  BOOL DeleteElement(LPCTSTR strNodePath, DWORD dwIndexElement, BOOL bAutoSave = FALSE) override;
  BOOL DeleteElement(LPCTSTR strNodePath, BOOL bAutoSave = FALSE) override;
  BOOL ReadAttributeList(COrnString strNodePath, AttributeList &List, DWORD dwIndexElement) override;
  BOOL ReadAttributeList(COrnString strNodePath, AttributeList &List) override;
  BOOL ReadAttribut(COrnString strNodePath, COrnString strAttributName, COrnString &strValue,
                    DWORD dwIndexElement) override;
  BOOL ReadAttribut(COrnString strNodePath, COrnString strAttributName,
                    COrnString &strValue) override;
  BOOL SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                         DWORD dwIndexElement, BOOL bAutoSave = FALSE) override;
  BOOL SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                         BOOL bAutoSave = FALSE) override;
  BOOL AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                    DWORD dwIndexElement, BOOL bAutoSave = FALSE) override;
  BOOL AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                    BOOL bAutoSave = FALSE) override;
  BOOL RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                       LPCTSTR strNewAttributeName, DWORD dwIndexElement,
                       BOOL bAutoSave = FALSE) override;
  BOOL RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                       LPCTSTR strNewAttributeName, BOOL bAutoSave = FALSE) override;
  BOOL DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName, DWORD dwIndexElement,
                       BOOL bAutoSave = FALSE) override;
  BOOL DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName,
                       BOOL bAutoSave = FALSE) override;
  BOOL XPath(LPCTSTR strXpathExpression, XpathResult &List) override;
  BOOL ValidXmlByDTD(LPCTSTR strDTDFilename) override;
  BOOL ValidXmlByXSD(LPCTSTR strXSDFilename) override;
  void Release() override;
  void ReleaseList(ElementList &List) override;

  // TRUE while a document is open.
  BOOL IsOpen() const { return m_bOpen; }
  // The open document's tree.
  const pugi::xml_document &Document() const { return m_Document; }
  // The internal entities the open document's DTD declares.
  const DeclaredEntities &Entities() const { return m_Entities; }
  // The open document as a libxml2 tree, read from its serialized form, with
  // its declared encoding; NULL when none is open or libxml2 refuses the form
  // (pugixml keeps some documents that are not well-formed). The caller owns it.
  XmlDocHolder AsLibxml2Document() const;

 private:
  // Makes the text (UTF-8, no declaration needed) the open document, read
  // from strName, saved later in strEncoding ("" for none) with the
  // standalone declaration iStandalone. TRUE when pugixml read it.
  BOOL Hold(const char *pText, size_t cbText, const std::string &strEncoding, int iStandalone,
            LPCTSTR strName);
  // Makes what pugixml read of a text of cbText bytes the open document, as
  // Hold does; FALSE, with none open, when pugixml refused it or it is not
  // a document with one root element.
  BOOL Accept(const pugi::xml_parse_result &result, size_t cbText, const std::string &strEncoding,
              int iStandalone, LPCTSTR strName);
  // Makes the libxml2 tree the open document through its UTF-8 form; FALSE
  // for NULL.
  BOOL HoldLibxml2Document(xmlDocPtr pDocument, LPCTSTR strName);
  // True when the tree holds a document type declaration.
  bool HasDocumentType() const;
  // Reads the file's bytes into the object: straight through pugixml when
  // they are UTF-8 without a DTD, through libxml2 otherwise.
  BOOL ReadFile(LPCTSTR strFilename);
  // Writes the document to the file strFileName for Save and SaveAs; on
  // failure writes strFailure as an error entry. TRUE when written.
  BOOL WriteOrReportFailure(LPCTSTR strFileName, LPCTSTR strFailure);
  // Reads the UTF-8 document text as ParseMemory does.
  BOOL ReadText(const Utf8Text &text, TCHAR *pBuffer, int iSize);

  BOOL m_bOpen;
  BOOL m_bSaxParsing;
  COrnString m_strDocumentName;
  // The encoding the document's declaration named, which a save writes; ""
  // for none.
  std::string m_strEncoding;
  // The standalone declaration a save writes, as libxml2 keeps it (-1: none).
  int m_iStandalone = -1;
  // The size of the document's text when last read or written, which the
  // next save reserves at once.
  size_t m_cbTextHint = 0;
  DeclaredEntities m_Entities;
  pugi::xml_document m_Document;
  OrnSaxParser m_SaxParser;
};
