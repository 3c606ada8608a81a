// Hostile documents through the streaming calls and the tree operations:
// external entities are never fetched, entity expansion and oversized
// documents are refused or bounded, and nothing crashes.
#include <gtest/gtest.h>
#include <libxml/parserInternals.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "OrnXml.h"
#include "SaxRecorder.h"
#include "TempDir.h"
#include "WideText.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

std::string Text(const COrnString &str) { return Narrow(static_cast<LPCTSTR>(str)); }

// A local HTTP server that answers every request with the secret and counts
// the connections made to it.
class SecretServer {
 public:
  // Binding to the loopback address with a zeroed port lets the system pick a free port, which
  // getsockname then reads back into address; the port is known before any URL is built, and the
  // serving thread starts only after that.
  explicit SecretServer(std::string strSecret) : m_strSecret(std::move(strSecret)) {
    m_iSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_iSocket, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(m_iSocket, 8) != 0 ||
        getsockname(m_iSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
      ADD_FAILURE() << "no local server";
    m_iPort = ntohs(address.sin_port);
    m_Thread = std::thread([this] { Serve(); });
  }
  // Serve wakes from poll at least every 20 ms to recheck m_bStop, so the join returns promptly;
  // the listening socket is closed only after the thread has stopped using it.
  ~SecretServer() {
    m_bStop = true;
    m_Thread.join();
    close(m_iSocket);
  }
  std::string Url(const std::string &name) const {
    return "http://127.0.0.1:" + std::to_string(m_iPort) + "/" + name;
  }
  // Read from the test thread while Serve increments it, hence the atomic counter.
  int Connections() const { return m_iConnections; }

 private:
  void Serve() {
    while (!m_bStop) {
      pollfd waiting{m_iSocket, POLLIN, 0};
      // A timeout or a poll failure just loops back, so a set m_bStop is seen within one 20 ms
      // wait.
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int iClient = accept(m_iSocket, nullptr, nullptr);
      if (iClient < 0) continue;
      // Counted before anything is written, so a client that connects and then fails still shows
      // up as a connection.
      ++m_iConnections;
      // An HTTP/1.0 reply with an exact Content-Length, followed by closing the socket, ends each
      // exchange after one response.
      const std::string response = "HTTP/1.0 200 OK\r\nContent-Length: " +
                                   std::to_string(m_strSecret.size()) + "\r\n\r\n" + m_strSecret;
      if (write(iClient, response.data(), response.size()) < 0) ADD_FAILURE() << "write";
      close(iClient);
    }
  }

  std::string m_strSecret;
  int m_iSocket = -1;
  int m_iPort = 0;
  // Both flags are shared between the test thread and the serving thread.
  std::atomic<bool> m_bStop{false};
  std::atomic<int> m_iConnections{0};
  std::thread m_Thread;
};

// A document that declares and references external entities and parameter
// entities, in a file, on the local server and relative to the document.
class ExternalEntities : public ::testing::Test {
 protected:
  ExternalEntities()
      : m_strSecret("s3cr3t-" + std::to_string(getpid())), m_Server(m_strSecret) {
    WriteFile(m_Dir.File("secret.txt"), m_strSecret);
    // The entity leaked is declared only in this DTD, so its text can reach a reader only if the
    // external subset or a parameter entity was loaded.
    WriteFile(m_Dir.File("secret.dtd"), "<!ENTITY leaked \"" + m_strSecret + "\">");
    const std::string file = "file://" + m_Dir.Path();
    // The document tries each way of reaching the secret: an external DTD, a file URL, a bare
    // path, a path relative to the document's directory, an HTTP URL, and two parameter entities
    // expanded inside the internal subset.
    m_strDocument = "<?xml version=\"1.0\"?>\n"
                    "<!DOCTYPE root SYSTEM \"" + file + "/secret.dtd\" [\n"
                    "  <!ENTITY file SYSTEM \"" + file + "/secret.txt\">\n"
                    "  <!ENTITY plain SYSTEM \"" + m_Dir.File("secret.txt") + "\">\n"
                    "  <!ENTITY relative SYSTEM \"secret.txt\">\n"
                    "  <!ENTITY web SYSTEM \"" + m_Server.Url("secret.txt") + "\">\n"
                    "  <!ENTITY % pe SYSTEM \"" + file + "/secret.dtd\">\n"
                    "  <!ENTITY % webpe SYSTEM \"" + m_Server.Url("secret.dtd") + "\">\n"
                    "  %pe; %webpe;\n"
                    "]>\n"
                    "<root a=\"1\"><file>&file;</file><plain>&plain;</plain>"
                    "<relative>&relative;</relative><web b=\"2\">&web;</web>"
                    "<p>&leaked;</p></root>\n";
    WriteFile(m_Dir.File("hostile.xml"), m_strDocument);
  }

