// Hostile documents through every reading: OpenFile (both forms),
// ParseMemory, the streaming calls, the tree operations and SaveAs. No
// external entity is ever read, entity expansion bombs and oversized
// constructs are refused or handled in bounded memory without a crash, and
// bad documents give FALSE with the error entry and leave an object that
// still works.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LogCapture.h"
#include "OrnXml.h"
#include "OrnXmlSAXDefaultHandler.h"
#include "QuietLibxmlErrors.h"
#include "RefusedOpenTrace.h"
#include "Sanitizer.h"
#include "SaxRecorder.h"
#include "SecretServer.h"
#include "TempDir.h"
#include "WideText.h"
#include "XmlObject.h"
#include "ornxml.hpp"

namespace {

// It is written into local files and served by the SecretServer, so its appearance in a saved copy
// means an external entity was read.
const std::string kSecret = "TOP-SECRET-7f3a9c";

// Passes the text's length in UTF-16 units as iSize. The text is taken by value because
// ParseMemory takes a non-const pointer.
BOOL Parse(iCOrnXml &xml, std::u16string text) {
  return xml.ParseMemory(text.data(), static_cast<int>(text.size()));
}

// Keeps the expected libxml2 error reports of these documents off the output.
class HostileInput : public ::testing::Test {
 protected:
  // The object still parses, saves and reopens a good document.
  void ExpectStillWorks(iCOrnXml &xml) {
    // After whatever the object refused before, a parse, a save into the fixture's folder and a
    // reopen of that save must all succeed. Close then leaves it empty for the next case.
    EXPECT_TRUE(Parse(xml, u"<good><child/></good>"));
    EXPECT_TRUE(xml.SaveAs(m_Dir.WideFile("good.xml").c_str()));
    EXPECT_TRUE(xml.OpenFile(m_Dir.WideFile("good.xml").c_str()));
    xml.Close();
  }

  QuietLibxmlErrors m_Quiet;
  // Each test gets its own folder, and good.xml in it is overwritten by every ExpectStillWorks
  // call.
  TempDir m_Dir;
};

// Records every opening of the watched files.
class OpenWatch {
 public:
  // Non-blocking, so AnyOpened returns at once when no event is queued instead of waiting for one.
  OpenWatch() : m_iFd(inotify_init1(IN_NONBLOCK)) {}
  ~OpenWatch() { close(m_iFd); }
  // IN_ACCESS as well as IN_OPEN, so a read through a descriptor that was opened before the watch
  // also shows up.
  void Watch(const std::string &path) { inotify_add_watch(m_iFd, path.c_str(), IN_OPEN | IN_ACCESS); }
  // Any queued event counts, whichever watched file it names. One read is enough, because a single
  // event already makes the answer true.
  bool AnyOpened() const {
    char events[4096];
    return read(m_iFd, events, sizeof events) > 0;
  }

