// A generated document that never lies on disk: a thread of its own
// writes it into a pipe, which a parser opens by name like a file.
#pragma once

#include <cstddef>
#include <string>
#include <thread>

#include "DocumentGenerator.h"

class GeneratedPipe {
 public:
  // Starts writing a document of the shape of about cbDocument bytes. Ignores
  // SIGPIPE in this process, so that a reader that stops early ends the writer.
  GeneratedPipe(Shape eShape, size_t cbDocument);
  // Finishes.
  ~GeneratedPipe();
  GeneratedPipe(const GeneratedPipe &) = delete;
  GeneratedPipe &operator=(const GeneratedPipe &) = delete;

  // The name under which the reading end opens; empty when no pipe was made.
  const std::string &Path() const { return m_strPath; }
  // Closes this end of the pipe, once the reader is done with its own, and
  // waits for the writer, which a reader that stopped early leaves with a
  // broken pipe; true when the whole document went into the pipe.
  bool Finish();

 private:
  int m_fdRead = -1;
  std::string m_strPath;
  std::thread m_Writer;
  bool m_bWritten = false;
};