  std::u16string DocumentFile() const { return m_Dir.WideFile("hostile.xml"); }

  // Checking the connection count as well catches a fetch whose content was later dropped and
  // never shown to the caller.
  void ExpectNothingFetched(const std::string &seen) {
    EXPECT_EQ(seen.find(m_strSecret), std::string::npos) << seen;
    EXPECT_EQ(m_Server.Connections(), 0);
  }

  // Everything the reading operations and a saved copy show of the document.
  std::string ReadEverything(COrnXml &xml) {
    // Every value read is appended with a "|" separator, so the secret is caught wherever it
    // surfaces.
    std::string seen;
    COrnString strValue;
    for (const char16_t *path : {u"root", u"root/file", u"root/plain", u"root/relative",
                                 u"root/web", u"root/p"}) {
      EXPECT_TRUE(xml.GetElementText(path, strValue)) << Narrow(path);
      seen += Text(strValue) + "|";
    }
    // Reads root/web again through the indexed path form, with index 1.
    EXPECT_TRUE(xml.GetElementText(u"/root/web[XPATH_INDEX]", strValue, 1));
    seen += Text(strValue) + "|";
    EXPECT_TRUE(xml.ReadAttribut(u"root/web", u"b", strValue));
    seen += Text(strValue) + "|";
    ElementList elements;
    EXPECT_TRUE(xml.ReadElementList(u"root", elements));
    // The five children of root are file, plain, relative, web and p.
    EXPECT_EQ(elements.Size(), 5u);
    for (unsigned int i = 0; i < elements.Size(); ++i) seen += Text(elements[i].strName) + "|";
    // The element list is freed with ReleaseList, while each attribute entry below is deleted one
    // by one by the caller.
    xml.ReleaseList(elements);
    AttributeList attributes;
    EXPECT_TRUE(xml.ReadAttributeList(u"root", attributes));
    for (unsigned int i = 0; i < attributes.Size(); ++i) {
      seen += Text(attributes[i].strName) + "=" + Text(attributes[i].strValue) + "|";
      delete attributes.GetAt(i);
    }
    EXPECT_TRUE(xml.SaveAs(m_Dir.WideFile("saved.xml").c_str()));
    const std::string saved = ReadFile(m_Dir.File("saved.xml"));
    // The saved copy must still hold the reference as written, showing that the tree kept the
    // entity unexpanded.
    EXPECT_NE(saved.find("&file;"), std::string::npos) << saved;
    return seen + saved;
  }

  TempDir m_Dir;
  std::string m_strSecret;
  SecretServer m_Server;
  std::string m_strDocument;
};

std::string Joined(const SaxRecorder &recorder) {
  std::string joined;
  // Each recorded event becomes one line, so a single find can search all of them.
  for (const std::string &line : recorder.Lines()) joined += line + "\n";
  return joined;
}

TEST_F(ExternalEntities, StreamingNeverReadsThem) {
  COrnXml xml;
  SaxRecorder fromFile;
  // The same document is streamed twice, from the file and from memory, each into its own
  // recorder.
  EXPECT_TRUE(xml.OpenFile(DocumentFile().c_str(), &fromFile));
  std::u16string text = Wide(m_strDocument);
  SaxRecorder fromText;
  EXPECT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size()), &fromText));
  for (const SaxRecorder *pRecorder : {&fromFile, &fromText}) {
    const std::string events = Joined(*pRecorder);
    // The declaration must still be reported as an event, and EndElement(root) shows that the
    // undefined &leaked; did not stop the parse early.
    EXPECT_NE(events.find("EntityDecl(web"), std::string::npos) << events;
    EXPECT_NE(events.find("EndElement(root)"), std::string::npos) << events;
    ExpectNothingFetched(events);
  }
}