 private:
  int m_iFd;
};

// Each of three readings must accept the document, save it without the secret while keeping the
// &local; reference, and reopen the save. Afterwards neither secret file may have been opened and
// the server must not have been contacted.
TEST_F(HostileInput, ExternalEntitiesAreNeverRead) {
  const std::string secretFile = m_Dir.File("secret.txt");
  const std::string secretDtd = m_Dir.File("secret.dtd");
  WriteFile(secretFile, kSecret);
  WriteFile(secretDtd, "<!ENTITY leaked \"" + kSecret + "\">");
  SecretServer server(kSecret);
  // The document reaches the secret several ways: a remote external DTD subset, a local and a
  // remote general entity, and a local parameter entity that would declare leaked. The ATTLIST
  // gives r a default value.
  const std::string document =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"" + server.Url("r.dtd") + "\" [\n"
      "<!ENTITY local SYSTEM \"file://" + secretFile + "\">\n"
      "<!ENTITY remote SYSTEM \"" + server.Url("secret") + "\">\n"
      "<!ENTITY % definitions SYSTEM \"file://" + secretDtd + "\">\n%definitions;\n"
      "<!ATTLIST r a CDATA \"x\">\n]>\n<r>&local;&remote;</r>";
  WriteFile(m_Dir.File("hostile.xml"), document);
  // The watch starts after the files are written, so those writes raise no events.
  OpenWatch watch;
  watch.Watch(secretFile);
  watch.Watch(secretDtd);

  const std::u16string hostile = m_Dir.WideFile("hostile.xml");
  // Each entry names a reading for SCOPED_TRACE and runs it on the object it is given.
  const std::vector<std::pair<const char *, std::function<BOOL(iCOrnXml &)>>> reads = {
      {"OpenFile", [&](iCOrnXml &xml) { return xml.OpenFile(hostile.c_str()); }},
      {"OpenFile with options",
       [&](iCOrnXml &xml) { return xml.OpenFile(hostile.c_str(), nullptr, 0); }},
      {"ParseMemory", [&](iCOrnXml &xml) { return Parse(xml, Wide(document)); }},
  };
  // Plain references, not structured bindings: lambdas capture them (C++17).
  for (const auto &named : reads) {
    const auto &read = named.second;
    SCOPED_TRACE(named.first);
    // A fresh object per reading, so one reading's state cannot hide another's.
    XmlObject xml = NewObject();
    ASSERT_TRUE(read(*xml));
    // saved.xml is overwritten by each reading.
    ASSERT_TRUE(xml->SaveAs(m_Dir.WideFile("saved.xml").c_str()));
    const std::string saved = ReadFile(m_Dir.File("saved.xml"));
    EXPECT_EQ(saved.find(kSecret), std::string::npos) << saved;
    EXPECT_NE(saved.find("&local;"), std::string::npos) << "the reference itself is kept";
    XmlObject reopened = NewObject();
    // The saved copy must stay readable even though it still declares entities that were not
    // loaded.
    EXPECT_TRUE(reopened->OpenFile(m_Dir.WideFile("saved.xml").c_str()));
  }
  // Checked once after all three readings, so any one of them opening a secret file fails the
  // test.
  EXPECT_FALSE(watch.AnyOpened()) << "a secret file was opened";
  EXPECT_EQ(server.Connections(), 0) << "a remote entity was fetched";
}

// The work's BOOL as the report of a child.
std::string Verdict(BOOL bResult) { return bResult ? "TRUE" : "FALSE"; }

// Does nothing when MemoryFiguresMeaningless() is true. Otherwise the child's growth in kilobytes
// must stay under the limit.
void ExpectPeakGrowthBelow(const ChildOutcome &run, long lLimitKb) {
  if (!MemoryFiguresMeaningless()) {
    EXPECT_LT(run.lGrowthKb, lLimitKb);
  }
}

// Each reading first runs in a child, where the bomb's memory and any crash stay out of the test
// process, and must report FALSE with under 64 MiB of growth. Then the same reading is repeated
// here on a fresh object, which must refuse and still work afterwards.
TEST_F(HostileInput, EntityExpansionBombIsRefused) {
  const std::string path = ORNXML_FIXTURE_DIR "/billion_laughs.xml";
  const std::u16string wide = Wide(path);
  const std::vector<std::pair<const char *, std::function<BOOL(iCOrnXml &)>>> reads = {
      {"OpenFile", [&](iCOrnXml &xml) { return xml.OpenFile(wide.c_str()); }},
      {"OpenFile with options", [&](iCOrnXml &xml) { return xml.OpenFile(wide.c_str(), nullptr, 0); }},
      {"ParseMemory", [&](iCOrnXml &xml) { return Parse(xml, Wide(ReadFile(path))); }},
  };
  // Plain references, not structured bindings: lambdas capture them (C++17).
  for (const auto &named : reads) {
    const auto &read = named.second;
    SCOPED_TRACE(named.first);
    // Verdict turns the reading's BOOL into the text that the test compares as run.strReport.
    const ChildOutcome run = RunInChild([&] {
      XmlObject xml = NewObject();
      return Verdict(read(*xml));
    });
    EXPECT_TRUE(run.bExited);
    EXPECT_EQ(run.strReport, "FALSE");
    // 64 * 1024 kB is 64 MiB.
    ExpectPeakGrowthBelow(run, 64 * 1024);
    XmlObject xml = NewObject();
    EXPECT_FALSE(read(*xml));
    ExpectStillWorks(*xml);
  }
}

// Reserves part.size() * n first, so the loop appends without reallocating. For example,
// Repeated("<d>", 3) is "<d><d><d>".
std::string Repeated(const std::string &part, size_t n) {
  std::string text;
  text.reserve(part.size() * n);
  for (size_t i = 0; i < n; ++i) text += part;
  return text;
}

// depth opening tags followed by depth closing tags. For example, DeepNesting(2) is
// "<d><d></d></d>".
std::string DeepNesting(size_t depth) { return Repeated("<d>", depth) + Repeated("</d>", depth); }

// An empty element r with count attributes a0="v", a1="v", ...
std::string ManyAttributes(size_t count) {
  // ManyAttributes(2) gives <r a0="v" a1="v"/>. The numbered names are all distinct, so no
  // duplicate-attribute error arises.
  std::string text = "<r";
  for (size_t i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"v\"";
  return text + "/>";
}

// Each document is opened (both forms) in a child: no crash, and memory in
// proportion to the input. Documents within libxml2's default limits must
// open and save; the others may be refused.
TEST_F(HostileInput, OversizedConstructsAreHandledInProportion) {
  // 1 << 20 is 1,048,576 characters, a name of one MiB.
  const std::string longName = Repeated("n", 1 << 20);
  struct Case {
    const char *strName;
    std::string strDocument;
    bool bWithinLimits;
  };
  // bWithinLimits marks documents that must open, save and reopen. The others may be refused, but
  // must still end without a crash and within the memory bound.
  const std::vector<Case> cases = {
      {"nesting of 200", DeepNesting(200), true},
      {"nesting of 100000", DeepNesting(100000), false},
      {"name of 1 MiB", "<" + longName + "/>", false},
      {"attribute value of 5 MiB", "<r a=\"" + Repeated("v", 5 << 20) + "\"/>", true},
      {"10000 attributes", ManyAttributes(10000), true},
  };
  for (const Case &testCase : cases) {
    SCOPED_TRACE(testCase.strName);
    const std::string path = m_Dir.File("big.xml");
    WriteFile(path, testCase.strDocument);
    const std::u16string wide = Wide(path);
    const std::u16string saved = m_Dir.WideFile("saved.xml");
    // form 0 is the plain OpenFile, and form 1 is the form with a null handler and options 0.
    for (int form = 0; form < 2; ++form) {
      const ChildOutcome run = RunInChild([&] {
        XmlObject xml = NewObject();
        const BOOL bOpened =
            form == 0 ? xml->OpenFile(wide.c_str()) : xml->OpenFile(wide.c_str(), nullptr, 0);
        // The && chain stops at the first failure, so the report is TRUE only when opening, saving
        // and reopening all succeed.
        return Verdict(bOpened && xml->SaveAs(saved.c_str()) && NewObject()->OpenFile(saved.c_str()));
      });
      EXPECT_TRUE(run.bExited) << "form " << form;
      // When bWithinLimits is false this passes for any report, so only the exit and the memory
      // are checked.
      EXPECT_TRUE(run.strReport == "TRUE" || !testCase.bWithinLimits) << "form " << form;
      // The bound grows with the input. For the 5 MiB value the document is 5,242,889 bytes, so
      // lInputKb is 5120 and the limit is 65536 + 204800 = 270336 kB.
      const long lInputKb = static_cast<long>(testCase.strDocument.size() / 1024);
      ExpectPeakGrowthBelow(run, 64 * 1024 + 40 * lInputKb);
    }
  }
}

// A text node of 100 MB: refused under the default limits, read and saved
// with XML_PARSE_HUGE in memory proportional to it.
TEST_F(HostileInput, HundredMegabyteTextNode) {
  // 100u << 20 is 104,857,600 characters.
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
  // Without XML_PARSE_HUGE, both OpenFile forms must refuse the text node, and the object must
  // still work after that.
  EXPECT_FALSE(xml->OpenFile(wide.c_str()));
  EXPECT_FALSE(xml->OpenFile(wide.c_str(), nullptr, 0));
  ExpectStillWorks(*xml);
  const ChildOutcome run = RunInChild([&] {
    XmlObject huge = NewObject();
    // XML_PARSE_HUGE lifts the default limit. The child keeps this large parse and its memory out
    // of the test process.
    return Verdict(huge->OpenFile(wide.c_str(), nullptr, XML_PARSE_HUGE) && huge->SaveAs(saved.c_str()));
  });
  EXPECT_TRUE(run.bExited);
  EXPECT_EQ(run.strReport, "TRUE");
  // The saved file holds the declaration line, <r>, the text, </r> and a newline. sizeof counts
  // the literal's terminating null, hence the - 1.
  EXPECT_EQ(ReadFile(Narrow(saved)).size(), size + sizeof("<?xml version=\"1.0\"?>\n<r></r>\n") - 1);
  // Six times the text size in kB: 6 * 102400 = 614400 kB.
  ExpectPeakGrowthBelow(run, 6 * static_cast<long>(size / 1024));
}

// A named byte string, written as is to a file or widened for ParseMemory.
struct BadDocument {
  const char *strName;
  std::string strBytes;
};

// Crossed tags, a document cut off inside an attribute's element text, and an encoding name that
// no converter handles.
const std::vector<BadDocument> kBadDocuments = {
    {"malformed", "<a><b></a></b>"},
    {"truncated", "<?xml version=\"1.0\"?>\n<config><item name=\"x\">te"},
    {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?>\n<r/>"},
};

// For each bad document, both OpenFile forms must fail with exactly the trace that
// RefusedOpenFileTrace or RefusedOpenFileWithOptionsTrace builds for the path, and the object must
// still work after each failure.
TEST_F(HostileInput, BadDocumentsFailWithTheErrorEntryAndLeaveAWorkingObject) {
  for (const BadDocument &bad : kBadDocuments) {
    SCOPED_TRACE(bad.strName);
    WriteFile(m_Dir.File("bad.xml"), bad.strBytes);
    const std::u16string path = m_Dir.WideFile("bad.xml");
    XmlObject xml = NewObject();
    {
      // The capture covers only this block, so the log entries of ExpectStillWorks are not
      // compared.
      LogCapture log;
      EXPECT_FALSE(xml->OpenFile(path.c_str()));
      EXPECT_EQ(log.Entries(),
                RefusedOpenFileTrace(path));
    }
    ExpectStillWorks(*xml);
    {
      LogCapture log;
      EXPECT_FALSE(xml->OpenFile(path.c_str(), nullptr, 0));
      EXPECT_EQ(log.Entries(),
                RefusedOpenFileWithOptionsTrace(path));
    }
    ExpectStillWorks(*xml);
  }
}

// ParseMemory must fail with this exact log: an entry line showing the text and its length in
// UTF-16 units, a nested Close, the error entry, and the exit line.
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
  // Maps two pages, makes the second unreadable, and copies the text so that its last unit ends
  // exactly at the boundary. Any read past the text then faults.
  explicit TextAtPageEnd(const std::u16string &text) {
    m_cbPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *pPages = mmap(nullptr, 2 * m_cbPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
    // On a failed mapping m_pText stays null, and ParsesAtPageEnd treats that as a failure.
    if (pPages == MAP_FAILED) return;
    m_pPages = static_cast<char *>(pPages);
    mprotect(m_pPages + m_cbPage, m_cbPage, PROT_NONE);
    // TCHAR is char16_t here, since the u16string copies into it. A text of 10 units therefore
    // starts 20 bytes before the guard page.
    m_pText = reinterpret_cast<TCHAR *>(m_pPages + m_cbPage) - text.size();
    text.copy(m_pText, text.size());
  }
  ~TextAtPageEnd() {
    // Unmaps both pages, the guard page included.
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
  // stored is what lies right before the guard page. document is what the log must show, without
  // any terminator.
  const TextAtPageEnd text(stored);
  if (text.Text() == nullptr) return false;
  XmlObject xml = NewObject();
  LogCapture log;
  const BOOL bTree = xml->ParseMemory(text.Text(), iSize);
  // bShown needs the first log entry to show the text exactly, neither cut short nor extended by
  // the terminator or anything after it.
  const bool bShown = !log.Entries().empty() &&
                      log.Entries()[0] == Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = " +
                                                document + u", int iSize = " +
                                                Wide(std::to_string(iSize)) + u")");
  SaxRecorder handler;
  // The same buffer goes again through the streaming form with a SaxRecorder, which must see only
  // the one empty element r.
  const BOOL bStreamed = xml->ParseMemory(text.Text(), iSize, &handler);
  const std::vector<std::string> expected = {"StartDocument()", "StartElement(r)",
                                             "EndElement(r)", "EndDocument()"};
  return bTree && bShown && bStreamed && handler.Lines() == expected;
}

// Whatever the text's alignment and length (short, or long enough to be
// searched in groups of blocks), ParseMemory reads no character after the
// terminator (with iSize larger than the text) or after iSize characters (a
// text without terminator): here the next one is on a page that cannot be read.
TEST_F(HostileInput, ParseMemoryReadsNothingAfterTheTerminatorOrISize) {
  // The paddings give texts of 4–11, 68–75 and 128–135 units. The end is fixed at the page
  // boundary, so eight consecutive lengths move the start through every 2-byte offset of a 16-byte
  // block.
  std::vector<size_t> paddings;
  for (size_t cBase : {0, 64, 124})
    for (size_t cPadding = cBase; cPadding < cBase + 8; ++cPadding) paddings.push_back(cPadding);
  for (size_t cPadding : paddings) {
    const std::u16string document = u"<r/>" + std::u16string(cPadding, u' ');
    const int iLength = static_cast<int>(document.size());
    SCOPED_TRACE("padding " + std::to_string(cPadding));
    // The terminator is the last unit before the guard page.
    const std::u16string terminated = document + u'\0';
    // iSize runs 100 units past the buffer, so only the terminator can stop the read.
    const ChildOutcome past =
        RunInChild([&] { return Verdict(ParsesAtPageEnd(document, terminated, iLength + 100)); });
    EXPECT_TRUE(past.bExited);
    EXPECT_EQ(past.strReport, "TRUE");
    // There is no terminator here, so iSize is all that bounds the read.
    const ChildOutcome counted =
        RunInChild([&] { return Verdict(ParsesAtPageEnd(document, document, iLength)); });
    EXPECT_TRUE(counted.bExited);
    EXPECT_EQ(counted.strReport, "TRUE");
  }
}

// The COrnString's text as UTF-8, through its LPCTSTR conversion.
std::string Text(const COrnString &str) { return Narrow(static_cast<LPCTSTR>(str)); }

// A document that declares and references external entities and parameter
// entities, in a file, on the local server and relative to the document.
class ExternalEntities : public ::testing::Test {
 protected:
  // The secret includes the process id, so it differs between test processes running at once.
  // m_Server can be built from m_strSecret because m_strSecret is declared first.
  ExternalEntities()
      : m_strSecret("s3cr3t-" + std::to_string(getpid())), m_Server(m_strSecret) {
    WriteFile(m_Dir.File("secret.txt"), m_strSecret);
    WriteFile(m_Dir.File("secret.dtd"), "<!ENTITY leaked \"" + m_strSecret + "\">");
    const std::string file = "file://" + m_Dir.Path();
    // The document aims at the secret through the external subset, file URLs, a plain path, a path
    // relative to the document, the server, and two parameter entities. leaked is declared only in
    // secret.dtd, so &leaked; resolves only if that file is read.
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

  // A secret anywhere in seen, or any connection to the server so far, fails the test.
  void ExpectNothingFetched(const std::string &seen) {
    EXPECT_EQ(seen.find(m_strSecret), std::string::npos) << seen;
    EXPECT_EQ(m_Server.Connections(), 0);
  }

  // Everything the reading operations and a saved copy show of the document.
  std::string ReadEverything(COrnXml &xml) {
    // Collects, separated by |, each element's text, web read again by index, attribute b, the
    // child names and root's attributes. The saved copy is appended at the end.
    std::string seen;
    COrnString strValue;
    for (const char16_t *path : {u"root", u"root/file", u"root/plain", u"root/relative",
                                 u"root/web", u"root/p"}) {
      EXPECT_TRUE(xml.GetElementText(path, strValue)) << Narrow(path);
      seen += Text(strValue) + "|";
    }
    // Reads web again through the indexed path form, passing 1 as the index.
    EXPECT_TRUE(xml.GetElementText(u"/root/web[XPATH_INDEX]", strValue, 1));
    seen += Text(strValue) + "|";
    EXPECT_TRUE(xml.ReadAttribut(u"root/web", u"b", strValue));
    seen += Text(strValue) + "|";
    ElementList elements;
    EXPECT_TRUE(xml.ReadElementList(u"root", elements));
    // root has five children: file, plain, relative, web and p.
    EXPECT_EQ(elements.Size(), 5u);
    for (unsigned int i = 0; i < elements.Size(); ++i) seen += Text(elements[i].strName) + "|";
    // ReleaseList frees the element list. The attribute list below is instead freed entry by entry
    // with delete.
    xml.ReleaseList(elements);
    AttributeList attributes;
    EXPECT_TRUE(xml.ReadAttributeList(u"root", attributes));
    for (unsigned int i = 0; i < attributes.Size(); ++i) {
      seen += Text(attributes[i].strName) + "=" + Text(attributes[i].strValue) + "|";
      delete attributes.GetAt(i);
    }
    EXPECT_TRUE(xml.SaveAs(m_Dir.WideFile("saved.xml").c_str()));
    const std::string saved = ReadFile(m_Dir.File("saved.xml"));
    // The save must keep &file; as a reference rather than as its text.
    EXPECT_NE(saved.find("&file;"), std::string::npos) << saved;
    return seen + saved;
  }

  TempDir m_Dir;
  std::string m_strSecret;
  SecretServer m_Server;
  std::string m_strDocument;
};

// Recorded events, one per line, so a single find searches all of them.
std::string Joined(const SaxRecorder &recorder) {
  std::string joined;
  for (const std::string &line : recorder.Lines()) joined += line + "\n";
  return joined;
}

// Both streaming readings must report the web entity's declaration and reach the end of root, with
// no secret in the events and no connection to the server.
TEST_F(ExternalEntities, StreamingNeverReadsThem) {
  COrnXml xml;
  SaxRecorder fromFile;
  EXPECT_TRUE(xml.OpenFile(DocumentFile().c_str(), &fromFile));
  std::u16string text = Wide(m_strDocument);
  SaxRecorder fromText;
  EXPECT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size()), &fromText));
  for (const SaxRecorder *pRecorder : {&fromFile, &fromText}) {
    const std::string events = Joined(*pRecorder);
    EXPECT_NE(events.find("EntityDecl(web"), std::string::npos) << events;
    EXPECT_NE(events.find("EndElement(root)"), std::string::npos) << events;
    ExpectNothingFetched(events);
  }
}

// Default mode means no options argument or options 0. Each reading loads the document again into
// the same object before everything is read.
TEST_F(ExternalEntities, TreeOperationsNeverReadThemInDefaultMode) {
  COrnXml xml;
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
  WriteFile(m_Dir.File("control.xml"), "<!DOCTYPE root [<!ENTITY file SYSTEM \"file://" +
                                           m_Dir.File("secret.txt") + "\">]><root>&file;</root>");
  COrnXml xml;
  // XML_PARSE_NOENT as the options makes libxml2 substitute entities, so the local file is read.
  ASSERT_TRUE(xml.OpenFile(m_Dir.WideFile("control.xml").c_str(), nullptr, XML_PARSE_NOENT));
  COrnString strText;
  ASSERT_TRUE(xml.GetElementText(u"root", strText));
  EXPECT_EQ(Text(strText), m_strSecret);
}

// Streams the text into a handler that keeps only counts and the largest
// texts it was given, so that the handler's own memory stays small.
class CountingHandler : public COrnXmlSAXHandler {
 public:
  // lErrors also counts Characters calls whose length disagrees with the text's terminator.
  long lElements = 0, lEndElements = 0, lAttributes = 0, lErrors = 0;
  // The longest element name and attribute value seen, and the total characters delivered, all in
  // UTF-16 units.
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
  void StartElement(LPCTSTR strElementName, AttributeList &List) override {
    ++lElements;
    // Names are measured up to their terminator.
    cchLongestName = std::max(cchLongestName, std::char_traits<char16_t>::length(strElementName));
    for (unsigned int i = 0; i < List.Size(); ++i) {
      ++lAttributes;
      const size_t cchValue = static_cast<size_t>(List[i].strValue.GetLength());
      cchLongestValue = std::max(cchLongestValue, cchValue);
      // Each entry is deleted after it is measured, as the attribute-list readers in this file do.
      delete List.GetAt(i);
    }
  }
  void EndElement(LPCTSTR) override { ++lEndElements; }
  void Characters(LPCTSTR strText, int iLength) override {
    // A piece whose iLength differs from its length up to the terminator counts as an error. The
    // stream must therefore hand over terminated pieces of exactly iLength units.
    if (static_cast<size_t>(iLength) != std::char_traits<char16_t>::length(strText)) ++lErrors;
    cchCharacters += static_cast<size_t>(iLength);
  }
  void Comment(LPCTSTR) override {}
  void Warning(LPCTSTR) override {}
  // libxml2 reports the errors that end a parse through Error as well.
  void Error(LPCTSTR strMessage) override { NoteError(strMessage); }
  // Kept apart from strFirstError, so a test can check the message that ended the parse.
  void FatalError(LPCTSTR strMessage) override {
    strFatalError = Narrow(strMessage);
    NoteError(strMessage);
  }
  void CDataBlock(LPCTSTR, int) override {}
  void InternalSubset(LPCTSTR, LPCTSTR, LPCTSTR) override {}
  void EntityDecl(LPCTSTR, int, LPCTSTR, LPCTSTR, LPCTSTR) override {}

