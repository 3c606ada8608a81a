// Reading a document into the pugixml object: OpenFile, ParseMemory and
// CreateXMLFile, with the libxml2 engine's texts.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "Libxml2Compat.h"
#include "LibxmlHandover.h"
#include "LoadingTrace.h"
#include "PugiXml.h"

namespace {

// Whitespace-only text is kept, as libxml2 keeps it, and so are comments,
// processing instructions and the document type declaration, which a save
// writes again.
constexpr unsigned int kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata |
                                       pugi::parse_comments | pugi::parse_pi |
                                       pugi::parse_doctype;

// A block from pugixml's allocator, which the document takes over when it
// reads the block in place.
struct PugiFree {
  void operator()(char *p) const { pugi::get_memory_deallocation_function()(p); }
};
using PugiBlock = std::unique_ptr<char, PugiFree>;

PugiBlock NewPugiBlock(size_t cb) {
  return PugiBlock(static_cast<char *>(pugi::get_memory_allocation_function()(cb)));
}

// The file's bytes in one block, sized by the file and grown if it grows
// meanwhile; false when it cannot be read.
bool ReadBytes(const char *pFileName, PugiBlock &block, size_t &cbRead) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(pFileName, "rb"),
                                                             std::fclose);
  if (!file) return false;
  struct stat info {};
  size_t cbCapacity = fstat(fileno(file.get()), &info) == 0 && info.st_size > 0
                          ? static_cast<size_t>(info.st_size) + 1
                          : 65536;
  block = NewPugiBlock(cbCapacity);
  cbRead = 0;
  while (block != nullptr) {
    if (cbRead == cbCapacity) {
      PugiBlock larger = NewPugiBlock(2 * cbCapacity);
      if (larger) std::memcpy(larger.get(), block.get(), cbRead);
      block = std::move(larger);
      cbCapacity *= 2;
      continue;
    }
    const size_t cb = std::fread(block.get() + cbRead, 1, cbCapacity - cbRead, file.get());
    if (cb == 0) break;
    cbRead += cb;
  }
  return block != nullptr && std::ferror(file.get()) == 0;
}

// Expanding references and turning carriage returns into line ends cost
// pugixml time even in a text without any: they are asked for only where the
// survey found some.
unsigned int ParseOptionsFor(const TextSurvey &survey) {
  unsigned int uOptions = kParseOptions;
  if (!survey.bReferences) uOptions &= ~pugi::parse_escapes;
  if (!survey.bCarriageReturns) uOptions &= ~pugi::parse_eol;
  return uOptions;
}

// pugixml reads text and further elements beside the root, which XML
// forbids and libxml2 refuses.
bool HasOneRootElement(const pugi::xml_document &document) {
  int cElements = 0;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element) ++cElements;
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return false;
  }
  return cElements == 1;
}

}  // namespace

BOOL COrnPugiXml::Hold(const char *pText, size_t cbText, const std::string &strEncoding,
                       int iStandalone, LPCTSTR strName) {
  m_Document.reset();
  return Accept(m_Document.load_buffer(pText, cbText, kParseOptions, pugi::encoding_utf8), cbText,
                strEncoding, iStandalone, strName);
}

BOOL COrnPugiXml::Accept(const pugi::xml_parse_result &result, size_t cbText,
                         const std::string &strEncoding, int iStandalone, LPCTSTR strName) {
  m_bOpen = result && HasOneRootElement(m_Document) ? TRUE : FALSE;
  if (!m_bOpen) {
    m_Document.reset();
    return FALSE;
  }
  m_strDocumentName = strName;
  m_cbTextHint = cbText;
  m_strEncoding = strEncoding;
  m_iStandalone = iStandalone;
  return TRUE;
}

