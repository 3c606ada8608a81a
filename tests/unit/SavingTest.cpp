// Writing documents: Save and SaveAs, and that a failed save never loses the
// previous file.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "DocumentProbe.h"
#include "EngineProbe.h"
#include "LogCapture.h"
#include "TempDir.h"

namespace {

// Used both as the user id and the group id given to files and to the children that drop their
// privileges.
constexpr uid_t kNobody = 65534;
// A child without privileges that cannot enter the test's folder, as under a
// root folder only root may enter (a chroot made with mktemp -d).
constexpr int kFolderUnreachable = 6;

// Every test starts with this text in doc.xml; the checks compare against it to prove a failed
// save left the file alone.
const char kOldContent[] = "<?xml version=\"1.0\"?>\n<Old>previous</Old>\n";

std::vector<std::string> DirectoryEntries(const std::string &path) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  // Sorted so the comparisons do not depend on the order the directory is listed in.
  std::sort(names.begin(), names.end());
  return names;
}

class Saving : public EngineTest {
 protected:
  // After SetUp the object holds the parsed "<New>fresh</New>", which replaces the document opened
  // from doc.xml; the tests show it then has no file name of its own.
  void SetUp() override {
    WriteFile(m_strPath, kOldContent);
    ASSERT_TRUE(m_Xml->OpenFile(m_strWide.c_str()));
    ASSERT_TRUE(m_Xml->ParseMemory(m_NewText.data(), static_cast<int>(m_NewText.size())));
  }
  // Keeps the setuid, setgid and sticky bits with the permissions; a failed stat gives 0, which no
  // case expects.
  mode_t Mode(const std::string &path) const {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
  // The old file is intact and nothing else was left in the directory.
  void ExpectOldFileUntouched() const {
    EXPECT_EQ(ReadFile(m_strPath), kOldContent);
    EXPECT_EQ(DirectoryEntries(m_Dir.Path()), std::vector<std::string>{"doc.xml"});
  }

  // Members are initialised in declaration order, so m_Dir must stay above the paths built from
  // it.
  TempDir m_Dir;
  std::string m_strPath = m_Dir.File("doc.xml");
  std::u16string m_strWide = m_Dir.WideFile("doc.xml");
  std::u16string m_NewText = u"<New>fresh</New>";
  EngineProbe m_Xml{GetParam()};
};
ORNXML_ON_EVERY_ENGINE(Saving);

TEST_P(Saving, SaveWithoutDocumentWritesTwoExitLines) {
  // With no document open, both calls must fail, and each logs its own Exit line with the reason
  // before the usual one.
  m_Xml->Close();
  LogCapture log;
  EXPECT_FALSE(m_Xml->Save());
  EXPECT_FALSE(m_Xml->SaveAs(m_strWide.c_str()));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{Enter(u"BOOL COrnXml::Save(void)"),
                                   Exit(u"COrnXml::Save m_bOpen = FALSE Nothing to save"),
                                   Exit(u"BOOL COrnXml::Save(void)"),
                                   Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + m_strWide + u")"),
                                   Exit(u"COrnXml::SaveAs m_bOpen = FALSE Nothing to save"),
                                   Exit(u"BOOL COrnXml::SaveAs(...)")}));
  EXPECT_EQ(ReadFile(m_strPath), kOldContent);
}

TEST_P(Saving, SaveAsLeavesTheDocumentsOwnNameAndSaveWritesIt) {
  // OpenFile again gives the document the name doc.xml, which SaveAs to other.xml must not
  // replace.
  ASSERT_TRUE(m_Xml->OpenFile(m_strWide.c_str()));
  const std::u16string other = m_Dir.WideFile("other.xml");
  LogCapture log;
  ASSERT_TRUE(m_Xml->SaveAs(other.c_str()));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + other + u")"),
                                   Exit(u"BOOL COrnXml::SaveAs(...)")}));
  EXPECT_EQ(ReadFile(m_Dir.File("other.xml")), kOldContent);
  // doc.xml is changed behind the object's back; Save then writes the old document over it under
  // the document's own name.
  WriteFile(m_strPath, "<Changed/>");
  log.Clear();
  ASSERT_TRUE(m_Xml->Save());
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Enter(u"BOOL COrnXml::Save(void)"),
                                                  Exit(u"BOOL COrnXml::Save(void)")}));
  EXPECT_EQ(ReadFile(m_strPath), kOldContent);
}