 private:
  void NoteError(LPCTSTR strMessage) {
    // The post-increment counts every call but keeps only the first message.
    if (lErrors++ == 0) strFirstError = Narrow(strMessage);
  }
};

// Reports the streaming call's BOOL as a number, followed by the handler's summary.
std::string StreamText(std::u16string text) {
  COrnXml xml;
  CountingHandler handler;
  const BOOL bResult = xml.ParseMemory(text.data(), static_cast<int>(text.size()), &handler);
  return std::to_string(bResult) + " " + handler.Summary();
}

std::string StreamFile(const std::string &path) {
  COrnXml xml;
  CountingHandler handler;
  const BOOL bResult = xml.OpenFile(Wide(path).c_str(), &handler);
  return std::to_string(bResult) + " " + handler.Summary();
}

// Ten entities, each made of ten references to the one before, so &lol9; would expand to 10^9
// copies of lol, about three billion characters.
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
  // Each placement of the bomb is read four ways: streamed from the file, streamed from text,
  // opened as a file and parsed as text.
  const std::vector<std::pair<const char *, std::string>> documents = {
      {"in content", kBillionLaughs + "<lolz>&lol9;</lolz>"},
      {"in an attribute", kBillionLaughs + "<lolz a=\"&lol9;\"/>"},
  };
  TempDir dir;
  for (const auto &described : documents) {
    const char *what = described.first;
    const std::string &document = described.second;
    WriteFile(dir.File("lolz.xml"), document);
    // For a tree reading, it returns "refused" if the reading failed. Otherwise it returns the
    // lengths of lolz's text, of its a attribute and of every listed attribute, after also trying
    // a save. The lengths stay small when nothing was expanded.
    const auto treeRead = [&dir](BOOL bOpened, COrnXml &xml) {
      if (!bOpened) return std::string("refused");
      COrnString strValue;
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
      // Each reading runs in a child with the limits passed to RunInChild, so a blow-up cannot
      // reach the test process.
      const ChildOutcome outcome = RunInChild(reading, {60, 1024});
      EXPECT_TRUE(outcome.bExited) << what << ", " << how << ": status " << outcome.iStatus;
      // Growth must stay under 100 MB, and the report must not mention running out of memory.
      EXPECT_LT(outcome.GrowthMb(), 100) << what << ", " << how << ": " << outcome.strReport;
      EXPECT_EQ(outcome.strReport.find("out of memory"), std::string::npos)
          << what << ", " << how;
      // Printed for every reading, so a run shows each outcome and its memory whether it passes or
      // fails.
      std::printf("%s, %s: %s, %ld MB\n", what, how, outcome.strReport.c_str(), outcome.GrowthMb());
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
  // 20000 × 2000 is 40,000,000 characters, beyond the bound. 1000 × 1000 is 1,000,000, which stays
  // below it.
  const std::vector<Case> cases = {
      {"in content", 20000, 2000, false, true},
      {"in an attribute value", 20000, 2000, true, true},
      {"below the bound", 1000, 1000, false, false},
  };
  TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.strWhat);
    std::string references;
    // Each reference is the four bytes &e;, so 2000 references make 8000 bytes.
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
    // The reading must fail exactly when the expansion is beyond the bound, and succeed otherwise.
    EXPECT_NE(xml.OpenFile(wide.c_str()), c.bBeyondBound);
    EXPECT_NE(xml.OpenFile(wide.c_str(), nullptr, 0), c.bBeyondBound);
    EXPECT_NE(xml.ParseMemory(text.data(), static_cast<int>(text.size())), c.bBeyondBound);
    // Only the below-bound case has loaded a tree that can be queried here.
    if (!c.bBeyondBound) {
      COrnString strText;
      EXPECT_TRUE(xml.GetElementText(u"r", strText));
      EXPECT_EQ(static_cast<size_t>(strText.GetLength()), cchExpanded);
    }
    // With XML_PARSE_HUGE, the same file opens in every case.
    EXPECT_TRUE(xml.OpenFile(wide.c_str(), nullptr, XML_PARSE_HUGE));

    CountingHandler handler;
    // The streaming call returns TRUE even when the handler was given a fatal error.
    EXPECT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size()), &handler));
    // Past the bound, expansion in content stops the stream with one fatal error. It delivers at
    // most XML_MAX_TEXT_LENGTH characters and never ends r.
    if (c.bBeyondBound && !c.bInAttribute) {
      EXPECT_EQ(handler.strFatalError, "Detected an entity reference loop\n");
      EXPECT_EQ(handler.lErrors, 1);
      EXPECT_LE(handler.cchCharacters, static_cast<size_t>(XML_MAX_TEXT_LENGTH));
      EXPECT_EQ(handler.lEndElements, 0);
    } else {
      EXPECT_EQ(handler.lErrors, 0) << handler.strFirstError;
      EXPECT_EQ(handler.lEndElements, 1);
      // In an attribute value the references stay as written and no characters arrive. Below the
      // bound, all 1,000,000 characters arrive.
      EXPECT_EQ(handler.cchCharacters, c.bInAttribute ? 0 : cchExpanded);
    }
  }
}

