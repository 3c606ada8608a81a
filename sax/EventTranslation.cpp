// The callback table of the adapter and the functions in it: each turns one
// libxml2 event into wide text and hands it to the adapter, which forwards it
// to the handler, or hands libxml2's UTF-8 as it stands to a UTF-8 sink.
#include <libxml/SAX2.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "AttributeValues.h"
#include "EntityExpansion.h"
#include "Libxml2Compat.h"
#include "OrnSaxParser.h"
#include "OrnTextConversion.h"
#include "OrnXml.h"
#include "RecordStorage.h"
#include "Utf16EventSink.h"
#include "Utf8EventSink.h"
#include "Utf8Text.h"

namespace {

std::string_view Utf8View(const xmlChar *pText) {
  return pText == nullptr ? std::string_view()
                          : std::string_view(reinterpret_cast<const char *>(pText));
}

std::string_view Utf8View(const xmlChar *pData, int iBytes) {
  if (pData == nullptr || iBytes <= 0) return std::string_view();
  return std::string_view(reinterpret_cast<const char *>(pData), static_cast<size_t>(iBytes));
}

COrnString WideText(const xmlChar *pText) {
  COrnString strText;
  XmlTextToString(pText, strText);
  return strText;
}

// A chunk of character data is counted, not NUL-terminated.
COrnString WideChunk(const xmlChar *pData, int iBytes) {
  if (pData == nullptr || iBytes <= 0) return COrnString();
  return COrnString(Utf8ToWide(reinterpret_cast<const char *>(pData), static_cast<size_t>(iBytes)));
}

int LengthOf(const COrnString &strText) { return static_cast<int>(strText.GetLength()); }

// The message with its arguments filled in, however long it grows.
__attribute__((format(printf, 1, 0))) std::string FormattedMessage(const char *pFormat,
                                                                    va_list args) {
  if (pFormat == nullptr) return std::string();
  va_list measure;
  va_copy(measure, args);
  const int iLength = vsnprintf(nullptr, 0, pFormat, measure);
  va_end(measure);
  if (iLength <= 0) return std::string();
  std::string strMessage(static_cast<size_t>(iLength) + 1, '\0');
  vsnprintf(strMessage.data(), strMessage.size(), pFormat, args);
  strMessage.resize(static_cast<size_t>(iLength));
  return strMessage;
}

// libxml2 looks entities up in the context's document, which a streaming
// parse does not build. The declarations are kept in a document of the
// context's own, freed with it and never shown to the handler, so that
// references to parameter and external entities resolve; an external entity
// is never loaded, as libxml2 loads none unless asked to substitute.
void KeepDeclaration(xmlParserCtxtPtr pParserCtxt, const xmlChar *pName, int iType,
                     const xmlChar *pPublicID, const xmlChar *pSystemID, xmlChar *pContent) {
  if (pParserCtxt == nullptr) return;
  if (pParserCtxt->myDoc == nullptr) {
    pParserCtxt->myDoc = xmlNewDoc(BAD_CAST "1.0");
    if (pParserCtxt->myDoc == nullptr) return;
    pParserCtxt->myDoc->properties = XML_DOC_INTERNAL;
  }
  if (pParserCtxt->myDoc->intSubset == nullptr &&
      xmlCreateIntSubset(pParserCtxt->myDoc, BAD_CAST "declarations", nullptr, nullptr) == nullptr)
    return;
  xmlSAX2EntityDecl(pParserCtxt, pName, iType, pPublicID, pSystemID, pContent);
}

// The bytes of the document read so far.
size_t ConsumedBytes(xmlParserCtxtPtr pParserCtxt) {
  const xmlParserInputPtr pInput = pParserCtxt->input;
  return pInput == nullptr ? 0 : pInput->consumed + static_cast<size_t>(pInput->cur - pInput->base);
}
// Where the last reference was found and whether it stood in an attribute
// value, so that a run of references is scanned once, not once each.
struct ReferencePlace {
  xmlParserInputPtr pInput = nullptr;
  size_t cbOffset = 0;
  bool bInAttribute = false;
};
thread_local ReferencePlace t_LastReference;

// True when the reference just read stands in an attribute value: going
// back from it, an opening '<' comes before any '>', as only an unfinished
// start tag has it (content holds no '<' that a '>' does not follow). Where
// the text that would tell is gone from the buffer the answer is "content",
// which counts the copy.
bool ReferenceInAttributeValue(xmlParserCtxtPtr pParserCtxt) {
  const xmlParserInputPtr pInput = pParserCtxt->input;
  if (pInput == nullptr || pInput->base == nullptr || pInput->cur == nullptr) return false;
  const size_t cbOffset = ConsumedBytes(pParserCtxt);
  ReferencePlace &last = t_LastReference;
  const bool bKnownStart = last.pInput == pInput && last.cbOffset <= cbOffset &&
                           last.cbOffset >= pInput->consumed;
  const xmlChar *pStop = bKnownStart ? pInput->base + (last.cbOffset - pInput->consumed) : pInput->base;
  bool bInAttribute = bKnownStart && last.bInAttribute;
  for (const xmlChar *p = pInput->cur; p > pStop;) {
    --p;
    if (*p == '>' || *p == '<') {
      bInAttribute = *p == '<';
      break;
    }
  }
  last = ReferencePlace{pInput, cbOffset, bInAttribute};
  return bInAttribute;
}

// Empties the reused list when an event is done, however it ends.
class ListEmptier {
 public:
  explicit ListEmptier(AttributeList &List) : m_List(List) {}
  ListEmptier(const ListEmptier &) = delete;
  ListEmptier &operator=(const ListEmptier &) = delete;
  ~ListEmptier() { m_List.RemoveAll(); }

