#include "Formatting.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <memory>

#include "ExitStatus.h"
#include "Libxml2Compat.h"

namespace ornxml::tool {

namespace {

using Buffer = std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)>;

std::string Canonical(xmlDocPtr pDocument, bool bExclusive) {
  xmlChar *pBytes = nullptr;
  const int size = xmlC14NDocDumpMemory(pDocument, nullptr, bExclusive ? XML_C14N_EXCLUSIVE_1_0 : XML_C14N_1_0,
                                        nullptr, 1, &pBytes);
  std::string bytes = size >= 0 && pBytes != nullptr ? std::string(reinterpret_cast<char *>(pBytes), size) : "";
  xmlFree(pBytes);
  if (size < 0) throw CommandFailure{EXIT_CANNOT_RUN, "the document has no canonical form"};
  return bytes;
}

// The encoding written: the one asked for, or the document's own.
std::string EncodingOf(xmlDocPtr pDocument, const FormatOptions &options) {
  if (!options.encoding.empty()) return options.encoding;
  return pDocument->encoding != nullptr ? reinterpret_cast<const char *>(pDocument->encoding) : "UTF-8";
}

}  // namespace

ornxml::ReadOptions FormatReadOptions(const FormatOptions &options, bool bHuge) {
  ornxml::ReadOptions read;
  read.huge = bHuge;
  read.keep_blanks = options.bCanonical;
  return read;
}

std::string Formatted(const ornxml::Document &document, const FormatOptions &options) {
  const xmlDocPtr pDocument = document.libxml2_tree();
  if (options.bCanonical) return Canonical(pDocument, options.bExclusive);
  const std::string encoding = EncodingOf(pDocument, options);
  const std::string indent = options.bTab ? "\t" : std::string(options.bNoIndent ? 0 : options.indent, ' ');
  Buffer buffer(xmlBufferCreate(), xmlBufferFree);
  const int saveOptions = XML_SAVE_FORMAT | (options.bOmitDeclaration ? XML_SAVE_NO_DECL : 0);
  xmlSaveCtxtPtr pSave = SaveToBufferIndented(buffer.get(), encoding.c_str(), saveOptions, indent.c_str());
  if (pSave == nullptr) throw CommandFailure{EXIT_CANNOT_RUN, "--encoding " + encoding + ": libxml2 cannot write it"};
  const long written = xmlSaveDoc(pSave, pDocument);
  xmlSaveClose(pSave);
  if (written < 0) throw CommandFailure{EXIT_CANNOT_RUN, "the document cannot be written in " + encoding};
  return std::string(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())),
                     static_cast<size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace ornxml::tool