TEST_F(ExternalEntities, TreeOperationsNeverReadThemInDefaultMode) {
  COrnXml xml;
  // The three calls cover default options, an explicit zero for options, and parsing from memory.
  ASSERT_TRUE(xml.OpenFile(DocumentFile().c_str()));
  ExpectNothingFetched(ReadEverything(xml));
  ASSERT_TRUE(xml.OpenFile(DocumentFile().c_str(), nullptr, 0));
  ExpectNothingFetched(ReadEverything(xml));
  std::u16string text = Wide(m_strDocument);
  ASSERT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size())));
  ExpectNothingFetched(ReadEverything(xml));
}

// The check above can fail: a caller who asks for entity substitution gets
// the file's text.
TEST_F(ExternalEntities, AreReadOnlyWhenTheCallerAsksForSubstitution) {
  // A control document that uses only a file URL, so that a successful substitution has exactly
  // one source.
  WriteFile(m_Dir.File("control.xml"), "<!DOCTYPE root [<!ENTITY file SYSTEM \"file://" +
                                           m_Dir.File("secret.txt") + "\">]><root>&file;</root>");
  COrnXml xml;
  // XML_PARSE_NOENT is the libxml2 option that substitutes entities. With it the secret is read,
  // which shows that ExpectNothingFetched would notice a leak.
  ASSERT_TRUE(xml.OpenFile(m_Dir.WideFile("control.xml").c_str(), nullptr, XML_PARSE_NOENT));
  COrnString strText;
  ASSERT_TRUE(xml.GetElementText(u"root", strText));
  EXPECT_EQ(Text(strText), m_strSecret);
}

// What a child process reports of running some work: whether it ended on its
// own, what the work said, and how far its resident memory grew.
struct ChildOutcome {
  // True only when the child ended normally with status 0, not when it was killed by the alarm or
  // a signal.
  bool bExited = false;
  int iStatus = 0;
  // The text the work returned, or "out of memory"; it stays empty if the child died before it
  // could report.
  std::string strReport;
  long lGrowthMb = 0;
};

long ResidentKb() {
  long lPages = 0, lResident = 0;
  // The first two fields of /proc/self/statm are the total and the resident size, both counted in
  // pages.
  FILE *pFile = fopen("/proc/self/statm", "r");
  if (pFile == nullptr) return 0;
  if (fscanf(pFile, "%ld %ld", &lPages, &lResident) != 2) lResident = 0;
  fclose(pFile);
  // Converts pages to kB. On a read or parse failure the result is 0.
  return lResident * (sysconf(_SC_PAGESIZE) / 1024);
}

long VirtualBytes() {
  long lPages = 0;
  FILE *pFile = fopen("/proc/self/statm", "r");
  if (pFile == nullptr) return 0;
  // Only the first field, the total size in pages, is needed here.
  if (fscanf(pFile, "%ld", &lPages) != 1) lPages = 0;
  fclose(pFile);
  return lPages * sysconf(_SC_PAGESIZE);
}