 private:
  AttributeList &m_List;
};

constexpr size_t kNameSlots = 256;

const COrnString kNoName;

std::u16string_view ViewOf(const COrnString &strText) {
  return std::u16string_view(strText, strText.GetLength());
}

// The slot of a name's address: the high bits of a multiplicative hash.
size_t NameSlot(const xmlChar *pName) {
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(pName) * 0x9E3779B97F4A7C15ull) >> 56);
}
static_assert(kNameSlots == 256, "NameSlot gives eight bits");

// Out of line, so that the handler's path of an end tag saves no registers
// for the UTF-8 sink's.
template <typename Sink>
__attribute__((noinline)) void EndElementToUtf8(Sink &sink, const xmlChar *pName) {
  sink.EndElement(Utf8View(pName));
}

// A record named strName with an empty value, in storage the thread kept
// when it has some; NULL when memory is exhausted. Taking inline spares a
// start tag's records a call each.
_attr *NewAttributeRecord(KeptAttributes &kept, const COrnString &strName) {
  void *pStorage = kept.Take(sizeof(_attr));
  if (pStorage == nullptr) return new (std::nothrow) _attr{strName, {}};
  try {
    return ::new (pStorage) _attr{strName, {}};
  } catch (...) {
    _attr::operator delete(pStorage, sizeof(_attr));
    throw;
  }
}

}  // namespace

OrnSaxParser::SaxTable OrnSaxParser::NewSaxTable() {
  SaxTable pTable(new xmlSAXHandler());
  pTable->initialized = 0;
  pTable->internalSubset = OnInternalSubset;
  pTable->entityDecl = OnEntityDecl;
  pTable->startDocument = OnStartDocument;
  pTable->endDocument = OnEndDocument;
  pTable->startElement = OnStartElement;
  pTable->endElement = OnEndElement;
  pTable->characters = OnCharacters;
  // libxml2 tells ignorable blanks apart only while it builds a tree, which
  // a stream has not, so every text reaches characters all the same; the same
  // entry here spares it the test of each blank text.
  pTable->ignorableWhitespace = OnCharacters;
  pTable->comment = OnComment;
  pTable->warning = OnWarning;
  pTable->error = OnError;
  pTable->fatalError = OnFatalError;
  pTable->cdataBlock = OnCDataBlock;
  pTable->getEntity = OnGetEntity;
  pTable->getParameterEntity = xmlSAX2GetParameterEntity;
  return pTable;
}