// An oversized document and what a complete reading of it yields.
struct LargeCase {
  const char *strWhat;
  std::function<std::string()> build;
  // These fields are what a complete reading must report, as checked by StreamedOutcome and
  // TreeOutcome.
  size_t cchRootName;
  long lElements;
  long lAttributes;
  size_t cchLongestValue;
  size_t cchText;
};

// Lets gtest name a parameter by strWhat instead of printing its members.
void PrintTo(const LargeCase &c, std::ostream *os) { *os << c.strWhat; }

constexpr size_t kDepth = 100000;
constexpr size_t kNameLength = 1000000;
constexpr size_t kValueLength = 20000000;
constexpr long kAttributes = 30000;
// Sanitizers multiply the cost of every byte: there a text node five times
// smaller still lies far beyond libxml2's own limit.
constexpr size_t kTextLength = kUnderSanitizer ? 20000000 : 100000000;

// Deep nesting expects 100000 elements, a root named a of length 1, no attributes, and the single
// x as text. The attribute case expects 30000 values of length 1.
const LargeCase kLargeCases[] = {
    {"deep nesting", [] { return Repeated("<a>", kDepth) + "x" + Repeated("</a>", kDepth); }, 1,
     static_cast<long>(kDepth), 0, 0, 1},
    {"long name", [] { return "<" + std::string(kNameLength, 'n') + "/>"; }, kNameLength, 1, 0, 0,
     0},
    {"long attribute value",
     [] { return "<a v=\"" + std::string(kValueLength, 'v') + "\"/>"; }, 1, 1, 1, kValueLength,
     0},
    {"many attributes", [] { return ManyAttributes(static_cast<size_t>(kAttributes)); }, 1, 1, kAttributes, 1, 0},
    {"huge text node", [] { return "<a>" + std::string(kTextLength, 't') + "</a>"; }, 1, 1, 0, 0,
     kTextLength},
};