TEST_P(Saving, SaveOfAMemoryDocumentHasNoFileAndFails) {
  LogCapture log;
  // SetUp's ParseMemory left the document without a file name, so Save has nowhere to write and
  // logs the write failure.
  EXPECT_FALSE(m_Xml->Save());
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Enter(u"BOOL COrnXml::Save(void)"),
                                                  Error(u"COrnXml::Save xmlSaveFormatFile FAILED"),
                                                  Exit(u"BOOL COrnXml::Save(void)")}));
  ExpectOldFileUntouched();
}

TEST_P(Saving, ADocumentWhoseRootWasDeletedIsNotWritten) {
  // Without a root element the document cannot be written, and SaveAs refuses it before touching
  // doc.xml.
  ASSERT_TRUE(m_Xml->DeleteElement(u"New"));
  LogCapture log;
  EXPECT_FALSE(m_Xml->SaveAs(m_strWide.c_str()));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + m_strWide + u")"),
                                   Error(u"COrnXml::SaveAs xmlSaveFormatFile FAILED"),
                                   Exit(u"BOOL COrnXml::SaveAs(...)")}));
  ExpectOldFileUntouched();
}

TEST_P(Saving, WritesTheDeclaredEncoding) {
  std::u16string latin = u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Café>crème</Café>";
  ASSERT_TRUE(m_Xml->ParseMemory(latin.data(), static_cast<int>(latin.size())));
  ASSERT_TRUE(m_Xml->SaveAs(m_strWide.c_str()));
  // The declaration is kept and the accented letters become single bytes of the declared encoding,
  // not UTF-8 pairs; each line ends in a newline.
  EXPECT_EQ(ReadFile(m_strPath),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Caf\xE9>cr\xE8me</Caf\xE9>\n");
}

TEST_P(Saving, ReplacingKeepsTheModeAndLetsOnlyTheOwnerWriteAReadOnlyFile) {
  const struct Case {
    mode_t before;
    mode_t after;
  } cases[] = {{0600, 0600}, {0640, 0640}, {0750, 0750}, {0400, 0600}, {0444, 0644}};
  // A fixed umask of 022 keeps the process's own mask out of the results; the previous one is put
  // back after the loop.
  const mode_t previous = umask(022);
  for (const Case &c : cases) {
    WriteFile(m_strPath, kOldContent);
    ASSERT_EQ(chmod(m_strPath.c_str(), c.before), 0);
    EXPECT_TRUE(m_Xml->SaveAs(m_strWide.c_str()));
    EXPECT_EQ(ReadFile(m_strPath), "<?xml version=\"1.0\"?>\n<New>fresh</New>\n");
    EXPECT_EQ(Mode(m_strPath), c.after) << std::oct << c.before;
  }
  umask(previous);
  EXPECT_EQ(DirectoryEntries(m_Dir.Path()), std::vector<std::string>{"doc.xml"});
}

TEST_P(Saving, ANewFileGetsTheModeTheUmaskAllows) {
  const mode_t previous = umask(027);
  // A file that did not exist gets 0666 less the umask: 0666 & ~027 = 0640.
  EXPECT_TRUE(m_Xml->SaveAs(m_Dir.WideFile("new.xml").c_str()));
  umask(previous);
  EXPECT_EQ(Mode(m_Dir.File("new.xml")), 0640u);
}

TEST_P(Saving, ReplacingKeepsExtendedAttributes) {
  const char value[] = "kept";
  // Extended attributes depend on the file system, so the test skips where setting one fails.
  if (setxattr(m_strPath.c_str(), "user.ornxml-test", value, 4, 0) != 0)
    GTEST_SKIP() << "no user extended attributes here: " << strerror(errno);
  ASSERT_TRUE(m_Xml->SaveAs(m_strWide.c_str()));
  // The value is stored without a terminator, so the zero-filled buffer is what lets EXPECT_STREQ
  // compare it.
  char read[16] = {};
  EXPECT_EQ(getxattr(m_strPath.c_str(), "user.ornxml-test", read, sizeof read), 4);
  EXPECT_STREQ(read, value);
}

TEST_P(Saving, ReplacingKeepsTheOwnerAndGroupWherePermitted) {
  // Only root may give a file to another owner, both to set this up and for the save to give it
  // back.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  ASSERT_EQ(chown(m_strPath.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(m_strPath.c_str(), 0640), 0);
  ASSERT_TRUE(m_Xml->SaveAs(m_strWide.c_str()));
  struct stat info;
  ASSERT_EQ(stat(m_strPath.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(info.st_gid, kNobody);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A process that may not give the file back to its owner and group becomes
// the owner; the group bits then reach another group, which gets no more
// than everyone had.
TEST_P(Saving, ReplacingAFileOfAnotherOwnerNeverWidensAccess) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of another owner needs root to set up";
  // The directory is opened to everyone so the unprivileged child can create files in it.
  ASSERT_EQ(chmod(m_Dir.Path().c_str(), 0777), 0);
  const struct Case {
    mode_t before;
    mode_t after;
  } cases[] = {{0640, 0600}, {0664, 0644}, {0660, 0600}, {0444, 0644}};
  for (const Case &c : cases) {
    WriteFile(m_strPath, kOldContent);
    ASSERT_EQ(chown(m_strPath.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(m_strPath.c_str(), c.before), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // setgroups and setgid must come before setuid, because once the user id is dropped the
      // group ids can no longer be changed.
      if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(4);
      if (access(m_Dir.Path().c_str(), W_OK | X_OK) != 0) _exit(kFolderUnreachable);
      // The child works on its own copy of the object and leaves through _exit, so only its exit
      // code reaches the parent.
      _exit(m_Xml->SaveAs(m_strWide.c_str()) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kFolderUnreachable)
      GTEST_SKIP() << "nobody cannot reach the temporary folder here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat info;
    ASSERT_EQ(stat(m_strPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    EXPECT_EQ(info.st_mode & 07777, c.after) << std::oct << c.before;
  }
}

TEST_P(Saving, NamesUpToTheLengthLimitSave) {
  // Each name is exactly this many characters long; 255 is the usual limit for one file-name
  // component on Linux file systems.
  for (const size_t length : {248u, 251u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".xml";
    WriteFile(m_Dir.File(name), kOldContent);
    EXPECT_TRUE(m_Xml->SaveAs(m_Dir.WideFile(name).c_str())) << length;
    EXPECT_EQ(ReadFile(m_Dir.File(name)), "<?xml version=\"1.0\"?>\n<New>fresh</New>\n") << length;
    // Only doc.xml and the target may remain, so no other file made during the save is left
    // behind.
    EXPECT_EQ(DirectoryEntries(m_Dir.Path()), (std::vector<std::string>{"doc.xml", name}));
    std::filesystem::remove(m_Dir.File(name));
  }
}

TEST_P(Saving, FailuresKeepTheOldFileAndLeaveNoTemporaryFile) {
  struct Case {
    const char *what;
    std::string target;
    std::string reason;  // the system's reason, when a system call refused
  } cases[] = {
      {"missing directory", m_Dir.File("missing/doc.xml"),
       m_Dir.File("missing") + ": No such file or directory"},
      {"target is a directory", m_Dir.Path(), m_Dir.Path() + ": Is a directory"},
      {"empty name", "", ""},
  };
  for (const Case &c : cases) {
    LogCapture log;
    EXPECT_FALSE(m_Xml->SaveAs(Wide(c.target).c_str())) << c.what;
    std::vector<LogEntry> expected = {
        Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + Wide(c.target) + u")"),
        Error(u"COrnXml::SaveAs xmlSaveFormatFile FAILED")};
    // The system's reason is logged as "path: message" between the failure line and the Exit line.
    if (!c.reason.empty()) expected.push_back(Error(Wide(c.reason)));
    expected.push_back(Exit(u"BOOL COrnXml::SaveAs(...)"));
    EXPECT_EQ(log.Entries(), expected) << c.what;
    ExpectOldFileUntouched();
  }
}

TEST_P(Saving, AFullDiskKeepsTheOldFile) {
  std::u16string big = u"<Big>" + std::u16string(200000, u'x') + u"</Big>";
  ASSERT_TRUE(m_Xml->ParseMemory(big.data(), static_cast<int>(big.size())));
  // The file-size limit is set in a child so it binds only that process and not the test runner.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process, so SaveAs can report it.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{50000, 50000};  // far below the document's size
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(m_Xml->SaveAs(m_strWide.c_str()) ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the save must report the failed write";
  ExpectOldFileUntouched();
}

// A file-size limit just below the document's size cuts the last write
// short: the save must notice, keep the old file and say why.
TEST_P(Saving, AShortLastWriteFailsAndKeepsTheOldFile) {
  std::u16string text = u"<Big>";
  for (int i = 0; i < 2000; ++i) text += u"<i n=\"" + Wide(std::to_string(i)) + u"\">x</i>";
  text += u"</Big>";
  ASSERT_TRUE(m_Xml->ParseMemory(text.data(), static_cast<int>(text.size())));
  // Saving once without a limit gives the exact size of the written file, from which the limits
  // below are cut.
  ASSERT_TRUE(m_Xml->SaveAs(m_Dir.WideFile("reference.xml").c_str()));
  const rlim_t size = ReadFile(m_Dir.File("reference.xml")).size();
  std::filesystem::remove(m_Dir.File("reference.xml"));
  // Limits 1, 100 and 3000 bytes below that size make the write stop near its end, where a write
  // cut short can go unnoticed.
  for (const rlim_t shortBy : {1u, 100u, 3000u}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{size - shortBy, size - shortBy};
      setrlimit(RLIMIT_FSIZE, &limit);
      LogCapture log;
      if (m_Xml->SaveAs(m_strWide.c_str())) _exit(0);
      const LogEntry reason = Error(m_strWide + u": File too large");
      const auto &entries = log.Entries();
      // Exit code 3 means the save failed and logged the system's reason for the target; 4 means
      // it failed without that reason.
      _exit(std::find(entries.begin(), entries.end(), reason) != entries.end() ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "short by " << shortBy
                                      << ": 0 reported success, 4 gave no reason";
    ExpectOldFileUntouched();
  }
}

TEST_P(Saving, ADirectoryWithoutWritePermissionKeepsTheOldFileAndSaysWhy) {
  // A directory without write permission allows no new file in it, even though doc.xml itself is
  // still writable.
  chmod(m_Dir.Path().c_str(), 0555);
  // Permissions do not bind root: the save then runs in a child without privileges.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(4);
    LogCapture log;
    if (m_Xml->SaveAs(m_strWide.c_str())) _exit(0);
    const std::vector<LogEntry> expected = {
        Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + m_strWide + u")"),
        Error(u"COrnXml::SaveAs xmlSaveFormatFile FAILED"),
        Error(Wide(m_Dir.Path() + ": Permission denied")), Exit(u"BOOL COrnXml::SaveAs(...)")};
    _exit(log.Entries() == expected ? 3 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Write permission is given back before any assertion can end the test, so the directory can
  // still be cleaned up.
  chmod(m_Dir.Path().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "0 saved, 5 wrote other trace entries";
  ExpectOldFileUntouched();
}

TEST_P(Saving, ASymbolicLinkKeepsItsLinkAndItsTargetIsReplaced) {
  std::filesystem::create_directory(m_Dir.File("real"));
  const std::string target = m_Dir.File("real/target.xml");
  WriteFile(target, kOldContent);
  const std::string link = m_Dir.File("link.xml");
  // The link is relative, so it resolves against the directory that holds it.
  ASSERT_EQ(symlink("real/target.xml", link.c_str()), 0);
  ASSERT_TRUE(m_Xml->SaveAs(Wide(link).c_str()));
  struct stat info;
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadFile(target), "<?xml version=\"1.0\"?>\n<New>fresh</New>\n");
  // The real directory must hold only the target, so nothing made during the save is left beside
  // it.
  EXPECT_EQ(DirectoryEntries(m_Dir.File("real")), std::vector<std::string>{"target.xml"});
}

// Whatever put bytes that are not UTF-8 into the tree (the entries refuse
// them; libxml2's own calls do not), the UTF-8 file they would make is never
// written: the save fails with the reason and the previous file stays. In
// another encoding the read-back check refuses it.
TEST_P(Saving, BytesThatAreNotUtf8NeverReachAFile) {
  if (GetParam() != XML_TYPE_LIBXML) GTEST_SKIP() << "the bytes are put into a libxml2 tree";
  // This local DocumentProbe hides the fixture's m_Xml and exposes the libxml2 document, so raw
  // bytes can be put into the tree.
  DocumentProbe m_Xml;
  // Each of these byte strings is not valid UTF-8, as the comment above says.
  for (const char *bytes : {"\xFF", "caf\xC3(", "a\xC0\x80z", "cut \xE2\x82"}) {
    SCOPED_TRACE(bytes);
    std::u16string utf8 = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><New/>";
    ASSERT_TRUE(m_Xml.ParseMemory(utf8.data(), static_cast<int>(utf8.size())));
    // xmlNodeSetContent writes the bytes into the tree directly, bypassing the interface's own
    // checks.
    xmlNodeSetContent(xmlDocGetRootElement(m_Xml.Document()), BAD_CAST bytes);
    LogCapture log;
    EXPECT_FALSE(m_Xml.SaveAs(m_strWide.c_str()));
    EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{
                                 Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + m_strWide + u")"),
                                 Error(u"COrnXml::SaveAs xmlSaveFormatFile FAILED"),
                                 Error(Wide(m_strPath + ": Invalid or incomplete multibyte or wide character")),
                                 Exit(u"BOOL COrnXml::SaveAs(...)")}));
    ExpectOldFileUntouched();
    std::u16string latin1 = u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><New/>";
    ASSERT_TRUE(m_Xml.ParseMemory(latin1.data(), static_cast<int>(latin1.size())));
    xmlNodeSetContent(xmlDocGetRootElement(m_Xml.Document()), BAD_CAST bytes);
    // libxml2 2.15's own Latin-1 writer replaces such bytes instead of failing
    // (the file then reads back); before, the write fails.
    if (LIBXML_VERSION >= 21500) continue;
    EXPECT_FALSE(m_Xml.SaveAs(m_strWide.c_str()));
    ExpectOldFileUntouched();
  }
}

// A loop of links designates no file: the save is refused with the system's
// reason, and the links stay links.
TEST_P(Saving, ASymbolicLinkLoopIsRefusedAndKeptAsItIs) {
  const std::string first = m_Dir.File("first.xml"), second = m_Dir.File("second.xml");
  // Each link points at the other, so resolving either one never reaches a file.
  ASSERT_EQ(symlink("second.xml", first.c_str()), 0);
  ASSERT_EQ(symlink("first.xml", second.c_str()), 0);
  LogCapture log;
  EXPECT_FALSE(m_Xml->SaveAs(Wide(first).c_str()));
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{
                               Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + Wide(first) + u")"),
                               Error(u"COrnXml::SaveAs xmlSaveFormatFile FAILED"),
                               Error(Wide(first + ": Too many levels of symbolic links")),
                               Exit(u"BOOL COrnXml::SaveAs(...)")}));
  // lstat looks at the links themselves, which must still be links after the refused save.
  for (const std::string &link : {first, second}) {
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
  }
}

TEST_P(Saving, AFileThatIsNotRegularIsWrittenInPlace) {
  const std::string fifo = m_Dir.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing blocks until a reader opens it, so the reader thread must start
  // before SaveAs.
  std::thread reader([&] { received = ReadFile(fifo); });
  const BOOL bSaved = m_Xml->SaveAs(Wide(fifo).c_str());
  reader.join();
  EXPECT_TRUE(bSaved);
  EXPECT_EQ(received, "<?xml version=\"1.0\"?>\n<New>fresh</New>\n");
  struct stat info;
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  // The pipe was written in place rather than replaced by a new regular file.
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe itself must stay";
}

}  // namespace