BOOL COrnPugiXml::HoldLibxml2Document(xmlDocPtr pDocument, LPCTSTR strName) {
  const XmlDocHolder held(pDocument);
  if (!held) return FALSE;
  const std::string text = ExpandedUtf8Text(held.get());
  if (!Hold(text.data(), text.size(), EncodingOf(held.get()), held->standalone, strName))
    return FALSE;
  m_Entities = InternalEntitiesOf(held.get());
  return TRUE;
}

// A file pugixml reads alone is read in place from the block that holds it,
// which the document takes over: no copy of the bytes is made. One with a
// document type declaration that only pugixml found is read by libxml2
// after all.
BOOL COrnPugiXml::ReadFile(LPCTSTR strFilename) {
  const Utf8Text fileName(strFilename);
  PugiBlock block;
  size_t cbBytes = 0;
  if (ReadBytes(fileName.Chars(), block, cbBytes)) {
    const std::string_view bytes(block.get(), cbBytes);
    const TextSurvey survey = SurveyText(bytes);
    if (survey.bPugixmlReadsAlone) {
      const std::string prolog(bytes.substr(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0, 200));
      m_Document.reset();
      const pugi::xml_parse_result result = m_Document.load_buffer_inplace_own(
          block.release(), cbBytes, ParseOptionsFor(survey), pugi::encoding_utf8);
      if (!result || !HasDocumentType())
        return Accept(result, cbBytes, DeclaredEncoding(prolog), DeclaredStandalone(prolog),
                      strFilename);
      m_Document.reset();
    }
  }
  return HoldLibxml2Document(ReadDocumentFile(fileName.Chars()), strFilename);
}

BOOL COrnPugiXml::ReadText(const Utf8Text &text, TCHAR *pBuffer, int iSize) {
  if (text.Length() == 0) return FALSE;
  const TextSurvey survey = SurveyText(text.Text());
  if (survey.bPugixmlReadsAlone) {
    // The text is UTF-8 whatever its declaration names; the declared
    // encoding is kept for saving and must be one libxml2 can write.
    const std::string declared = DeclaredEncoding(text.Text());
    if (!declared.empty() && !IsKnownEncoding(declared.c_str())) return FALSE;
    const size_t cbText = static_cast<size_t>(text.Length());
    m_Document.reset();
    const pugi::xml_parse_result result = m_Document.load_buffer(
        text.Chars(), cbText, ParseOptionsFor(survey), pugi::encoding_utf8);
    if (!result || !HasDocumentType())
      return Accept(result, cbText, declared, DeclaredStandalone(text.Text()), u"");
    m_Document.reset();
  }
  return HoldLibxml2Document(ReadDocumentBuffer(pBuffer, iSize, ProcessDefaultParseOptions()),
                             u"");
}

BOOL COrnPugiXml::OpenFile(LPCTSTR strFilename) {
  return TracedOpenFile(strFilename, [&] {
    if (m_bOpen) Close();
    return ReadFile(strFilename);
  });
}

BOOL COrnPugiXml::OpenFile(LPCTSTR strFilename, LPCTSTR strEncoding, int iOptions) {
  return TracedOpenFileWithOptions(
      strFilename, strEncoding, iOptions,
      [&] {
        Close();
        const Utf8Text encoding(strEncoding);
        return HoldLibxml2Document(
            ReadDocumentFile(Utf8Text(strFilename).Chars(),
                             strEncoding != nullptr ? encoding.Chars() : nullptr, iOptions),
            strFilename);
      },
      m_strDocumentName);
}

BOOL COrnPugiXml::ParseMemory(TCHAR *pBuffer, int iSize) {
  return TracedParseMemory(pBuffer, iSize, [&] {
    Close();
    return ReadText(Utf8Text::FromDocumentBuffer(pBuffer, iSize), pBuffer, iSize);
  });
}

BOOL COrnPugiXml::CreateXMLFile(LPCTSTR strFilename, DWORD dwFileAttributes, LPCTSTR strRoot) {
  return CreateThroughInterface(*this, strFilename, dwFileAttributes, strRoot);
}
