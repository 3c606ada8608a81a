// The streaming operations of the document object: a file or a wide text is
// parsed into a caller's handler without building a tree.
#include <cstdint>

#include "OrnXml.h"
#include "Trace.h"

COrnXmlSAXHandler::~COrnXmlSAXHandler() = default;

namespace {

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
BOOL Stream(iCOrnXml &document, BOOL &bSaxParsing, OrnSaxParser &parser,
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
int AddressForTrace(const void *pAddress) {
  return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pAddress)));
}

}  // namespace

BOOL COrnXml::OpenFile(LPCTSTR strFileName, COrnXmlSAXHandler *pHandler) {
  TraceScope trace(
      u"BOOL COrnXml::OpenFile(...)",
      u"BOOL COrnXml::OpenFile(LPCTSTR strFileName = %s, COrnXmlSAXHandler *pHandler)",
      strFileName);
  return Stream(*this, m_bSaxParsing, m_SaxParser, pHandler,
                {u"COrnXml::OpenFile pHandler = NULL",
                 u"COrnXml::OpenFile m_bSaxParsing = TRUE Streaming parse under way"},
                [strFileName](OrnSaxParser &parser) { parser.ParseFile(strFileName); });
}

BOOL COrnXml::ParseMemory(TCHAR *pBuffer, int iSize, COrnXmlSAXHandler *pHandler) {
  TraceScope trace(u"BOOL COrnXml::ParseMemory(...)",
                   u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = %d, int iSize = %d, "
                   u"COrnXmlSAXHandler *pHandler)",
                   AddressForTrace(pBuffer), iSize);
  return Stream(*this, m_bSaxParsing, m_SaxParser, pHandler,
                {u"COrnXml::ParseMemory pHandler = NULL",
                 u"COrnXml::ParseMemory m_bSaxParsing = TRUE Streaming parse under way"},
                [pBuffer, iSize](OrnSaxParser &parser) { parser.ParseMemory(pBuffer, iSize); });
}
