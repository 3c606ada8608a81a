// ornxml::Document written to memory, in any encoding libxml2 writes.
#include <libxml/encoding.h>

#include "DocumentObject.h"
#include "OrnTextConversion.h"
#include "ReadBack.h"
#include "XmlHolders.h"
#include "ornxml_document.hpp"

namespace ornxml {

namespace {

bool CanWrite(const std::string &encoding) {
  // The handler is looked up and closed right away, just to learn whether libxml2 has one for this
  // name; it is not kept for writing.
  xmlCharEncodingHandlerPtr pHandler = xmlFindCharEncodingHandler(encoding.c_str());
  if (pHandler == nullptr) return false;
  xmlCharEncCloseFunc(pHandler);
  return true;
}

}  // namespace

std::string Document::to_bytes(std::string_view encoding, bool indent) const {
  const xmlDocPtr pTree = object().Tree();
  const std::string name(encoding);
  if (!CanWrite(name)) throw UsageError("libxml2 cannot write the encoding " + name);
  // Without a root element the bytes would be no document at all.
  if (xmlDocGetRootElement(pTree) == nullptr) throw UsageError("the document has no root element");
  xmlChar *pBytes = nullptr;
  int size = 0;
  // indent becomes libxml2's format flag, either 1 or 0.
  xmlDocDumpFormatMemoryEnc(pTree, &pBytes, &size, name.c_str(), indent ? 1 : 0);
  // The holder frees libxml2's buffer on every path, including each of the throws below.
  const XmlCharHolder bytes(pBytes);
  if (!bytes || size < 0) throw UsageError("the document could not be written as " + name);
  const char *pText = reinterpret_cast<const char *>(bytes.get());
  Utf8Check utf8;
  // For UTF-8 output the whole byte string has to be valid UTF-8 and end on a complete sequence.
  if (WritesUtf8(pTree, name.c_str()) &&
      !(utf8.Add(pText, static_cast<size_t>(size)) && utf8.Complete()))
    throw UsageError("the document holds bytes that are not UTF-8: it cannot be written");
  // Only output that might not read back is parsed again, and bytes that fail to read back are
  // refused rather than returned.
  if (MayNotReadBack(pTree, name.c_str()) && !BytesReadBack(pText, static_cast<size_t>(size)))
    throw UsageError("the document cannot be written as " + name +
                     " so that it reads back (a name holds a character the encoding lacks?)");
  return std::string(pText, static_cast<size_t>(size));
}

}  // namespace ornxml