// Runs work in a child with an alarm of iSeconds and, where no sanitizer
// reserves address space of its own, a cap of lCapMb more address space.
ChildOutcome RunInChild(const std::function<std::string()> &work, int iSeconds, long lCapMb) {
  int pipes[2];
  // If no pipe can be made, the default outcome with bExited false is returned.
  if (pipe(pipes) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipes[0]);
    // When the alarm's SIGALRM ends the child, bExited comes out false and the report is empty.
    alarm(static_cast<unsigned>(iSeconds));
    if (!kUnderSanitizer) {
      // The cap is the address space already in use plus lCapMb MiB. For example, 1024 shifted
      // left by 20 gives 1 GiB of headroom.
      const rlim_t cap = static_cast<rlim_t>(VirtualBytes()) + (static_cast<rlim_t>(lCapMb) << 20);
      const rlimit limit{cap, cap};
      setrlimit(RLIMIT_AS, &limit);
    }
    // Growth is measured from this point, so memory inherited through fork is not charged to the
    // work.
    const long lStartKb = ResidentKb();
    std::string report;
    try {
      // The child runs on a copy of the parent's memory, so the work's captured references stay
      // valid there.
      report = work();
    } catch (const std::bad_alloc &) {
      report = "out of memory";
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kB on Linux. The peak minus the starting resident size, divided by 1024,
    // gives whole MB, which lead the report before a single space.
    report = std::to_string((usage.ru_maxrss - lStartKb) / 1024) + " " + report;
    if (write(pipes[1], report.data(), report.size()) < 0) _exit(3);
    // _exit ends the child without running the parent's atexit handlers or test framework
    // teardown.
    _exit(0);
  }
  // With its own write end closed, the parent's read sees end of file once the child exits.
  close(pipes[1]);
  std::string received;
  char buffer[4096];
  // Reads until end of file, since the report may arrive in several pieces.
  for (ssize_t n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  close(pipes[0]);
  ChildOutcome outcome;
  waitpid(pid, &outcome.iStatus, 0);
  outcome.bExited = WIFEXITED(outcome.iStatus) && WEXITSTATUS(outcome.iStatus) == 0;
  // The first space separates the growth figure from the report. If there is none, the child never
  // wrote, and lGrowthMb stays 0.
  const size_t blank = received.find(' ');
  if (blank != std::string::npos) {
    outcome.lGrowthMb = std::stol(received.substr(0, blank));
    outcome.strReport = received.substr(blank + 1);
  }
  return outcome;
}

// Streams the text into a handler that keeps only counts and the largest
// texts it was given, so that the handler's own memory stays small.
class CountingHandler : public COrnXmlSAXHandler {
 public:
  long lElements = 0, lEndElements = 0, lAttributes = 0, lErrors = 0;
  size_t cchLongestName = 0, cchLongestValue = 0, cchCharacters = 0;
  std::string strFirstError;
  std::string strFatalError;  // the last one

  std::string Summary() const {
    return "elements " + std::to_string(lElements) + " ends " + std::to_string(lEndElements) +
           " attributes " + std::to_string(lAttributes) + " errors " + std::to_string(lErrors) +
           " (" + strFirstError + ") name " + std::to_string(cchLongestName) + " value " +
           std::to_string(cchLongestValue) + " characters " + std::to_string(cchCharacters);
  }

  void StartDocument() override {}
  void EndDocument() override {}
  // Each attribute entry is deleted here after it is counted, so the handler frees what it is
  // given.
  void StartElement(LPCTSTR strElementName, AttributeList &List) override {
    ++lElements;
    cchLongestName = std::max(cchLongestName, std::char_traits<char16_t>::length(strElementName));
    for (unsigned int i = 0; i < List.Size(); ++i) {
      ++lAttributes;
      const size_t cchValue = static_cast<size_t>(List[i].strValue.GetLength());
      cchLongestValue = std::max(cchLongestValue, cchValue);
      delete List.GetAt(i);
    }
  }
  void EndElement(LPCTSTR) override { ++lEndElements; }
  void Characters(LPCTSTR strText, int iLength) override {
    // A length that differs from the terminated length of the text counts as an error, so
    // StreamedOutcome then reports "refused".
    if (static_cast<size_t>(iLength) != std::char_traits<char16_t>::length(strText)) ++lErrors;
    cchCharacters += static_cast<size_t>(iLength);
  }
  void Comment(LPCTSTR) override {}
  void Warning(LPCTSTR) override {}
  // libxml2 reports the errors that end a parse through Error as well.
  void Error(LPCTSTR strMessage) override { NoteError(strMessage); }
  void FatalError(LPCTSTR strMessage) override {
    // Keeps the message of the most recent fatal error. strFirstError holds the first error of any
    // kind.
    strFatalError = Narrow(strMessage);
    NoteError(strMessage);
  }
  void CDataBlock(LPCTSTR, int) override {}
  void InternalSubset(LPCTSTR, LPCTSTR, LPCTSTR) override {}
  void EntityDecl(LPCTSTR, int, LPCTSTR, LPCTSTR, LPCTSTR) override {}

 private:
  void NoteError(LPCTSTR strMessage) {
    // The post-increment records a message only when the count was still 0.
    if (lErrors++ == 0) strFirstError = Narrow(strMessage);
  }
};

std::string StreamText(std::u16string text) {
  COrnXml xml;
  CountingHandler handler;
  const BOOL bResult = xml.ParseMemory(text.data(), static_cast<int>(text.size()), &handler);
  // The BOOL result is printed as a number in front of the counts.
  return std::to_string(bResult) + " " + handler.Summary();
}

std::string StreamFile(const std::string &path) {
  COrnXml xml;
  CountingHandler handler;
  const BOOL bResult = xml.OpenFile(Wide(path).c_str(), &handler);
  return std::to_string(bResult) + " " + handler.Summary();
}

// Each level references the one before it ten times, so lol9 would expand to 10^9 copies of "lol",
// which is 3,000,000,000 characters.
const std::string kBillionLaughs =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n"
    "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
    "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
    "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
    "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
    "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
    "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
    "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
    "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
    "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
    "]>\n";

// The expansion is never made: what a caller receives stays small, whichever
// way the document is read.
TEST(BillionLaughs, IsRefusedOrBoundedEverywhere) {
  // The same entity is referenced once from text content and once from an attribute value.
  const std::vector<std::pair<const char *, std::string>> documents = {
      {"in content", kBillionLaughs + "<lolz>&lol9;</lolz>"},
      {"in an attribute", kBillionLaughs + "<lolz a=\"&lol9;\"/>"},
  };
  TempDir dir;
  for (const auto &[what, document] : documents) {
    WriteFile(dir.File("lolz.xml"), document);
    const auto treeRead = [&dir](BOOL bOpened, COrnXml &xml) {
      // A parse that fails to open is reported as "refused", and no read is tried.
      if (!bOpened) return std::string("refused");
      COrnString strValue;
      // Return values are ignored here; only the lengths of what came back matter.
      xml.GetElementText(u"lolz", strValue);
      std::string seen = std::to_string(strValue.GetLength());
      xml.ReadAttribut(u"lolz", u"a", strValue);
      seen += " " + std::to_string(strValue.GetLength());
      AttributeList attributes;
      xml.ReadAttributeList(u"lolz", attributes);
      for (unsigned int i = 0; i < attributes.Size(); ++i) {
        seen += " " + std::to_string(attributes[i].strValue.GetLength());
        delete attributes.GetAt(i);
      }
      // Saving also has to stay small, since writing the tree out could expand the references.
      xml.SaveAs(dir.WideFile("saved.xml").c_str());
      return seen;
    };
    const std::vector<std::pair<const char *, std::function<std::string()>>> readings = {
        {"stream file", [&] { return StreamFile(dir.File("lolz.xml")); }},
        {"stream text", [&] { return StreamText(Wide(document)); }},
        {"open file",
         [&] {
           COrnXml xml;
           return treeRead(xml.OpenFile(dir.WideFile("lolz.xml").c_str()), xml);
         }},
        {"parse text",
         [&] {
           COrnXml xml;
           std::u16string text = Wide(document);
           return treeRead(xml.ParseMemory(text.data(), static_cast<int>(text.size())), xml);
         }},
    };
    for (const auto &[how, reading] : readings) {
      // Each reading runs in its own child with 60 s and 1024 MB of headroom, so a runaway
      // expansion ends that child, not the test.
      const ChildOutcome outcome = RunInChild(reading, 60, 1024);
      EXPECT_TRUE(outcome.bExited) << what << ", " << how << ": status " << outcome.iStatus;
      // An expansion that was actually carried out would exceed 100 MB of growth by far.
      EXPECT_LT(outcome.lGrowthMb, 100) << what << ", " << how << ": " << outcome.strReport;
      EXPECT_EQ(outcome.strReport.find("out of memory"), std::string::npos)
          << what << ", " << how;
      std::printf("%s, %s: %s, %ld MB\n", what, how, outcome.strReport.c_str(), outcome.lGrowthMb);
    }
  }
}

// One long entity referenced many times: 2000 references to 20000 characters
// read as 40 MB from a document of 26 kB, past libxml2's bound (10 MB, and ten
// times the document). Every tree read refuses it unless the caller passes
// XML_PARSE_HUGE; the stream reports a fatal error and delivers nothing more.
// The stream hands attribute values over with their references as written,
// so only the tree expands those. Below the bound all is read whole.
TEST(EntityExpansion, RepeatedReferencesAreBoundedAsLibxml2BoundsThem) {
  struct Case {
    const char *strWhat;
    size_t cchEntity, cReferences;
    bool bInAttribute, bBeyondBound;
  };
  // Beyond the bound, 20000 times 2000 is 40,000,000 characters. Below it, 1000 times 1000 is
  // 1,000,000.
  const std::vector<Case> cases = {
      {"in content", 20000, 2000, false, true},
      {"in an attribute value", 20000, 2000, true, true},
      {"below the bound", 1000, 1000, false, false},
  };
  TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.strWhat);
    std::string references;
    // Each reference is the four characters "&e;".
    for (size_t i = 0; i < c.cReferences; ++i) references += "&e;";
    const std::string document =
        "<!DOCTYPE r [<!ENTITY e \"" + std::string(c.cchEntity, 'x') + "\">]>" +
        (c.bInAttribute ? "<r a=\"" + references + "\"/>" : "<r>" + references + "</r>");
    const std::string path = dir.File("repeated.xml");
    WriteFile(path, document);
    const std::u16string wide = Wide(path);
    std::u16string text = Wide(document);
    const size_t cchExpanded = c.cchEntity * c.cReferences;

    COrnXml xml;
    // The BOOL result is compared with the flag, so opening must succeed exactly when the
    // expansion stays below the bound.
    EXPECT_NE(xml.OpenFile(wide.c_str()), c.bBeyondBound);
    EXPECT_NE(xml.OpenFile(wide.c_str(), nullptr, 0), c.bBeyondBound);
    EXPECT_NE(xml.ParseMemory(text.data(), static_cast<int>(text.size())), c.bBeyondBound);
    if (!c.bBeyondBound) {
      COrnString strText;
      EXPECT_TRUE(xml.GetElementText(u"r", strText));
      // Below the bound, the text of r is the full 1,000,000 characters.
      EXPECT_EQ(static_cast<size_t>(strText.GetLength()), cchExpanded);
    }
    // XML_PARSE_HUGE lifts libxml2's limits, so every case opens.
    EXPECT_TRUE(xml.OpenFile(wide.c_str(), nullptr, XML_PARSE_HUGE));

    CountingHandler handler;
    // Streaming returns TRUE even when the parse ends in a fatal error, so the handler's counts
    // carry the outcome.
    EXPECT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size()), &handler));
    if (c.bBeyondBound && !c.bInAttribute) {
      EXPECT_EQ(handler.strFatalError, "Detected an entity reference loop\n");
      EXPECT_EQ(handler.lErrors, 1);
      // XML_MAX_TEXT_LENGTH comes from libxml2's parserInternals.h, and the characters delivered
      // before the stop stay within it.
      EXPECT_LE(handler.cchCharacters, static_cast<size_t>(XML_MAX_TEXT_LENGTH));
      EXPECT_EQ(handler.lEndElements, 0);
    } else {
      EXPECT_EQ(handler.lErrors, 0) << handler.strFirstError;
      EXPECT_EQ(handler.lEndElements, 1);
      // In the attribute case, r has no text content, so no characters arrive. The attribute value
      // is only counted by StartElement.
      EXPECT_EQ(handler.cchCharacters, c.bInAttribute ? 0 : cchExpanded);
    }
  }
}

