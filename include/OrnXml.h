/// @file
/// OrnXml: wide-character (UTF-16) access to XML documents over libxml2.
///
/// A caller gets a document object from GetOrnXmlInterface(), works on one
/// document at a time through iCOrnXml and ends the object with Release().
/// Every operation reports success by its BOOL result and writes its trace
/// entries to COrnLog.
#pragma once

#include <libxml/tree.h>

#include <functional>

#include "OrnLog.h"
#include "OrnPtrArray.h"
#include "OrnSaxParser.h"
#include "OrnString.h"
#include "OrnTypes.h"
#include "OrnXmlLists.h"
#include "OrnXmlSAXHandler.h"

/// Reserved for the results of the XPath entry, which performs no query and
/// never fills it.
struct XpathResult {
  COrnPtrArray Results;  ///< stays empty
};

/// The document interface. Paths are slash paths ("Config/Item", case ignored)
/// in the forms without an index, and XPath location paths evaluated with the
/// element index dwIndexElement (counted from 1; "[XPATH_INDEX]" is replaced by
/// it) in the forms with one. Changing operations save the document themselves
/// when bAutoSave is TRUE.
class ORN_API iCOrnXml {
 public:
  /// Releases the open document, if any.
  virtual void Close() = 0;
  /// Writes a new file whose document is an empty root element strRoot, then
  /// gives it the attributes dwFileAttributes. The object holds no document
  /// afterwards. TRUE when the file was written.
  virtual BOOL CreateXMLFile(LPCTSTR strFilename, DWORD dwFileAttributes, LPCTSTR strRoot) = 0;
  /// Streams the file into pHandler without building a tree; closes any open document.
  virtual BOOL OpenFile(LPCTSTR strFileName, COrnXmlSAXHandler *pHandler) = 0;
  /// Reads the file with an encoding name (NULL: detected) and libxml2 parser options.
  virtual BOOL OpenFile(LPCTSTR strFilename, LPCTSTR strEncoding, int iOptions) = 0;
  /// Reads the file into a tree.
  virtual BOOL OpenFile(LPCTSTR strFilename) = 0;
  /// Streams at most iSize characters of pBuffer into pHandler; closes any open document.
  virtual BOOL ParseMemory(TCHAR *pBuffer, int iSize, COrnXmlSAXHandler *pHandler) = 0;
  /// Parses at most iSize characters of the wide text pBuffer into a tree.
  virtual BOOL ParseMemory(TCHAR *pBuffer, int iSize) = 0;
  /// Writes the document over the file it was read from, replacing it only once
  /// the new file is complete. FALSE when nothing is open or the write failed.
  virtual BOOL Save() = 0;
  /// Writes the document to strFileName, as Save does; the document's own file
  /// name stays what it was.
  virtual BOOL SaveAs(LPCTSTR strFileName) = 0;
  /// The root element's name.
  virtual BOOL GetRoot(COrnString &strRootName) = 0;
  /// Fills List with the child elements of the addressed element, each with its
  /// attributes; the records belong to the object until ReleaseList.
  virtual BOOL ReadElementList(COrnString strNodePath, ElementList &List, DWORD dwIndexElement) = 0;
  /// The same for the element at a slash path.
  virtual BOOL ReadElementList(COrnString strNodePath, ElementList &List) = 0;
  /// The text of the element and all its descendants.
  virtual BOOL GetElementText(LPCTSTR strNodePath, COrnString &strText, DWORD dwIndexElement) = 0;
  /// The same for the element at a slash path.
  virtual BOOL GetElementText(LPCTSTR strNodePath, COrnString &strText) = 0;
  /// Replaces the element's content by strText.
  virtual BOOL SetElementText(LPCTSTR strNodePath, LPCTSTR strText, DWORD dwIndexElement,
                              BOOL bAutoSave = FALSE) = 0;
  /// The same for the element at a slash path.
  virtual BOOL SetElementText(LPCTSTR strNodePath, LPCTSTR strText, BOOL bAutoSave = FALSE) = 0;
  /// Appends an empty child element strElementName.
  virtual BOOL AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, DWORD dwIndexElement,
                          BOOL bAutoSave = FALSE) = 0;
  /// The same for the element at a slash path.
  virtual BOOL AddElement(LPCTSTR strNodePath, LPCTSTR strElementName, BOOL bAutoSave = FALSE) = 0;
  /// Renames the element to strNewElementName.
  virtual BOOL RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName, DWORD dwIndexElement,
                             BOOL bAutoSave = FALSE) = 0;
  /// The same for the element at a slash path.
  virtual BOOL RenameElement(LPCTSTR strNodePath, LPCTSTR strNewElementName,
                             BOOL bAutoSave = FALSE) = 0;
  /// Removes the element with everything it holds.
  virtual BOOL DeleteElement(LPCTSTR strNodePath, DWORD dwIndexElement, BOOL bAutoSave = FALSE) = 0;
  /// The same for the element at a slash path.
  virtual BOOL DeleteElement(LPCTSTR strNodePath, BOOL bAutoSave = FALSE) = 0;
  /// Fills List with the element's attributes; the records belong to the caller,
  /// who deletes each one.
  virtual BOOL ReadAttributeList(COrnString strNodePath, AttributeList &List,
                                 DWORD dwIndexElement) = 0;
  /// The same for the element at a slash path.
  virtual BOOL ReadAttributeList(COrnString strNodePath, AttributeList &List) = 0;
  /// The value of the attribute named exactly strAttributName ("p:x" with the
  /// prefix bound on the element), else of the first whose local name equals
  /// it ignoring case ("lang" finds xml:lang). FALSE, strValue untouched, when
  /// none matches.
  virtual BOOL ReadAttribut(COrnString strNodePath, COrnString strAttributName, COrnString &strValue,
                            DWORD dwIndexElement) = 0;
  /// The same for the element at a slash path.
  virtual BOOL ReadAttribut(COrnString strNodePath, COrnString strAttributName,
                            COrnString &strValue) = 0;
  /// Sets the attribute of exactly that name, appending it when it is missing.
  virtual BOOL SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                                 DWORD dwIndexElement, BOOL bAutoSave = FALSE) = 0;
  /// The same for the element at a slash path.
  virtual BOOL SetAttributeValue(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                                 BOOL bAutoSave = FALSE) = 0;
  /// Same as SetAttributeValue.
  virtual BOOL AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                            DWORD dwIndexElement, BOOL bAutoSave = FALSE) = 0;
  /// The same for the element at a slash path.
  virtual BOOL AddAttribute(LPCTSTR strNodePath, LPCTSTR strAttibuteName, LPCTSTR strValue,
                            BOOL bAutoSave = FALSE) = 0;
  /// Renames the attribute strOldAttributeName to strNewAttributeName.
  virtual BOOL RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                               LPCTSTR strNewAttributeName, DWORD dwIndexElement,
                               BOOL bAutoSave = FALSE) = 0;
  /// The same for the element at a slash path.
  virtual BOOL RenameAttribute(LPCTSTR strNodePath, LPCTSTR strOldAttributeName,
                               LPCTSTR strNewAttributeName, BOOL bAutoSave = FALSE) = 0;
  /// Removes the attribute of exactly that name; TRUE once the element was found.
  virtual BOOL DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName, DWORD dwIndexElement,
                               BOOL bAutoSave = FALSE) = 0;
  /// The same for the element at a slash path.
  virtual BOOL DeleteAttribute(LPCTSTR strNodePath, LPCTSTR strAttributeName,
                               BOOL bAutoSave = FALSE) = 0;
  /// Performs no query: always FALSE, List untouched.
  virtual BOOL XPath(LPCTSTR strXpathExpression, XpathResult &List) = 0;
  /// TRUE when the open document is valid against the DTD file.
  virtual BOOL ValidXmlByDTD(LPCTSTR strDTDFilename) = 0;
  /// TRUE when the open document is valid against the XML Schema file.
  virtual BOOL ValidXmlByXSD(LPCTSTR strXSDFilename) = 0;
  /// Ends the object; the pointer is invalid afterwards.
  virtual void Release() = 0;
  /// Frees every record of List (and their attribute records) and empties it.
  virtual void ReleaseList(ElementList &List) = 0;
  virtual ~iCOrnXml();
};

