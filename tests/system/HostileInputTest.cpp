// Hostile documents through OpenFile (both forms), ParseMemory and SaveAs:
// no external entity is ever read, entity expansion bombs and oversized
// constructs are refused or handled in bounded memory, and bad documents give
// FALSE with the error entry and leave an object that still works.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "OrnXml.h"
#include "QuietLibxmlErrors.h"
#include "SaxRecorder.h"
#include "TempDir.h"
#include "WideText.h"

namespace {

struct ReleaseObject {
  void operator()(iCOrnXml *pXml) const { pXml->Release(); }
};
using XmlObject = std::unique_ptr<iCOrnXml, ReleaseObject>;

XmlObject NewObject() { return XmlObject(GetOrnXmlInterface()); }

const std::string kSecret = "TOP-SECRET-7f3a9c";

BOOL Parse(iCOrnXml &xml, std::u16string text) {
  return xml.ParseMemory(text.data(), static_cast<int>(text.size()));
}

// Keeps the expected libxml2 error reports of these documents off the output.
class HostileInput : public ::testing::Test {
 protected:
  // The object still parses, saves and reopens a good document.
  void ExpectStillWorks(iCOrnXml &xml) {
    EXPECT_TRUE(Parse(xml, u"<good><child/></good>"));
    EXPECT_TRUE(xml.SaveAs(m_Dir.WideFile("good.xml").c_str()));
    EXPECT_TRUE(xml.OpenFile(m_Dir.WideFile("good.xml").c_str()));
    xml.Close();
  }

  QuietLibxmlErrors m_Quiet;
  TempDir m_Dir;
};

// A TCP port on the loopback that records whether anyone connected.
class Listener {
 public:
  Listener() {
    m_iSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_iSocket, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(m_iSocket, 8) != 0 ||
        getsockname(m_iSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
      ADD_FAILURE() << "no loopback listener";
    m_iPort = ntohs(address.sin_port);
  }
  ~Listener() { close(m_iSocket); }
  int Port() const { return m_iPort; }
  bool SomeoneConnected() const {
    const int connection = accept(m_iSocket, nullptr, nullptr);
    if (connection < 0) return false;
    close(connection);
    return true;
  }

 private:
  int m_iSocket = -1;
  int m_iPort = 0;
};

// Records every opening of the watched files.
class OpenWatch {
 public:
  OpenWatch() : m_iFd(inotify_init1(IN_NONBLOCK)) {}
  ~OpenWatch() { close(m_iFd); }
  void Watch(const std::string &path) { inotify_add_watch(m_iFd, path.c_str(), IN_OPEN | IN_ACCESS); }
  bool AnyOpened() const {
    char events[4096];
    return read(m_iFd, events, sizeof events) > 0;
  }