template <typename Deliver>
void OrnSaxParser::Translate(void *pContext, Deliver deliver) {
  xmlParserCtxtPtr pParserCtxt = static_cast<xmlParserCtxtPtr>(pContext);
  if (pParserCtxt == nullptr) return;
  OrnSaxParser *pParser = static_cast<OrnSaxParser *>(pParserCtxt->_private);
  if (pParser == nullptr || pParser->m_bStopped) return;
  try {
    deliver(*pParser);
  } catch (...) {
    pParser->m_pStopReason = std::current_exception();
    pParser->m_bStopped = true;
    xmlStopParser(pParserCtxt);
  }
}

void OrnSaxParser::OnInternalSubset(void *pContext, const xmlChar *pName,
                                    const xmlChar *pExternalID, const xmlChar *pSystemID) {
  Translate(pContext, [&](OrnSaxParser &parser) {
    if (parser.m_pUtf8Sink != nullptr) return;
    const COrnString strName = WideText(pName);
    const COrnString strExternalID = WideText(pExternalID);
    const COrnString strSystemID = WideText(pSystemID);
    parser.InternalSubset(strName, strExternalID, strSystemID);
  });
}

void OrnSaxParser::OnEntityDecl(void *pContext, const xmlChar *pName, int iType,
                                const xmlChar *pPublicID, const xmlChar *pSystemID,
                                xmlChar *pContent) {
  KeepDeclaration(static_cast<xmlParserCtxtPtr>(pContext), pName, iType, pPublicID, pSystemID,
                  pContent);
  Translate(pContext, [&](OrnSaxParser &parser) {
    if (parser.m_pUtf8Sink != nullptr) return;
    const COrnString strName = WideText(pName);
    const COrnString strPublicID = WideText(pPublicID);
    const COrnString strSystemID = WideText(pSystemID);
    const COrnString strContent = WideText(pContent);
    parser.EntityDecl(strName, iType, strPublicID, strSystemID, strContent);
  });
}

// Only references in content are counted here: a reference in an attribute
// value is counted when the value is resolved for a handler, and a reference
// within the declarations copies nothing yet.
xmlEntityPtr OrnSaxParser::OnGetEntity(void *pContext, const xmlChar *pName) {
  xmlParserCtxtPtr pParserCtxt = static_cast<xmlParserCtxtPtr>(pContext);
  if (pParserCtxt == nullptr) return nullptr;
  const xmlEntityPtr pEntity = xmlSAX2GetEntity(pParserCtxt, pName);
  OrnSaxParser *pParser = static_cast<OrnSaxParser *>(pParserCtxt->_private);
  if (pEntity == nullptr || pParser == nullptr || pParserCtxt->inSubset != 0 ||
      ReferenceInAttributeValue(pParserCtxt))
    return pEntity;
  return pParser->CopyWithinBound(pParserCtxt, pEntity) ? pEntity : nullptr;
}

bool OrnSaxParser::CountEntityCopy(void *pContext, xmlEntityPtr pEntity) {
  const auto pParserCtxt = static_cast<xmlParserCtxtPtr>(pContext);
  return static_cast<OrnSaxParser *>(pParserCtxt->_private)->CopyWithinBound(pParserCtxt, pEntity);
}

// Nearly every value holds no reference and goes as libxml2 read it. With
// entity substitution libxml2 has resolved the values itself, and an "&" in
// them stands for itself.
const xmlChar **OrnSaxParser::AttributesToHand(xmlParserCtxtPtr pParserCtxt,
                                               const xmlChar **ppAttributes) {
  if (!m_bResolveValues || ppAttributes == nullptr || SubstitutesEntities(pParserCtxt))
    return ppAttributes;
  size_t count = 0;
  bool bReference = false;
  for (; ppAttributes[count] != nullptr; count += 2)
    bReference = bReference || std::strchr(reinterpret_cast<const char *>(ppAttributes[count + 1]),
                                           '&') != nullptr;
  if (!bReference) return ppAttributes;
  m_ResolvedValues.resize(count / 2);
  m_ResolvedAttributes.assign(ppAttributes, ppAttributes + count + 1);
  for (size_t i = 0; i < count; i += 2) {
    std::string &strValue = m_ResolvedValues[i / 2];
    strValue.clear();
    if (!AppendResolvedValue(ppAttributes[i + 1], pParserCtxt->myDoc, strValue, CountEntityCopy,
                             pParserCtxt))
      return nullptr;
    m_ResolvedAttributes[i + 1] = reinterpret_cast<const xmlChar *>(strValue.c_str());
  }
  return m_ResolvedAttributes.data();
}