// An oversized document and what a complete reading of it yields.
struct LargeCase {
  const char *strWhat;
  // Builds the document on each call, so a child can rebuild it instead of sharing the parent's
  // copy.
  std::function<std::string()> build;
  size_t cchRootName;
  long lElements;
  long lAttributes;
  size_t cchLongestValue;
  size_t cchText;
};

// Lets gtest show a case by its strWhat.
void PrintTo(const LargeCase &c, std::ostream *os) { *os << c.strWhat; }

std::string Repeated(const std::string &part, size_t n) {
  std::string text;
  // Reserving first keeps the repeated appends from reallocating.
  text.reserve(part.size() * n);
  for (size_t i = 0; i < n; ++i) text += part;
  return text;
}

// Deep nesting writes 3 + 4 bytes per level plus the x, so 100000 levels give 700,001 bytes.
constexpr size_t kDepth = 100000;
constexpr size_t kNameLength = 1000000;
constexpr size_t kValueLength = 20000000;
constexpr long kAttributes = 30000;
// Sanitizers multiply the cost of every byte: there a text node five times
// smaller still lies far beyond libxml2's own limit.
constexpr size_t kTextLength = kUnderSanitizer ? 20000000 : 100000000;

std::string ManyAttributes() {
  std::string text = "<a";
  // The names a0 to a29999 are all distinct, and each value is the single character v, so the
  // longest value is 1.
  for (long i = 0; i < kAttributes; ++i) text += " a" + std::to_string(i) + "=\"v\"";
  return text + "/>";
}

