/// @file
/// COrnXmlSAXHandler: the handler a caller derives from to receive the events of
/// a streaming parse. Every text is NUL-terminated wide text valid only during
/// the call.
#pragma once

#include "OrnXmlLists.h"

/// The base class of a streaming handler: a caller derives from it, implements
/// every event and passes the handler to OpenFile or ParseMemory. The parse
/// borrows the handler for the call; the caller owns it.
class ORN_API COrnXmlSAXHandler {
 public:
  COrnXmlSAXHandler() = default;
  /// Handlers hold no state of the library's own; copies are plain copies.
  COrnXmlSAXHandler(const COrnXmlSAXHandler &) = default;
  /// Plain assignment, as the copy.
  COrnXmlSAXHandler &operator=(const COrnXmlSAXHandler &) = default;
  virtual ~COrnXmlSAXHandler();

  /// The parse begins.
  virtual void StartDocument() = 0;
  /// The parse ends.
  virtual void EndDocument() = 0;
  /// The start of the element strElementName with its attributes. The records
  /// in List pass to the handler, which deletes each one it does not keep; the
  /// list object itself ends with the call.
  virtual void StartElement(LPCTSTR strElementName, AttributeList &List) = 0;
  /// The end of the element strElementName.
  virtual void EndElement(LPCTSTR strElementName) = 0;
  /// Character data; iLength is the number of TCHARs in strText.
  virtual void Characters(LPCTSTR strText, int iLength) = 0;
  /// A comment's text.
  virtual void Comment(LPCTSTR strText) = 0;
  /// A warning of the parser, as libxml2 words it.
  virtual void Warning(LPCTSTR strMessage) = 0;
  /// A recoverable error of the parser, as libxml2 words it.
  virtual void Error(LPCTSTR strMessage) = 0;
  /// An error that ends the parse, as libxml2 words it.
  virtual void FatalError(LPCTSTR strMessage) = 0;
  /// A CDATA section; iLength is the number of TCHARs in strText.
  virtual void CDataBlock(LPCTSTR strText, int iLength) = 0;
  /// The document type declaration: the root element's name and its external
  /// and system identifiers.
  virtual void InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID) = 0;
  /// An entity declaration; iType is libxml2's xmlEntityType of the declared entity.
  virtual void EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID,
                          LPCTSTR strSystemID, LPCTSTR strContent) = 0;
};