// A copy costs the entity's length and five bytes, as libxml2 counts it.
// libxml2 parses the text of an entity in a context of its own, so the
// document's size is read from the adapter's context, and both are stopped.
bool OrnSaxParser::CopyWithinBound(xmlParserCtxtPtr pParserCtxt, xmlEntityPtr pEntity) {
  if (m_bExpansionRefused) return false;
  if ((m_pParserCtxt->options & XML_PARSE_HUGE) != 0) return true;  // lifted, as libxml2's is
  m_cbEntityCopies += static_cast<size_t>(pEntity->length > 0 ? pEntity->length : 0) + 5;
  if (!ExceedsExpansionBound(m_cbEntityCopies, ConsumedBytes(m_pParserCtxt))) return true;
  Translate(pParserCtxt, [](OrnSaxParser &parser) {
    if (parser.m_pUtf8Sink != nullptr)
      return parser.m_pUtf8Sink->FatalError("Detected an entity reference loop\n");
    parser.FatalError(u"Detected an entity reference loop\n");
  });
  m_bExpansionRefused = true;
  m_bStopped = true;
  xmlStopParser(pParserCtxt);
  if (pParserCtxt != m_pParserCtxt) xmlStopParser(m_pParserCtxt);
  return false;
}

void OrnSaxParser::OnStartDocument(void *pContext) {
  Translate(pContext, [](OrnSaxParser &parser) {
    if (parser.m_pUtf8Sink != nullptr) return parser.m_pUtf8Sink->StartDocument();
    parser.StartDocument();
  });
}

void OrnSaxParser::OnEndDocument(void *pContext) {
  Translate(pContext, [](OrnSaxParser &parser) {
    if (parser.m_pUtf8Sink != nullptr) return parser.m_pUtf8Sink->EndDocument();
    parser.EndDocument();
  });
}

void OrnSaxParser::ForgetNames() {
  m_Names.resize(kNameSlots);
  for (KnownName &known : m_Names) known.pName = nullptr;
}

// Most names are known: that test is inlined into the events, the
// conversion is not.
__attribute__((always_inline)) inline const COrnString &OrnSaxParser::WideName(
    xmlDictPtr pDictionary, const xmlChar *pName) {
  if (pName == nullptr) return kNoName;
  KnownName &known = m_Names[NameSlot(pName)];
  if (known.pName == pName && known.pDictionary == pDictionary) return known.strWide;
  return RememberName(known, pDictionary, pName);
}

const COrnString &OrnSaxParser::RememberName(KnownName &known, xmlDictPtr pDictionary,
                                             const xmlChar *pName) {
  ++m_cNamesConverted;
  known.pName = pName;
  known.pDictionary = pDictionary;
  XmlTextToString(pName, known.strWide);
  return known.strWide;
}

// Each record's name is copied from the parse's converted names and its value
// converted in place. The handler owns the records once it is called; an
// exception before that frees them here.
void OrnSaxParser::FillAttributes(xmlParserCtxtPtr pParserCtxt, const xmlChar **ppPairs) {
  AttributeList &List = m_Attributes;
  KeptAttributes &kept = ThreadKeptAttributes();
  const xmlDictPtr pDictionary = pParserCtxt->dict;
  try {
    for (size_t i = 0; ppPairs != nullptr && ppPairs[i] != nullptr; i += 2) {
      std::unique_ptr<_attr> pRecord(NewAttributeRecord(kept, WideName(pDictionary, ppPairs[i])));
      if (pRecord == nullptr) continue;
      XmlTextToString(ppPairs[i + 1], pRecord->strValue);
      List.Add(pRecord.get());
      pRecord.release();
    }
  } catch (...) {
    for (unsigned int i = 0; i < List.Size(); ++i) delete List.GetAt(i);
    throw;
  }
}

