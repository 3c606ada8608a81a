/*
 * Tests whether libxml2's output parses again by streaming it through a text reader to its end,
 * and judges from a document's declarations and encoding when that test is needed.
 */
#include "ReadBack.h"

#include <libxml/encoding.h>
#include <libxml/xmlreader.h>

#include <climits>

#include "XmlHolders.h"

namespace {

// No network access, no parser size limits, and no error or warning output, since a failure here
// is only a result.
constexpr int kReadBackOptions =
    XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

bool ReadsToTheEnd(xmlTextReaderPtr pReader) {
  if (pReader == nullptr) return false;
  const XmlTextReaderHolder reader(pReader);
  int status;
  // The reader gives 1 per node, 0 at the end and -1 on an error; only a clean end counts, and the
  // holder frees the reader.
  while ((status = xmlTextReaderRead(reader.get())) == 1) {
  }
  return status == 0;
}

}  // namespace

bool MayNotReadBack(xmlDocPtr pDocument, const char *pEncoding) {
  if (pDocument->intSubset != nullptr || pDocument->extSubset != nullptr) return true;
  if (pEncoding == nullptr) pEncoding = reinterpret_cast<const char *>(pDocument->encoding);
  if (pEncoding == nullptr) return false;
  switch (xmlParseCharEncoding(pEncoding)) {
    case XML_CHAR_ENCODING_UTF8:
    case XML_CHAR_ENCODING_UTF16LE:
    case XML_CHAR_ENCODING_UTF16BE:
      return false;
    default:
      return true;
  }
}

bool WritesUtf8(xmlDocPtr pDocument, const char *pEncoding) {
  if (pEncoding == nullptr) pEncoding = reinterpret_cast<const char *>(pDocument->encoding);
  return pEncoding == nullptr || xmlParseCharEncoding(pEncoding) == XML_CHAR_ENCODING_UTF8;
}

bool FileReadsBack(const std::string &path) {
  return ReadsToTheEnd(xmlReaderForFile(path.c_str(), nullptr, kReadBackOptions));
}

bool BytesReadBack(const char *pBytes, size_t cb) {
  if (cb > INT_MAX) return false;
  return ReadsToTheEnd(
      xmlReaderForMemory(pBytes, static_cast<int>(cb), nullptr, nullptr, kReadBackOptions));
}