// "refused" or "complete", or what differs from a complete reading.
std::string StreamedOutcome(const LargeCase &c, BOOL bResult, const CountingHandler &handler) {
  // The order matters: a FALSE call is reported first, then any error counts as a refusal. Only an
  // error-free stream is compared with the expected figures.
  if (bResult != TRUE) return "streaming call FALSE";
  if (handler.lErrors > 0) return "refused";
  // Every element must also end, so lEndElements is compared with lElements as well.
  if (handler.lElements == c.lElements && handler.lEndElements == c.lElements &&
      handler.lAttributes == c.lAttributes && handler.cchLongestName == c.cchRootName &&
      handler.cchLongestValue == c.cchLongestValue && handler.cchCharacters == c.cchText)
    return "complete";
  return "incomplete: " + handler.Summary();
}

std::string TreeOutcome(const LargeCase &c, BOOL bOpened, COrnXml &xml) {
  if (!bOpened) return "refused";
  COrnString strRoot, strText;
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
  // A root with nested elements must list exactly one child, and every other case lists none.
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
  // Whole megabytes, rounded down. 100,000,000 bytes give 95, and a document under 1 MiB gives 0,
  // which leaves only the constant terms.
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
         // The text is built again inside the reading, so it exists only in the child.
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
    // The limits given to the child grow with the input. For the 100 MB text this gives 16 × 95 +
    // 512 = 2032.
    const ChildOutcome outcome = RunInChild(reading, {120, 16 * lInputMb + 512});
    EXPECT_TRUE(outcome.bExited) << how << ": status " << outcome.iStatus;
    EXPECT_TRUE(outcome.strReport == "refused" || outcome.strReport == "complete")
        << how << ": " << outcome.strReport;
    if (!MemoryFiguresMeaningless()) {
      // Growth must stay under 12 MB per input MB plus 64. For the 20,000,008-byte value, lInputMb
      // is 19, so the limit is 292 MB.
      EXPECT_LT(outcome.GrowthMb(), 12 * lInputMb + 64) << how << ": " << outcome.strReport;
    }
    std::printf("%s, %s: %s, %ld MB for %ld MB\n", c.strWhat, how, outcome.strReport.c_str(),
                outcome.GrowthMb(), lInputMb);
  }
}