// The records pass to the handler with the call; the list is emptied after
// it for the next start tag.
void OrnSaxParser::OnStartElement(void *pContext, const xmlChar *pName,
                                  const xmlChar **ppAttributes) {
  Translate(pContext, [&](OrnSaxParser &parser) {
    const auto pParserCtxt = static_cast<xmlParserCtxtPtr>(pContext);
    const xmlChar **ppPairs = parser.AttributesToHand(pParserCtxt, ppAttributes);
    if (ppPairs == nullptr && ppAttributes != nullptr) return;  // stopped by the bound
    if (parser.m_bSinks) {
      if (parser.m_pUtf8Sink != nullptr)
        return parser.m_pUtf8Sink->StartElement(Utf8View(pName),
                                                reinterpret_cast<const char *const *>(ppPairs));
      return parser.StartElementToUtf16Sink(pParserCtxt, pName, ppPairs);
    }
    ListEmptier emptier(parser.m_Attributes);
    parser.FillAttributes(pParserCtxt, ppPairs);
    // Asked for after the attribute names, which may take its slot.
    parser.StartElement(parser.WideName(pParserCtxt->dict, pName), parser.m_Attributes);
  });
}

// The names are the ones the handler's records would get, and each value is
// converted as a record's is; the values keep their room from tag to tag. A
// name is handed as a view of its converted form, unless a name converted for
// this tag may have taken the slot of one before it: then the names are
// copied.
void OrnSaxParser::StartElementToUtf16Sink(xmlParserCtxtPtr pParserCtxt, const xmlChar *pName,
                                           const xmlChar **ppPairs) {
  size_t cTexts = 0;
  while (ppPairs != nullptr && ppPairs[cTexts] != nullptr) cTexts += 2;
  if (m_Utf16Texts.size() < cTexts) m_Utf16Texts.resize(cTexts);
  m_Utf16Attributes.resize(cTexts / 2);
  const unsigned int cConvertedBefore = m_cNamesConverted;
  for (size_t i = 0; i < cTexts; i += 2) {
    const char *pValue = reinterpret_cast<const char *>(ppPairs[i + 1]);
    const size_t cchValue =
        Utf8ToWideScratch(pValue, pValue == nullptr ? 0 : strlen(pValue), m_Utf16Texts[i + 1]);
    m_Utf16Attributes[i / 2] = {ViewOf(WideName(pParserCtxt->dict, ppPairs[i])),
                                std::u16string_view(m_Utf16Texts[i + 1].data(), cchValue)};
  }
  // Asked for after the attribute names, which may take its slot.
  std::u16string_view name = ViewOf(WideName(pParserCtxt->dict, pName));
  if (m_cNamesConverted != cConvertedBefore) {
    for (size_t i = 0; i < cTexts; i += 2) {
      std::u16string &strName = m_Utf16Texts[i];
      const COrnString &strKnownName = WideName(pParserCtxt->dict, ppPairs[i]);
      strName.assign(strKnownName, strKnownName.GetLength());
      m_Utf16Attributes[i / 2].first = strName;
    }
    name = ViewOf(WideName(pParserCtxt->dict, pName));
  }
  m_pUtf16Sink->StartElement(name, m_Utf16Attributes);
}

void OrnSaxParser::OnEndElement(void *pContext, const xmlChar *pName) {
  Translate(pContext, [&](OrnSaxParser &parser) {
    const xmlDictPtr pDictionary = static_cast<xmlParserCtxtPtr>(pContext)->dict;
    if (parser.m_bSinks) {
      if (parser.m_pUtf8Sink != nullptr) return EndElementToUtf8(*parser.m_pUtf8Sink, pName);
      return parser.m_pUtf16Sink->EndElement(ViewOf(parser.WideName(pDictionary, pName)));
    }
    parser.EndElement(parser.WideName(pDictionary, pName));
  });
}