/// The document object over libxml2.
class ORN_API COrnXml : public iCOrnXml {
 public:
  COrnXml();
  /// Copies hold a deep copy of the source's document. The callback table of the
  /// streaming adapter is taken over from the source.
  COrnXml(COrnXml &source);
  /// Replaces this object's document by a deep copy of the source's, as the copy does.
  COrnXml &operator=(COrnXml &source);
  ~COrnXml() override;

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

 protected:
  /// Engine code outside the class reaches the open document and the text
  /// conversion through this door alone.
  friend class EngineAccess;

  /// The root element (NULL when the document has none).
  BOOL GetRoot(xmlNodePtr &Root);
  /// Slash path from the root, each token the first child element of that name
  /// (case ignored); a path without "/" is the root element.
  BOOL FindNode(COrnString strNodeName, xmlNodePtr &NodePtr);
  /// As above, the last token counted: the dwIndexElement-th child of that name.
  BOOL FindNode(COrnString strNodeName, xmlNodePtr &NodePtr, DWORD dwIndexElement);
  /// The first element named strNodeName among NodeStart and its following siblings.
  BOOL FindNode(COrnString strNodeName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr);
  /// The dwIndex-th child element of NodeStart named strNodeName.
  BOOL FindNode(COrnString strNodeName, xmlNodePtr NodeStart, xmlNodePtr &NodePtr, DWORD dwIndex);
  /// The first element that the XPath location path selects with the index.
  BOOL GetNode(COrnString strNodePath, DWORD dwIndexElement, xmlNodePtr &NodePtr);
  /// Writes the UTF-8 form of strText into pBuffer, which must hold it (at most
  /// three bytes a character plus the terminator); returns pBuffer.
  char *ToAnsi(TCHAR *strText, char *pBuffer);
  /// Stores the wide form of the UTF-8 text in strText (empty for NULL or "").
  static void xmlCharToString(const xmlChar *pText, COrnString &strText);

  /// TRUE while a document is open.
  BOOL m_bOpen;
  /// TRUE while a streaming parse of this object runs.
  BOOL m_bSaxParsing;
  /// The file the open document was read from (empty for a parsed text).
  COrnString m_strDocumentName;
  /// The open document, owned by the object; NULL when none is open.
  xmlDocPtr m_Document;
  /// The adapter that runs the streaming parses.
  OrnSaxParser m_SaxParser;

 private:
  /// Makes pDocument (NULL: none) the open document, read from strName. A
  /// document still held is freed first: Close leaves one in place while a
  /// streaming parse runs, and a handler may open documents meanwhile.
  void HoldDocument(xmlDocPtr pDocument, LPCTSTR strName);
  /// Closes the open document, then holds what read() gives as above; TRUE
  /// when a document is open then. The reading runs after the close, so two
  /// trees are never held at once.
  BOOL ReadInPlace(const std::function<xmlDocPtr()> &read, LPCTSTR strName);
};

/// A new document object with no document open; the caller ends it with Release().
ORN_API iCOrnXml *GetOrnXmlInterface();
