/*
 * Resolves FILE arguments and output targets. InputFile reads a readable regular file by its own
 * name, or through /proc/self/fd/N when that name is not UTF-8, and copies standard input or any
 * other non-regular file once into an anonymous scratch file. Failures become CommandFailure
 * carrying the strerror text. Standard output goes through a write(2) buffer installed by
 * UseStandardOutputBuffer, which keeps the reason of its first failed write so that
 * FlushStandardOutput can report it.
 */
#include "StandardStreams.h"

#include <fcntl.h>
#include <libxml/xmlstring.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "ExitStatus.h"

namespace ornxml::tool {

namespace {

[[noreturn]] void ThrowSystemReason(const std::string &name) {
  // A failure that left errno at 0 is reported as EIO rather than with strerror(0)'s text.
  throw CommandFailure{EXIT_CANNOT_RUN, name + ": " + strerror(errno != 0 ? errno : EIO)};
}

// Copies everything fdFrom holds into fdTo.
void CopyAll(int fdFrom, const std::string &from, int fdTo) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fdFrom, buffer, sizeof buffer);
    if (n == 0) return;
    // An interrupted read is retried; any other negative result throws.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowSystemReason(from);
    // write may take fewer bytes than asked, so the loop goes on from where it stopped: with n =
    // 65536 and 40000 written, the next write sends 25536 bytes from buffer + 40000.
    for (ssize_t done = 0; done < n;) {
      const ssize_t written = write(fdTo, buffer + done, static_cast<size_t>(n - done));
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) ThrowSystemReason("the copy of " + from);
      done += written;
    }
  }
}

void CopyFile(const std::string &file, int fdTo) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowSystemReason(file);
  try {
    CopyAll(fd, file, fdTo);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
}

// True when the file is read by name; false when it must be copied.
bool IsReadableRegularFile(const std::string &file) {
  struct stat info;
  if (stat(file.c_str(), &info) != 0) ThrowSystemReason(file);
  // stat succeeds on a directory and it is not regular, so it is refused here with its own message
  // rather than copied.
  if (S_ISDIR(info.st_mode)) throw CommandFailure{EXIT_CANNOT_RUN, file + ": is a directory"};
  // Pipes and devices return false without the permission check, so the caller copies them.
  if (!S_ISREG(info.st_mode)) return false;
  if (access(file.c_str(), R_OK) != 0) ThrowSystemReason(file);
  return true;
}

}  // namespace

bool NamesStandardOutput(const std::string &target) {
  if (target == "-") return true;
  struct stat output, named;
  // Device and inode are compared, so /dev/stdout or any other path to the file open as standard
  // output matches; if either stat fails, the answer is false.
  return fstat(STDOUT_FILENO, &output) == 0 && stat(target.c_str(), &named) == 0 &&
         output.st_dev == named.st_dev && output.st_ino == named.st_ino;
}

InputFile::InputFile(const std::string &argument) : m_strArgument(argument), m_strPath(argument) {
  if (argument != "-" && IsReadableRegularFile(argument)) {
    // A UTF-8 name is used as it is; otherwise the file is read through its descriptor's name, for
    // example "/proc/self/fd/5".
    if (xmlCheckUTF8(reinterpret_cast<const xmlChar *>(argument.c_str()))) return;
    m_fd = open(argument.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) ThrowSystemReason(argument);
    m_strPath = "/proc/self/fd/" + std::to_string(m_fd);
    return;
  }
  // The anonymous copy's Path is what Path() then returns for "-" and for non-regular files.
  m_Copy.emplace(ScratchFile::kAnonymous);
  if (argument == "-")
    CopyAll(STDIN_FILENO, "standard input", m_Copy->Descriptor());
  else
    CopyFile(argument, m_Copy->Descriptor());
}

InputFile::~InputFile() {
  if (m_fd >= 0) close(m_fd);
}

bool IsStreamTarget(const std::string &target) {
  struct stat info;
  // A target that does not exist yet is not a stream, so it is saved as a file.
  return NamesStandardOutput(target) ||
         (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode));
}

void WriteToStream(const std::string &target, const std::string &bytes) {
  if (NamesStandardOutput(target)) {
    std::cout << bytes;
    FlushStandardOutput();
    return;
  }
  std::ofstream stream(target, std::ios::binary);
  if (!stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush())
    ThrowSystemReason(target);
}

namespace {

// Standard output written with write(2) from a buffer of its own, keeping the
// reason of the first write that failed; stdio would forget it.
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer() { setp(m_Buffer, m_Buffer + sizeof m_Buffer); }
  int Error() const { return m_iError; }

 protected:
  int_type overflow(int_type c) override {
    // The full buffer is flushed first, then c goes into the emptied buffer; a failed flush
    // returns eof.
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override {
    const bool bWritten = WriteAll(pbase(), static_cast<size_t>(pptr() - pbase()));
    // The buffer is reset even after a failed write, so the same bytes are not sent again.
    setp(m_Buffer, m_Buffer + sizeof m_Buffer);
    return bWritten ? 0 : -1;
  }

 private:
  bool WriteAll(const char *pBytes, size_t cbBytes) {
    // Once an error is kept, no further write is tried; a write of zero bytes is kept as EIO.
    while (cbBytes > 0 && m_iError == 0) {
      const ssize_t n = write(STDOUT_FILENO, pBytes, cbBytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) m_iError = n < 0 ? errno : EIO;
      if (n > 0) pBytes += n, cbBytes -= static_cast<size_t>(n);
    }
    return m_iError == 0;
  }

  char m_Buffer[65536];
  int m_iError = 0;
};

// Never destroyed: std::cout is flushed once more after static objects end.
StandardOutputBuffer &StandardOutput() {
  static StandardOutputBuffer *pBuffer = new StandardOutputBuffer;
  return *pBuffer;
}

}  // namespace

void UseStandardOutputBuffer() { std::cout.rdbuf(&StandardOutput()); }

void FlushStandardOutput() {
  std::cout.flush();
  if (StandardOutput().Error() != 0) {
    // errno is set to the kept reason so that ThrowSystemReason reports that reason.
    errno = StandardOutput().Error();
    ThrowSystemReason("standard output");
  }
}

std::string Renamed(std::string text, const std::string &from, const std::string &to) {
  // The search resumes after the inserted text, so a to that contains from is not replaced again:
  // "ab" with a to aa gives "aab". An empty from leaves the text unchanged.
  for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace ornxml::tool