// Most texts between tags are short ASCII: they widen into room of their
// own, which needs no test of its size.
inline std::u16string_view OrnSaxParser::TextOfChunk(const xmlChar *pData, int iBytes) {
  static_assert(sizeof m_ShortText == (kShortAscii + 1) * sizeof(TCHAR), "room for a short text");
  const char *pBytes = reinterpret_cast<const char *>(pData);
  const size_t cbBytes = iBytes > 0 ? static_cast<size_t>(iBytes) : 0;
  if (cbBytes <= kShortAscii && WidenShortAscii(pBytes, cbBytes, m_ShortText)) {
    m_ShortText[cbBytes] = 0;
    return std::u16string_view(m_ShortText, cbBytes);
  }
  // Converted first: the conversion may move the scratch text.
  const size_t cchText = Utf8ToWideScratchAny(pBytes, cbBytes, m_strScratch);
  return std::u16string_view(m_strScratch.data(), cchText);
}

// The sinks' path and the handler's each convert the text themselves, so
// that the handler's tests the sinks' flag once.
void OrnSaxParser::OnCharacters(void *pContext, const xmlChar *pData, int iBytes) {
  Translate(pContext, [&](OrnSaxParser &parser) {
    if (parser.m_bSinks) {
      if (parser.m_pUtf8Sink != nullptr)
        return parser.m_pUtf8Sink->Characters(Utf8View(pData, iBytes));
      return parser.m_pUtf16Sink->Characters(parser.TextOfChunk(pData, iBytes));
    }
    const std::u16string_view text = parser.TextOfChunk(pData, iBytes);
    parser.Characters(text.data(), static_cast<int>(text.size()));
  });
}

void OrnSaxParser::OnComment(void *pContext, const xmlChar *pText) {
  Translate(pContext, [&](OrnSaxParser &parser) {
    if (parser.m_pUtf8Sink != nullptr) return parser.m_pUtf8Sink->Comment(Utf8View(pText));
    parser.Comment(WideText(pText));
  });
}

void OrnSaxParser::OnCDataBlock(void *pContext, const xmlChar *pData, int iBytes) {
  Translate(pContext, [&](OrnSaxParser &parser) {
    if (parser.m_pUtf8Sink != nullptr)
      return parser.m_pUtf8Sink->CDataBlock(Utf8View(pData, iBytes));
    const COrnString strText = WideChunk(pData, iBytes);
    parser.CDataBlock(strText, LengthOf(strText));
  });
}

void OrnSaxParser::TranslateMessage(void *pContext, MessageEvent pEvent, SinkMessage pSinkEvent,
                                    const char *pFormat, va_list args) {
  Translate(pContext, [&](OrnSaxParser &parser) {
    const std::string strMessage = FormattedMessage(pFormat, args);
    if (parser.m_pUtf8Sink != nullptr) return (parser.m_pUtf8Sink->*pSinkEvent)(strMessage);
    const COrnString strText = WideText(reinterpret_cast<const xmlChar *>(strMessage.c_str()));
    (parser.*pEvent)(static_cast<LPCTSTR>(strText));
  });
}

void OrnSaxParser::OnWarning(void *pContext, const char *pFormat, ...) {
  va_list args;
  va_start(args, pFormat);
  TranslateMessage(pContext, &OrnSaxParser::Warning, &Utf8EventSink::Warning, pFormat, args);
  va_end(args);
}

void OrnSaxParser::OnError(void *pContext, const char *pFormat, ...) {
  va_list args;
  va_start(args, pFormat);
  TranslateMessage(pContext, &OrnSaxParser::Error, &Utf8EventSink::Error, pFormat, args);
  va_end(args);
}

void OrnSaxParser::OnFatalError(void *pContext, const char *pFormat, ...) {
  va_list args;
  va_start(args, pFormat);
  TranslateMessage(pContext, &OrnSaxParser::FatalError, &Utf8EventSink::FatalError, pFormat, args);
  va_end(args);
}
