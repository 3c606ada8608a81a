/*
 * Streams a generated document through a pipe. The constructor starts a thread that writes each
 * piece into the write end with WriteAll and then closes that end. Readers open the read end by
 * its /proc/self/fd name, and Finish closes the read end and joins the thread.
 */
#include "GeneratedPipe.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "DocumentGenerator.h"

namespace {

bool WriteAll(int fd, const std::string &text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A write interrupted before any byte went out is tried again; any other failure, or a write
    // of zero bytes, stops the document with false.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

GeneratedPipe::GeneratedPipe(Shape eShape, size_t cbDocument) {
  int fds[2];
  if (pipe(fds) != 0) return;
  signal(SIGPIPE, SIG_IGN);
  m_fdRead = fds[0];
  m_strPath = "/proc/self/fd/" + std::to_string(m_fdRead);
  const int fdWrite = fds[1];
  m_Writer = std::thread([this, fdWrite, eShape, cbDocument] {
    m_bWritten = WriteDocument(eShape, cbDocument, [fdWrite](const std::string &piece) {
      return WriteAll(fdWrite, piece);
    });
    close(fdWrite);
  });
}

bool GeneratedPipe::Finish() {
  // The read end is closed before the join: a writer still blocked on a full pipe then gets a
  // failed write, since SIGPIPE is ignored, and returns instead of waiting forever.
  if (m_fdRead >= 0) close(m_fdRead);
  m_fdRead = -1;
  if (m_Writer.joinable()) m_Writer.join();
  return m_bWritten;
}

GeneratedPipe::~GeneratedPipe() { Finish(); }
