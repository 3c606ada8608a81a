// OrnSaxParser: the internal adapter that runs libxml2's event parser with a
// callback table of its own and hands each event, as wide text, to a
// COrnXmlSAXHandler (or, for the library's own users, to a receiver inside
// the library). Not meant for callers, and its functions are not exported:
// it is installed with the public headers only because COrnXml holds one by
// value, so OrnXml.h needs its declaration.
#pragma once

#include <libxml/parser.h>

#include <cstdarg>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OrnXmlSAXHandler.h"

class OrnSaxParser final {
 public:
  OrnSaxParser();
  // An idle adapter with a callback table of its own and the source's
  // handler; a parse of the source stays the source's.
  OrnSaxParser(OrnSaxParser &source);
  // A parse may be running on either side, so parse state is never assigned.
  OrnSaxParser &operator=(OrnSaxParser &source) = delete;
  virtual ~OrnSaxParser();

  // The handler that receives the events of the following parses; not owned.
  virtual void SetHandler(COrnXmlSAXHandler *pHandler);
  // Has the following parses hand attribute values with every reference
  // resolved, as a tree gives them, instead of as written. A copy of the
  // adapter starts without.
  void ResolveAttributeValues(bool bResolve);
  // Streams the file into the handler. Does nothing while a parse of this
  // adapter is under way.
  virtual void ParseFile(LPCTSTR strFileName);
  // Streams at most iSize characters of the wide text, read as UTF-8 whatever
  // its declaration names. Does nothing while a parse is under way.
  virtual void ParseMemory(TCHAR *pBuffer, int iSize);
  // libxml2's parser options (XML_PARSE_*) for the following parses, applied
  // to each parse's context; 0, as a new adapter has, keeps the context's
  // own settings. Options that change libxml2's callback table have no
  // effect, since the events go through the adapter's.
  void SetParseOptions(int iOptions);
  // Starts a parse that takes the document in pieces through PushChunk,
  // strName naming it in messages (NULL for none). Does nothing while a
  // parse is under way.
  void BeginPush(const char *strName);
  // Parses the next cbBytes bytes of the pushed document; bLast ends it.
  // The events of what the piece completes reach the handler during the
  // call. The parse ends with the last piece, a fatal error, or an
  // exception of the handler, which is raised again here once the context
  // is freed; later pieces are ignored.
  void PushChunk(const char *pBytes, int cbBytes, bool bLast);
  // True while a pushed parse is under way.
  bool Pushing() const { return m_pParserCtxt != nullptr; }

