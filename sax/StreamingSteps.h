// The steps of the streaming operations, shared by every engine behind the
// document interface: the refusals, the close of the open document through
// the object's own table, the streaming flag and the traces.
#pragma once

#include <cstdint>

#include "OrnSaxParser.h"
#include "OrnXml.h"
#include "Trace.h"

// Marks the object as streaming for the length of one parse, also when the
// parse ends in an exception.
class StreamingFlag {
 public:
  explicit StreamingFlag(BOOL &bSaxParsing) : m_bSaxParsing(bSaxParsing) { m_bSaxParsing = TRUE; }
  StreamingFlag(const StreamingFlag &) = delete;
  StreamingFlag &operator=(const StreamingFlag &) = delete;
  ~StreamingFlag() { m_bSaxParsing = FALSE; }

 private:
  BOOL &m_bSaxParsing;
};

// The texts of a streaming call's refusals.
struct Refusals {
  LPCTSTR strNoHandler;
  LPCTSTR strAlreadyStreaming;
};

// The steps both streaming calls share. Without a handler, or from a handler
// of this object's own parse, nothing is parsed and the object (with the
// running parse) is left as it was.
template <typename Parse>
inline BOOL Stream(iCOrnXml &document, BOOL &bSaxParsing, OrnSaxParser &parser,
            COrnXmlSAXHandler *pHandler, const Refusals &refusals, Parse parse) {
  if (pHandler == nullptr || bSaxParsing) {
    COrnLog::GetInstance()->AddError(pHandler == nullptr ? refusals.strNoHandler
                                                         : refusals.strAlreadyStreaming);
    return FALSE;
  }
  document.Close();
  StreamingFlag streaming(bSaxParsing);
  parser.SetHandler(pHandler);
  parse(parser);
  return TRUE;
}

// The low 32 bits of the address, as the entry line shows it.
inline int AddressForTrace(const void *pAddress) {
  return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pAddress)));
}

// OpenFile with a handler: streams the file into pHandler through parser.
inline BOOL StreamFile(iCOrnXml &document, BOOL &bSaxParsing, OrnSaxParser &parser,
                       LPCTSTR strFileName, COrnXmlSAXHandler *pHandler) {
  TraceScope trace(
      u"BOOL COrnXml::OpenFile(...)",
      u"BOOL COrnXml::OpenFile(LPCTSTR strFileName = %s, COrnXmlSAXHandler *pHandler)",
      strFileName);
  return Stream(document, bSaxParsing, parser, pHandler,
                {u"COrnXml::OpenFile pHandler = NULL",
                 u"COrnXml::OpenFile m_bSaxParsing = TRUE Streaming parse under way"},
                [strFileName](OrnSaxParser &adapter) { adapter.ParseFile(strFileName); });
}

// ParseMemory with a handler: streams at most iSize characters of pBuffer.
inline BOOL StreamMemory(iCOrnXml &document, BOOL &bSaxParsing, OrnSaxParser &parser,
                         TCHAR *pBuffer, int iSize, COrnXmlSAXHandler *pHandler) {
  TraceScope trace(u"BOOL COrnXml::ParseMemory(...)",
                   u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = %d, int iSize = %d, "
                   u"COrnXmlSAXHandler *pHandler)",
                   AddressForTrace(pBuffer), iSize);
  return Stream(document, bSaxParsing, parser, pHandler,
                {u"COrnXml::ParseMemory pHandler = NULL",
                 u"COrnXml::ParseMemory m_bSaxParsing = TRUE Streaming parse under way"},
                [pBuffer, iSize](OrnSaxParser &adapter) { adapter.ParseMemory(pBuffer, iSize); });
}
