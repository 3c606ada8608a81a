#include "Formatting.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <unistd.h>

#include <cerrno>
#include <new>

#include "ExitStatus.h"
#include "Libxml2Compat.h"

namespace ornxml::tool {

namespace {

// Where libxml2's output goes: every byte to a descriptor, keeping the
// reason of a write that failed.
struct DescriptorSink {
  int fd;
  int error = 0;

  static int Write(void *pContext, const char *pBytes, int cbBytes) {
    auto &sink = *static_cast<DescriptorSink *>(pContext);
    for (int done = 0; done < cbBytes;) {
      const ssize_t n = write(sink.fd, pBytes + done, static_cast<size_t>(cbBytes - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        sink.error = n < 0 ? errno : EIO;
        return -1;
      }
      done += static_cast<int>(n);
    }
    return cbBytes;
  }
};

// The result of a write through sink: false, with errno set, when a write
// failed; throws CommandFailure with failure when libxml2 failed otherwise.
bool Written(long result, const DescriptorSink &sink, const std::string &failure) {
  if (sink.error != 0) {
    errno = sink.error;
    return false;
  }
  if (result < 0) throw CommandFailure{EXIT_CANNOT_RUN, failure};
  return true;
}

bool WriteCanonical(xmlDocPtr pDocument, bool bExclusive, int fd) {
  DescriptorSink sink{fd};
  xmlOutputBufferPtr pOutput = xmlOutputBufferCreateIO(DescriptorSink::Write, nullptr, &sink, nullptr);
  if (pOutput == nullptr) throw std::bad_alloc();
  const int written = xmlC14NDocSaveTo(pDocument, nullptr, bExclusive ? XML_C14N_EXCLUSIVE_1_0 : XML_C14N_1_0,
                                       nullptr, 1, pOutput);
  const int closed = xmlOutputBufferClose(pOutput);
  return Written(written < 0 ? written : closed, sink, "the document has no canonical form");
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
  // The tree is only written: short texts may live inside their nodes.
  read.libxml2_options = XML_PARSE_COMPACT;
  return read;
}

bool WriteFormatted(const ornxml::Document &document, const FormatOptions &options, int fd) {
  const xmlDocPtr pDocument = document.libxml2_tree();
  if (options.bCanonical) return WriteCanonical(pDocument, options.bExclusive, fd);
  const std::string encoding = EncodingOf(pDocument, options);
  const std::string indent = options.bTab ? "\t" : std::string(options.bNoIndent ? 0 : options.indent, ' ');
  DescriptorSink sink{fd};
  const int saveOptions = XML_SAVE_FORMAT | (options.bOmitDeclaration ? XML_SAVE_NO_DECL : 0);
  xmlSaveCtxtPtr pSave =
      SaveToIOIndented(DescriptorSink::Write, nullptr, &sink, encoding.c_str(), saveOptions, indent.c_str());
  if (pSave == nullptr) throw CommandFailure{EXIT_CANNOT_RUN, "--encoding " + encoding + ": libxml2 cannot write it"};
  const long saved = xmlSaveDoc(pSave, pDocument);
  const int closed = xmlSaveClose(pSave);
  return Written(saved < 0 ? saved : closed, sink, "the document cannot be written in " + encoding);
}

}  // namespace ornxml::tool