const LargeCase kLargeCases[] = {
    {"deep nesting", [] { return Repeated("<a>", kDepth) + "x" + Repeated("</a>", kDepth); }, 1,
     static_cast<long>(kDepth), 0, 0, 1},
    {"long name", [] { return "<" + std::string(kNameLength, 'n') + "/>"; }, kNameLength, 1, 0, 0,
     0},
    {"long attribute value",
     [] { return "<a v=\"" + std::string(kValueLength, 'v') + "\"/>"; }, 1, 1, 1, kValueLength,
     0},
    {"many attributes", ManyAttributes, 1, 1, kAttributes, 1, 0},
    {"huge text node", [] { return "<a>" + std::string(kTextLength, 't') + "</a>"; }, 1, 1, 0, 0,
     kTextLength},
};

// "refused" or "complete", or what differs from a complete reading.
std::string StreamedOutcome(const LargeCase &c, BOOL bResult, const CountingHandler &handler) {
  // A streaming call that returns FALSE is kept apart from a refusal, so the test fails with its
  // own message.
  if (bResult != TRUE) return "streaming call FALSE";
  if (handler.lErrors > 0) return "refused";
  // End elements must match start elements, so a parse that stopped partway through is not taken
  // as complete.
  if (handler.lElements == c.lElements && handler.lEndElements == c.lElements &&
      handler.lAttributes == c.lAttributes && handler.cchLongestName == c.cchRootName &&
      handler.cchLongestValue == c.cchLongestValue && handler.cchCharacters == c.cchText)
    return "complete";
  return "incomplete: " + handler.Summary();
}