 private:
  int m_iFd;
};

TEST_F(HostileInput, ExternalEntitiesAreNeverRead) {
  const std::string secretFile = m_Dir.File("secret.txt");
  const std::string secretDtd = m_Dir.File("secret.dtd");
  WriteFile(secretFile, kSecret);
  WriteFile(secretDtd, "<!ENTITY leaked \"" + kSecret + "\">");
  Listener listener;
  const std::string remote = "http://127.0.0.1:" + std::to_string(listener.Port());
  const std::string document =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"" + remote + "/r.dtd\" [\n"
      "<!ENTITY local SYSTEM \"file://" + secretFile + "\">\n"
      "<!ENTITY remote SYSTEM \"" + remote + "/secret\">\n"
      "<!ENTITY % definitions SYSTEM \"file://" + secretDtd + "\">\n%definitions;\n"
      "<!ATTLIST r a CDATA \"x\">\n]>\n<r>&local;&remote;</r>";
  WriteFile(m_Dir.File("hostile.xml"), document);
  OpenWatch watch;
  watch.Watch(secretFile);
  watch.Watch(secretDtd);

  const std::u16string hostile = m_Dir.WideFile("hostile.xml");
  const std::vector<std::pair<const char *, std::function<BOOL(iCOrnXml &)>>> reads = {
      {"OpenFile", [&](iCOrnXml &xml) { return xml.OpenFile(hostile.c_str()); }},
      {"OpenFile with options",
       [&](iCOrnXml &xml) { return xml.OpenFile(hostile.c_str(), nullptr, 0); }},
      {"ParseMemory", [&](iCOrnXml &xml) { return Parse(xml, Wide(document)); }},
  };
  for (const auto &[strName, read] : reads) {
    SCOPED_TRACE(strName);
    XmlObject xml = NewObject();
    ASSERT_TRUE(read(*xml));
    ASSERT_TRUE(xml->SaveAs(m_Dir.WideFile("saved.xml").c_str()));
    const std::string saved = ReadFile(m_Dir.File("saved.xml"));
    EXPECT_EQ(saved.find(kSecret), std::string::npos) << saved;
    EXPECT_NE(saved.find("&local;"), std::string::npos) << "the reference itself is kept";
    XmlObject reopened = NewObject();
    EXPECT_TRUE(reopened->OpenFile(m_Dir.WideFile("saved.xml").c_str()));
  }
  EXPECT_FALSE(watch.AnyOpened()) << "a secret file was opened";
  EXPECT_FALSE(listener.SomeoneConnected()) << "a remote entity was fetched";
}

// The peak resident memory (kB) that work adds in a child process, and
// whether work returned TRUE; the child's exit status tells of a crash.
struct ChildRun {
  bool bExited;
  BOOL bResult;
  long lPeakGrowthKb;
};

ChildRun RunInChild(const std::function<BOOL()> &work) {
  int channel[2];
  if (pipe(channel) != 0) return {false, FALSE, 0};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const long result[2] = {work(), 0};
    getrusage(RUSAGE_SELF, &after);
    const long report[2] = {result[0], after.ru_maxrss - before.ru_maxrss};
    _exit(write(channel[1], report, sizeof report) == sizeof report ? 0 : 1);
  }
  close(channel[1]);
  long report[2] = {0, 0};
  const bool bRead = read(channel[0], report, sizeof report) == sizeof report;
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {bRead && WIFEXITED(status) && WEXITSTATUS(status) == 0, static_cast<BOOL>(report[0]),
          report[1]};
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMeasuresMemory = false;  // the sanitizers keep freed blocks and shadow memory
#else
constexpr bool kMeasuresMemory = true;
#endif

void ExpectPeakGrowthBelow(const ChildRun &run, long lLimitKb) {
  if (kMeasuresMemory) {
    EXPECT_LT(run.lPeakGrowthKb, lLimitKb);
  }
}

TEST_F(HostileInput, EntityExpansionBombIsRefused) {
  const std::string path = ORNXML_FIXTURE_DIR "/billion_laughs.xml";
  const std::u16string wide = Wide(path);
  const std::vector<std::pair<const char *, std::function<BOOL(iCOrnXml &)>>> reads = {
      {"OpenFile", [&](iCOrnXml &xml) { return xml.OpenFile(wide.c_str()); }},
      {"OpenFile with options", [&](iCOrnXml &xml) { return xml.OpenFile(wide.c_str(), nullptr, 0); }},
      {"ParseMemory", [&](iCOrnXml &xml) { return Parse(xml, Wide(ReadFile(path))); }},
  };
  for (const auto &[strName, read] : reads) {
    SCOPED_TRACE(strName);
    const ChildRun run = RunInChild([&] {
      XmlObject xml = NewObject();
      return read(*xml);
    });
    EXPECT_TRUE(run.bExited);
    EXPECT_FALSE(run.bResult);
    ExpectPeakGrowthBelow(run, 64 * 1024);
    XmlObject xml = NewObject();
    EXPECT_FALSE(read(*xml));
    ExpectStillWorks(*xml);
  }
}

std::string Repeat(const std::string &piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::string DeepNesting(size_t depth) {
  return Repeat("<d>", depth) + Repeat("</d>", depth);
}

std::string ManyAttributes(size_t count) {
  std::string text = "<r";
  for (size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"v\"";
  return text + "/>";
}

// Each document is opened (both forms) in a child: no crash, and memory in
// proportion to the input. Documents within libxml2's default limits must
// open and save; the others may be refused.
TEST_F(HostileInput, OversizedConstructsAreHandledInProportion) {
  const std::string longName = Repeat("n", 1 << 20);
  struct Case {
    const char *strName;
    std::string strDocument;
    bool bWithinLimits;
  };
  const std::vector<Case> cases = {
      {"nesting of 200", DeepNesting(200), true},
      {"nesting of 100000", DeepNesting(100000), false},
      {"name of 1 MiB", "<" + longName + "/>", false},
      {"attribute value of 5 MiB", "<r a=\"" + Repeat("v", 5 << 20) + "\"/>", true},
      {"10000 attributes", ManyAttributes(10000), true},
  };
  for (const Case &testCase : cases) {
    SCOPED_TRACE(testCase.strName);
    const std::string path = m_Dir.File("big.xml");
    WriteFile(path, testCase.strDocument);
    const std::u16string wide = Wide(path);
    const std::u16string saved = m_Dir.WideFile("saved.xml");
    for (int form = 0; form < 2; ++form) {
      const ChildRun run = RunInChild([&] {
        XmlObject xml = NewObject();
        const BOOL bOpened =
            form == 0 ? xml->OpenFile(wide.c_str()) : xml->OpenFile(wide.c_str(), nullptr, 0);
        return bOpened && xml->SaveAs(saved.c_str()) && NewObject()->OpenFile(saved.c_str());
      });
      EXPECT_TRUE(run.bExited) << "form " << form;
      EXPECT_TRUE(run.bResult || !testCase.bWithinLimits) << "form " << form;
      const long lInputKb = static_cast<long>(testCase.strDocument.size() / 1024);
      ExpectPeakGrowthBelow(run, 64 * 1024 + 40 * lInputKb);
    }
  }
}

// A text node of 100 MB: refused under the default limits, read and saved
// with XML_PARSE_HUGE in memory proportional to it.
TEST_F(HostileInput, HundredMegabyteTextNode) {
  const size_t size = 100u << 20;
  {
    std::string document = "<r>";
    document.append(size, 't');
    document += "</r>";
    WriteFile(m_Dir.File("huge.xml"), document);
  }
  const std::u16string wide = m_Dir.WideFile("huge.xml");
  const std::u16string saved = m_Dir.WideFile("saved.xml");
  XmlObject xml = NewObject();
  EXPECT_FALSE(xml->OpenFile(wide.c_str()));
  EXPECT_FALSE(xml->OpenFile(wide.c_str(), nullptr, 0));
  ExpectStillWorks(*xml);
  const ChildRun run = RunInChild([&] {
    XmlObject huge = NewObject();
    return huge->OpenFile(wide.c_str(), nullptr, XML_PARSE_HUGE) && huge->SaveAs(saved.c_str());
  });
  EXPECT_TRUE(run.bExited);
  EXPECT_TRUE(run.bResult);
  EXPECT_EQ(ReadFile(Narrow(saved)).size(), size + sizeof("<?xml version=\"1.0\"?>\n<r></r>\n") - 1);
  ExpectPeakGrowthBelow(run, 6 * static_cast<long>(size / 1024));
}

struct BadDocument {
  const char *strName;
  std::string strBytes;
};

const std::vector<BadDocument> kBadDocuments = {
    {"malformed", "<a><b></a></b>"},
    {"truncated", "<?xml version=\"1.0\"?>\n<config><item name=\"x\">te"},
    {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?>\n<r/>"},
};

TEST_F(HostileInput, BadDocumentsFailWithTheErrorEntryAndLeaveAWorkingObject) {
  for (const BadDocument &bad : kBadDocuments) {
    SCOPED_TRACE(bad.strName);
    WriteFile(m_Dir.File("bad.xml"), bad.strBytes);
    const std::u16string path = m_Dir.WideFile("bad.xml");
    XmlObject xml = NewObject();
    {
      LogCapture log;
      EXPECT_FALSE(xml->OpenFile(path.c_str()));
      EXPECT_EQ(log.Entries(),
                (std::vector<LogEntry>{
                    Enter(u"COrnXml::OpenFile(LPCTSTR strFilename = " + path + u")"),
                    Error(u"COrnXml::OpenFile(LPCTSTR strFilename = " + path + u") FAILED"),
                    Exit(u"COrnXml::OpenFile(LPCTSTR strFilename)")}));
    }
    ExpectStillWorks(*xml);
    {
      LogCapture log;
      EXPECT_FALSE(xml->OpenFile(path.c_str(), nullptr, 0));
      EXPECT_EQ(log.Entries(),
                (std::vector<LogEntry>{
                    Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFilename = " + path +
                          u", LPCTSTR strEncoding = (null), int iOptions = 0)"),
                    Enter(u"COrnXml::Close(void)"), Exit(u"COrnXml::Close(void)"),
                    Error(u"COrnXml::OpenFile FAILED m_Document = NULL Invalid XML Document ?"),
                    Exit(u"BOOL COrnXml::OpenFile(...)")}));
    }
    ExpectStillWorks(*xml);
  }
}

TEST_F(HostileInput, BadTextsFailInParseMemoryWithTheErrorEntry) {
  for (const BadDocument &bad : kBadDocuments) {
    SCOPED_TRACE(bad.strName);
    std::u16string text = Wide(bad.strBytes);
    XmlObject xml = NewObject();
    {
      LogCapture log;
      EXPECT_FALSE(xml->ParseMemory(text.data(), static_cast<int>(text.size())));
      EXPECT_EQ(log.Entries(),
                (std::vector<LogEntry>{
                    Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = " + text +
                          u", int iSize = " + Wide(std::to_string(text.size())) + u")"),
                    Enter(u"COrnXml::Close(void)"), Exit(u"COrnXml::Close(void)"),
                    Error(u"COrnXml::ParseMemory FAILED m_Document = NULL Invalid XML Document ?"),
                    Exit(u"BOOL COrnXml::ParseMemory(...)")}));
    }
    ExpectStillWorks(*xml);
  }
}

// A text whose last character is the last one of a readable page, followed
// by a page that cannot be read at all.
class TextAtPageEnd {
 public:
  explicit TextAtPageEnd(const std::u16string &text) {
    m_cbPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *pPages = mmap(nullptr, 2 * m_cbPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
    if (pPages == MAP_FAILED) return;
    m_pPages = static_cast<char *>(pPages);
    mprotect(m_pPages + m_cbPage, m_cbPage, PROT_NONE);
    m_pText = reinterpret_cast<TCHAR *>(m_pPages + m_cbPage) - text.size();
    text.copy(m_pText, text.size());
  }
  ~TextAtPageEnd() {
    if (m_pPages != nullptr) munmap(m_pPages, 2 * m_cbPage);
  }
  TextAtPageEnd(const TextAtPageEnd &) = delete;
  TextAtPageEnd &operator=(const TextAtPageEnd &) = delete;

  TCHAR *Text() const { return m_pText; }

 private:
  size_t m_cbPage = 0;
  char *m_pPages = nullptr;
  TCHAR *m_pText = nullptr;
};

// Both ParseMemory forms, and the entry line that shows the text, in a child:
// true when the document parsed, streamed and was shown whole.
bool ParsesAtPageEnd(const std::u16string &document, const std::u16string &stored, int iSize) {
  const TextAtPageEnd text(stored);
  if (text.Text() == nullptr) return false;
  XmlObject xml = NewObject();
  LogCapture log;
  const BOOL bTree = xml->ParseMemory(text.Text(), iSize);
  const bool bShown = !log.Entries().empty() &&
                      log.Entries()[0] == Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = " +
                                                document + u", int iSize = " +
                                                Wide(std::to_string(iSize)) + u")");
  SaxRecorder handler;
  const BOOL bStreamed = xml->ParseMemory(text.Text(), iSize, &handler);
  const std::vector<std::string> expected = {"StartDocument()", "StartElement(r)",
                                             "EndElement(r)", "EndDocument()"};
  return bTree && bShown && bStreamed && handler.Lines() == expected;
}

// Whatever the text's alignment, ParseMemory reads no character after the
// terminator (with iSize larger than the text) or after iSize characters (a
// text without terminator): here the next one is on a page that cannot be read.
TEST_F(HostileInput, ParseMemoryReadsNothingAfterTheTerminatorOrISize) {
  for (size_t cPadding = 0; cPadding < 8; ++cPadding) {
    const std::u16string document = u"<r/>" + std::u16string(cPadding, u' ');
    const int iLength = static_cast<int>(document.size());
    SCOPED_TRACE("padding " + std::to_string(cPadding));
    const std::u16string terminated = document + u'\0';
    const ChildRun past = RunInChild([&] { return ParsesAtPageEnd(document, terminated, iLength + 100); });
    EXPECT_TRUE(past.bExited);
    EXPECT_TRUE(past.bResult);
    const ChildRun counted = RunInChild([&] { return ParsesAtPageEnd(document, document, iLength); });
    EXPECT_TRUE(counted.bExited);
    EXPECT_TRUE(counted.bResult);
  }
}

}  // namespace
