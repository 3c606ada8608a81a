// OrnSaxParser: the internal adapter that runs libxml2's event parser with a
// callback table of its own and hands each event, as wide text, to a
// COrnXmlSAXHandler. Declared here only because COrnXml holds one by value;
// it is not exported.
#pragma once

#include <libxml/parser.h>

#include <memory>

#include "OrnXmlSAXHandler.h"

class OrnSaxParser {
 public:
  OrnSaxParser();
  // Takes over the source's callback table; the source is left without one.
  OrnSaxParser(OrnSaxParser &source);
  // Frees this adapter's table (unless it is the source's) and takes the source's.
  OrnSaxParser &operator=(OrnSaxParser &source);
  virtual ~OrnSaxParser();

  virtual void SetHandler(COrnXmlSAXHandler *pHandler);
  virtual void ParseFile(LPCTSTR strFileName);
  virtual void ParseMemory(TCHAR *pBuffer, int iSize);

  virtual void EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID,
                          LPCTSTR strSystemID, LPCTSTR strContent);
  virtual void StartDocument();
  virtual void EndDocument();
  virtual void StartElement(LPCTSTR strElementName, AttributeList &List);
  virtual void EndElement(LPCTSTR strElementName);
  virtual void Characters(LPCTSTR strText, int iLength);
  virtual void Comment(LPCTSTR strText);
  virtual void Warning(LPCTSTR strMessage, ...);
  virtual void Error(LPCTSTR strMessage, ...);
  virtual void FatalError(LPCTSTR strMessage, ...);
  virtual void CDataBlock(LPCTSTR strText, int iLength);
  virtual void InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID);
  virtual void Parse();

 private:
  struct TableDeleter {
    void operator()(xmlSAXHandler *pTable) const;
  };

  std::unique_ptr<xmlSAXHandler, TableDeleter> m_pSaxTable;
  xmlParserCtxtPtr m_pParserCtxt;
  COrnXmlSAXHandler *m_pHandler;
};