std::string TreeOutcome(const LargeCase &c, BOOL bOpened, COrnXml &xml) {
  if (!bOpened) return "refused";
  COrnString strRoot, strText;
  // The root's name length identifies the case, since only "long name" has a root name longer than
  // one character.
  if (!xml.GetRoot(strRoot) || static_cast<size_t>(strRoot.GetLength()) != c.cchRootName)
    return "wrong root";
  if (!xml.GetElementText(strRoot, strText) ||
      static_cast<size_t>(strText.GetLength()) != c.cchText)
    return "wrong text, " + std::to_string(strText.GetLength());
  AttributeList attributes;
  if (!xml.ReadAttributeList(strRoot, attributes)) return "no attribute list";
  size_t cchLongest = 0;
  const long lListed = static_cast<long>(attributes.Size());
  for (unsigned int i = 0; i < attributes.Size(); ++i) {
    cchLongest = std::max(cchLongest, static_cast<size_t>(attributes[i].strValue.GetLength()));
    delete attributes.GetAt(i);
  }
  if (lListed != c.lAttributes || cchLongest != c.cchLongestValue) return "wrong attributes";
  ElementList elements;
  if (!xml.ReadElementList(strRoot, elements)) return "no element list";
  // The root has one child element only when the case has more than one element, which is deep
  // nesting. Otherwise it has none.
  const bool bChildOk = elements.Size() == (c.lElements > 1 ? 1u : 0u);
  xml.ReleaseList(elements);
  return bChildOk ? "complete" : "wrong element list";
}

