#include "DocumentFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "DescriptorOutput.h"
#include "FileProperties.h"
#include "OrnLog.h"
#include "OrnTextConversion.h"
#include "ReadBack.h"
#include "Utf8Text.h"
#include "XmlHolders.h"

namespace {

std::string DirectoryOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that writing to path replaces: symbolic links are followed, also
// to a target that does not exist yet.
std::string ResolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return path;
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : DirectoryOf(path) + "/" + target;
  }
  return path;
}

// libxml2 drops an attribute default that fails its type yet keeps the
// declaration without any default, which it would write as a declaration no
// parser accepts. Without its default the declaration means #IMPLIED.
void DeclareDroppedDefaultsImplied(xmlDocPtr pDocument) {
  if (pDocument->intSubset == nullptr) return;
  for (xmlNodePtr pNode = pDocument->intSubset->children; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type != XML_ATTRIBUTE_DECL) continue;
    auto *pDeclaration = reinterpret_cast<xmlAttributePtr>(pNode);
    if (pDeclaration->def == XML_ATTRIBUTE_NONE && pDeclaration->defaultValue == nullptr)
      pDeclaration->def = XML_ATTRIBUTE_IMPLIED;
  }
}

// A failure; when a system call on name refused, with its reason (errno).
DocumentFileResult Refused(const std::string &name) {
  if (errno == 0) return {};
  return {false, name + ": " + std::strerror(errno), errno};
}

DocumentFileResult WriteInPlace(xmlDocPtr pDocument, const std::string &path) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Refused(path);
  if (!WriteDocumentToDescriptor(pDocument, fd)) {
    const DocumentFileResult failure = Refused(path);
    close(fd);
    return failure;
  }
  if (close(fd) != 0) return Refused(path);
  return {true, {}};
}

// A new, uniquely named file in a folder, removed again unless it was renamed
// over its target. The name is short and of a fixed form, so that it fits
// however long the target's name is.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string &directory)
      : m_strName(directory + "/.ornxml-XXXXXX"), m_fd(mkostemp(m_strName.data(), O_CLOEXEC)) {}
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  ~TemporaryFile() {
    if (m_fd >= 0) close(m_fd);
    if (m_bCreated && !m_bRenamed) unlink(m_strName.c_str());
  }

  bool Created() const { return m_bCreated; }
  int Descriptor() const { return m_fd; }
  const std::string &Name() const { return m_strName; }
  // Closes the descriptor; true when close reported no error.
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return close(fd) == 0;
  }
  bool RenameOver(const std::string &path) {
    m_bRenamed = rename(m_strName.c_str(), path.c_str()) == 0;
    return m_bRenamed;
  }

 private:
  std::string m_strName;
  int m_fd;
  bool m_bCreated = m_fd >= 0;
  bool m_bRenamed = false;
};

// Makes a rename in the folder durable.
void SyncDirectory(const std::string &directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Replaces path, or creates it when pPrevious is null, by a complete and
// flushed temporary file.
DocumentFileResult ReplaceAtomically(xmlDocPtr pDocument, const std::string &path,
                                     const struct stat *pPrevious) {
  const std::string directory = DirectoryOf(path);
  TemporaryFile temporary(directory);
  if (!temporary.Created()) return Refused(directory);
  const int fd = temporary.Descriptor();
  if (!WriteDocumentToDescriptor(pDocument, fd)) return Refused(path);
  const bool bPropertiesSet =
      pPrevious != nullptr ? TakeOverFileProperties(fd, path, *pPrevious) : GiveNewFileMode(fd);
  if (!bPropertiesSet || fsync(fd) != 0 || !temporary.Close()) return Refused(path);
  if (MayNotReadBack(pDocument, nullptr) && !FileReadsBack(temporary.Name())) return {};
  if (!temporary.RenameOver(path)) return Refused(path);
  SyncDirectory(directory);
  return {true, {}};
}

// Writes the document file; WriteDocumentFile keeps the result.
DocumentFileResult WriteWholeDocument(xmlDocPtr pDocument, const std::string &strFileName) {
  // A document without a root element would be written as a file that no
  // parser reads back.
  if (pDocument == nullptr || xmlDocGetRootElement(pDocument) == nullptr || strFileName.empty())
    return {};
  DeclareDroppedDefaultsImplied(pDocument);
  const std::string path = ResolveLinks(strFileName);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    // A loop of links designates no file; replacing its last link would
    // turn a link into a file.
    if (errno == ELOOP) return Refused(strFileName);
    return ReplaceAtomically(pDocument, path, nullptr);
  }
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return Refused(path);
  }
  if (!S_ISREG(info.st_mode)) return WriteInPlace(pDocument, path);
  return ReplaceAtomically(pDocument, path, &info);
}

thread_local DocumentFileResult g_LastResult;

}  // namespace

DocumentFileResult WriteDocumentFile(xmlDocPtr pDocument, const std::string &strFileName) {
  g_LastResult = WriteWholeDocument(pDocument, strFileName);
  return g_LastResult;
}

DocumentFileResult &LastDocumentFileResult() { return g_LastResult; }

BOOL WriteOrReport(xmlDocPtr pDocument, LPCTSTR strFileName, LPCTSTR strFailure) {
  const DocumentFileResult result = strFileName != nullptr
                                        ? WriteDocumentFile(pDocument, Utf8Text(strFileName).Text())
                                        : DocumentFileResult{};
  if (result.bWritten) return TRUE;
  COrnLog::GetInstance()->AddError(strFailure);
  if (!result.strReason.empty())
    COrnLog::GetInstance()->AddError(
        u"%s", Utf8ToWide(result.strReason.data(), result.strReason.size()).c_str());
  return FALSE;
}