// Runs the test once per entry of kLargeCases, each named after its strWhat through PrintTo.
INSTANTIATE_TEST_SUITE_P(Hostile, LargeDocuments, ::testing::ValuesIn(kLargeCases));

// One hostile shape of document, as the file every surface reads.
struct HostileShape {
  const char *strWhat;
  std::function<std::string()> build;
  bool bBig;  // megabytes long: left out where every byte costs a hundredfold
  // A stream may read it whole: its text comes in pieces, in constant memory.
  bool bStreamsInPieces = false;
};

// bBig is given by position. bStreamsInPieces keeps its default of false except for the huge text.
const HostileShape kHostileShapes[] = {
    {"billion laughs", [] { return ReadFile(ORNXML_FIXTURE_DIR "/billion_laughs.xml"); }, false},
    {"quadratic blowup", [] { return ReadFile(ORNXML_FIXTURE_DIR "/quadratic_blowup.xml"); }, false},
    {"deep nesting", [] { return DeepNesting(kDepth); }, false},
    {"huge text", [] { return "<r>" + std::string(XML_MAX_TEXT_LENGTH + 1000, 't') + "</r>"; }, true, true},
    {"huge attribute", [] { return "<r a=\"" + std::string(XML_MAX_TEXT_LENGTH + 1000, 'v') + "\"/>"; }, true},
    {"bytes that are not UTF-8", [] { return std::string("<r>caf\xE9 \xFF\xFE</r>"); }, false},
    {"an unknown encoding", [] { return std::string("<?xml version=\"1.0\" encoding=\"x-none\"?><r/>"); }, false},
};