class LargeDocuments : public ::testing::TestWithParam<LargeCase> {};

// Each reading either refuses the document or yields all of it, without a
// crash, and with memory in proportion to the document.
TEST_P(LargeDocuments, AreRefusedOrReadWhole) {
  const LargeCase &c = GetParam();
  TempDir dir;
  const std::string path = dir.File("large.xml");
  WriteFile(path, c.build());
  // The size is cut down to whole MiB. Deep nesting at 700 kB counts as 0, so it gets a cap of 512
  // MB and a growth bound of 64 MB.
  const long lInputMb = static_cast<long>(ReadFile(path).size() >> 20);
  const std::vector<std::pair<const char *, std::function<std::string()>>> readings = {
      {"stream file",
       [&] {
         COrnXml xml;
         CountingHandler handler;
         return StreamedOutcome(c, xml.OpenFile(Wide(path).c_str(), &handler), handler);
       }},
      {"stream text",
       [&] {
         // The document is built and widened inside the child, so those copies count toward the
         // growth that is measured.
         std::u16string text = Wide(c.build());
         COrnXml xml;
         CountingHandler handler;
         return StreamedOutcome(
             c, xml.ParseMemory(text.data(), static_cast<int>(text.size()), &handler), handler);
       }},
      {"open file",
       [&] {
         COrnXml xml;
         return TreeOutcome(c, xml.OpenFile(Wide(path).c_str()), xml);
       }},
      {"open file without limits",
       [&] {
         COrnXml xml;
         return TreeOutcome(c, xml.OpenFile(Wide(path).c_str(), nullptr, XML_PARSE_HUGE), xml);
       }},
      {"parse text",
       [&] {
         std::u16string text = Wide(c.build());
         COrnXml xml;
         return TreeOutcome(c, xml.ParseMemory(text.data(), static_cast<int>(text.size())), xml);
       }},
  };
  for (const auto &[how, reading] : readings) {
    // The headroom grows with the document. The 100,000,000-byte text node counts as 95 MB, so its
    // cap is 16 × 95 + 512 = 2032 MB.
    const ChildOutcome outcome = RunInChild(reading, 120, 16 * lInputMb + 512);
    EXPECT_TRUE(outcome.bExited) << how << ": status " << outcome.iStatus;
    EXPECT_TRUE(outcome.strReport == "refused" || outcome.strReport == "complete")
        << how << ": " << outcome.strReport;
    if (!kUnderSanitizer) {
      // Under a sanitizer its own memory use would distort the growth figure, so the bound applies
      // only without one. For the 95 MB text node the bound is 12 × 95 + 64 = 1204 MB.
      EXPECT_LT(outcome.lGrowthMb, 12 * lInputMb + 64) << how << ": " << outcome.strReport;
    }
    std::printf("%s, %s: %s, %ld MB for %ld MB\n", c.strWhat, how, outcome.strReport.c_str(),
                outcome.lGrowthMb, lInputMb);
  }
}

// Each entry of kLargeCases becomes its own test, and each test runs all five readings.
INSTANTIATE_TEST_SUITE_P(Hostile, LargeDocuments, ::testing::ValuesIn(kLargeCases));

}  // namespace
