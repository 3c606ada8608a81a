#include "DescriptorOutput.h"

#include <libxml/encoding.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "OrnTextConversion.h"
#include "ReadBack.h"

namespace {

// What libxml2's output callbacks write to, and the first failure they met;
// output that comes out as UTF-8 is checked on its way.
struct DescriptorSink {
  int fd;
  std::optional<Utf8Check> utf8;
  int iError = 0;
};

// libxml2 counts any non-negative result as progress, so a short write would
// silently lose the rest of the chunk: write it all or report failure.
int WriteAll(void *pContext, const char *pBytes, int cbBytes) {
  auto *pSink = static_cast<DescriptorSink *>(pContext);
  if (pSink->utf8 && !pSink->utf8->Add(pBytes, static_cast<size_t>(cbBytes))) {
    pSink->iError = EILSEQ;
    return -1;
  }
  if (!WriteAllBytes(pSink->fd, pBytes, static_cast<size_t>(cbBytes))) {
    pSink->iError = errno;
    return -1;
  }
  return cbBytes;
}

// The descriptor belongs to the caller.
int LeaveOpen(void *) { return 0; }

}  // namespace

bool WriteDocumentToDescriptor(xmlDocPtr pDocument, int fd) {
  const char *encoding = reinterpret_cast<const char *>(pDocument->encoding);
  xmlCharEncodingHandlerPtr encoder = nullptr;
  if (encoding != nullptr && (encoder = xmlFindCharEncodingHandler(encoding)) == nullptr) {
    errno = 0;
    return false;
  }
  DescriptorSink sink{fd, std::nullopt};
  if (WritesUtf8(pDocument, nullptr)) sink.utf8.emplace();
  xmlOutputBufferPtr output = xmlOutputBufferCreateIO(WriteAll, LeaveOpen, &sink, encoder);
  if (output == nullptr) {
    errno = 0;
    return false;
  }
  // Frees the buffer; its result misses a failure of the last flush.
  const bool bSerialised = xmlSaveFormatFileTo(output, pDocument, encoding, 0) >= 0;
  if (sink.iError == 0 && sink.utf8 && !sink.utf8->Complete()) sink.iError = EILSEQ;
  errno = sink.iError;
  return bSerialised && sink.iError == 0;
}

bool WriteAllBytes(int fd, const char *pBytes, size_t cb) {
  size_t cbDone = 0;
  while (cbDone < cb) {
    const ssize_t n = write(fd, pBytes + cbDone, cb - cbDone);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    cbDone += static_cast<size_t>(n);
  }
  return true;
}