// A classic handler that notes whether the parse reported an error.
class ErrorNoting : public COrnXmlSAXDefaultHandler {
 public:
  bool bError = false;
  // Either callback marks the parse as refused, whatever the streaming call returns.
  void Error(LPCTSTR) override { bError = true; }
  void FatalError(LPCTSTR) override { bError = true; }
};

// "refused" when a modern reading throws ParseError, what happened otherwise.
std::string ModernVerdict(const std::function<void()> &read) {
  // Only ParseError counts as a refusal. Any other exception leaves the function.
  try {
    read();
  } catch (const ornxml::ParseError &) {
    return "refused";
  }
  return "read";
}

// Each surface reads the file and answers "refused" when it refuses it.
const std::vector<std::pair<const char *, std::function<std::string(const std::string &)>>> kSurfaces = {
    {"classic tree",
     [](const std::string &path) {
       COrnXml xml;
       return std::string(xml.OpenFile(Wide(path).c_str()) ? "read" : "refused");
     }},
    {"classic stream",
     [](const std::string &path) {
       COrnXml xml;
       ErrorNoting handler;
       // The result of OpenFile is ignored, so only the handler's error flag decides.
       xml.OpenFile(Wide(path).c_str(), &handler);
       return std::string(handler.bError ? "refused" : "read");
     }},
    {"modern tree", [](const std::string &path) { return ModernVerdict([&] { ornxml::Document::open(path); }); }},
    {"modern stream, UTF-8",
     [](const std::string &path) {
       ornxml::Handler handler;
       return ModernVerdict([&] { ornxml::parse_file(path, handler); });
     }},
    {"modern stream, UTF-16",
     [](const std::string &path) {
       ornxml::Handler16 handler;
       return ModernVerdict([&] { ornxml::parse_file(path, handler); });
     }},
    {"tool",
     [](const std::string &path) {
       const int status = std::system(
           (std::string("'") + ORNXML_TOOL_PATH + "' get '" + path + "' r >/dev/null 2>&1").c_str());
       // Exit status 2 from the tool's get command counts as a refusal. Any other status,
       // including a death by signal, counts as read.
       return std::string(WIFEXITED(status) && WEXITSTATUS(status) == 2 ? "refused" : "read");
     }},
};