  // Each hands its event on to the handler unchanged. The class is final, so
  // that the events of the frequent kinds reach the handler in one call.
  virtual void EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID,
                          LPCTSTR strSystemID, LPCTSTR strContent);
  virtual void StartDocument();
  virtual void EndDocument();
  virtual void StartElement(LPCTSTR strElementName, AttributeList &List) {
    m_pHandler->StartElement(strElementName, List);
  }
  virtual void EndElement(LPCTSTR strElementName) { m_pHandler->EndElement(strElementName); }
  virtual void Characters(LPCTSTR strText, int iLength) { m_pHandler->Characters(strText, iLength); }
  virtual void Comment(LPCTSTR strText);
  // strMessage is the complete message; nothing further is read.
  virtual void Warning(LPCTSTR strMessage, ...);
  virtual void Error(LPCTSTR strMessage, ...);
  virtual void FatalError(LPCTSTR strMessage, ...);
  virtual void CDataBlock(LPCTSTR strText, int iLength);
  virtual void InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID);
  // Runs libxml2 over the context that ParseFile or ParseMemory made and frees
  // the context on every way out. An exception raised by the handler or by a
  // conversion stops the parse and leaves this call once the context is freed.
  virtual void Parse();

 private:
  // The receivers of events inside the library, and the one way to attach
  // them (all three defined there; callers cannot name them).
  class Utf8EventSink;
  class Utf16EventSink;
  friend class SaxSinks;

  struct TableDeleter {
    void operator()(xmlSAXHandler *pTable) const;
  };
  using SaxTable = std::unique_ptr<xmlSAXHandler, TableDeleter>;
  using MessageEvent = void (OrnSaxParser::*)(LPCTSTR, ...);
  using SinkMessage = void (Utf8EventSink::*)(std::string_view);

  static SaxTable NewSaxTable();

  // The translating functions of the callback table; each receives the parser
  // context, whose _private is the adapter.
  static void OnInternalSubset(void *pContext, const xmlChar *pName, const xmlChar *pExternalID,
                               const xmlChar *pSystemID);
  static void OnEntityDecl(void *pContext, const xmlChar *pName, int iType,
                           const xmlChar *pPublicID, const xmlChar *pSystemID, xmlChar *pContent);
  static void OnStartDocument(void *pContext);
  static void OnEndDocument(void *pContext);
  static void OnStartElement(void *pContext, const xmlChar *pName, const xmlChar **ppAttributes);
  static void OnEndElement(void *pContext, const xmlChar *pName);
  static void OnCharacters(void *pContext, const xmlChar *pData, int iBytes);
  static void OnComment(void *pContext, const xmlChar *pText);
  static void OnWarning(void *pContext, const char *pFormat, ...);
  static void OnError(void *pContext, const char *pFormat, ...);
  static void OnFatalError(void *pContext, const char *pFormat, ...);
  static void OnCDataBlock(void *pContext, const xmlChar *pData, int iBytes);
  // libxml2's lookup of a general entity, with each copy of its text counted.
  static xmlEntityPtr OnGetEntity(void *pContext, const xmlChar *pName);

  // Counts one copy of the entity's text. Past the bound on expansion it
  // reports a fatal error to the handler, stops the parse and answers false.
  bool CopyWithinBound(xmlParserCtxtPtr pParserCtxt, xmlEntityPtr pEntity);
  // CopyWithinBound for the context pContext, as the resolution of attribute
  // values calls it.
  static bool CountEntityCopy(void *pContext, xmlEntityPtr pEntity);
  // The name and value pairs of a start tag as the event hands them: the
  // parser's own, or, when values are to be resolved and one holds a
  // reference, pairs whose values are resolved (valid until the next start
  // tag). NULL when the bound on expansion stopped the parse.
  const xmlChar **AttributesToHand(xmlParserCtxtPtr pParserCtxt, const xmlChar **ppAttributes);
  // Fills m_Attributes with one record per name and value pair, in order. A
  // record that cannot be allocated is left out.
  void FillAttributes(xmlParserCtxtPtr pParserCtxt, const xmlChar **ppPairs);
  // Hands a start tag to the UTF-16 sink: the name and value pairs converted
  // into texts kept from tag to tag.
  void StartElementToUtf16Sink(xmlParserCtxtPtr pParserCtxt, const xmlChar *pName,
                               const xmlChar **ppPairs);

  // The wide form of a chunk of character data (iBytes bytes at pData),
  // NUL-terminated, valid until the next chunk.
  std::u16string_view TextOfChunk(const xmlChar *pData, int iBytes);

  // Calls deliver with the context's adapter unless there is none or the parse
  // is being stopped; an exception it raises is kept and stops the parse.
  template <typename Deliver>
  static void Translate(void *pContext, Deliver deliver);
  static void TranslateMessage(void *pContext, MessageEvent pEvent, SinkMessage pSinkEvent,
                               const char *pFormat, va_list args);

  // A name converted before in this parse: libxml2's pointer, the dictionary
  // that holds it, and its wide form.
  struct KnownName {
    const xmlChar *pName = nullptr;
    const void *pDictionary = nullptr;
    COrnString strWide;
  };
  // The wide form of an element or attribute name of the parser context whose
  // dictionary is pDictionary, valid until the next name is asked for.
  // libxml2 interns every element and attribute name in the context's
  // dictionary, which lives as long as the parse (entities parsed on the way
  // share it), so an address in one dictionary stands for one text: names are
  // kept by address and dictionary, and most are converted once per parse.
  const COrnString &WideName(xmlDictPtr pDictionary, const xmlChar *pName);
  // Converts a name into its slot, replacing the name that was there.
  const COrnString &RememberName(KnownName &known, xmlDictPtr pDictionary, const xmlChar *pName);
  // Readies the adapter and the new context m_pParserCtxt for a parse.
  void BeginParse();
  // Readies the names for a parse: the table gets its slots, and the names of
  // the parse before are forgotten, since its dictionary may have had the
  // address of this one's.
  void ForgetNames();

  SaxTable m_pSaxTable;
  xmlParserCtxtPtr m_pParserCtxt;
  COrnXmlSAXHandler *m_pHandler;
  Utf8EventSink *m_pUtf8Sink = nullptr;
  Utf16EventSink *m_pUtf16Sink = nullptr;
  bool m_bSinks = false;  // either is set: the frequent events test one flag
  int m_iParseOptions = 0;
  // What stopped the parse under way, raised again once its context is freed.
  std::exception_ptr m_pStopReason;
  // The bytes of entity text that the parse under way has copied, and whether
  // it was stopped for copying too many.
  size_t m_cbEntityCopies = 0;
  bool m_bExpansionRefused = false;
  // Either of the two above: no event reaches the handler any more.
  bool m_bStopped = false;
  // Reused for the texts of the frequent events, so that they allocate nothing
  // once it has grown; one per adapter, as a handler may parse on another object.
  // A short text goes to the room beside it.
  std::u16string m_strScratch;
  char16_t m_ShortText[17];
  // The names converted so far, at most one per slot chosen by address, and
  // how many conversions have replaced a slot's name.
  std::vector<KnownName> m_Names;
  unsigned int m_cNamesConverted = 0;
  // The list every StartElement is handed; emptied (not freed) after each.
  AttributeList m_Attributes;
  // Whether attribute values are handed resolved, and the resolved values and
  // pairs of the last start tag that needed them, reused from tag to tag.
  bool m_bResolveValues = false;
  std::vector<std::string> m_ResolvedValues;
  std::vector<const xmlChar *> m_ResolvedAttributes;
  // For the UTF-16 sink: the converted value of each attribute of the last
  // start tag, with room for a copy of its name (two texts an attribute,
  // reused from tag to tag), and the views it is handed.
  std::vector<std::u16string> m_Utf16Texts;
  std::vector<std::pair<std::u16string_view, std::u16string_view>> m_Utf16Attributes;
};