// Every hostile shape through every surface, each in a child with little
// address space: each refuses it, quickly and within that memory (a stream
// may instead read a huge text whole, piece by piece).
TEST(HostileTable, EverySurfaceRefusesEveryShapeInBoundedMemory) {
  TempDir dir;
  for (const HostileShape &shape : kHostileShapes) {
    // Big shapes are skipped when TooSlowForGigabytes() is true.
    if (shape.bBig && TooSlowForGigabytes()) continue;
    const std::string path = dir.File("hostile.xml");
    WriteFile(path, shape.build());
    for (const auto &[surface, read] : kSurfaces) {
      const ChildOutcome outcome =
          RunInChild([&path, &read = read] { return read(path); }, {60, 384});
      EXPECT_TRUE(outcome.bExited) << shape.strWhat << ", " << surface << ": status " << outcome.iStatus;
      const bool bStream = std::string(surface).find("stream") != std::string::npos;
      // A stream reading the huge text may report read, since it receives the text in pieces.
      // Every other pairing must report refused.
      if (!(bStream && shape.bStreamsInPieces)) {
        EXPECT_EQ(outcome.strReport, "refused") << shape.strWhat << ", " << surface;
      }
      if (!MemoryFiguresMeaningless()) {
        // Every shape on every surface must stay under 96 MB of growth.
        EXPECT_LT(outcome.GrowthMb(), 96) << shape.strWhat << ", " << surface;
      }
    }
  }
}

}  // namespace
