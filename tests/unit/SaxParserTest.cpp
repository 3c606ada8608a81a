// Streaming a file or a wide text into a handler: the events in order, their
// texts and lengths, who owns the attribute records, the trace entries, and
// the object's state around a streaming call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocumentProbe.h"
#include "Libxml2Behaviour.h"
#include "LogCapture.h"
#include "OrnXml.h"
#include "SaxRecorder.h"
#include "TempDir.h"
#include "EngineProbe.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture directory for the streaming tests, joined from the build-supplied directory macro and a
// literal; each fixture name is appended to it.
const std::string kFixtures = ORNXML_FIXTURE_DIR "/sax/";

// Widens the full fixture path to UTF-16, the form OpenFile takes.
std::u16string Fixture(const std::string &name) { return Wide(kFixtures + name); }

// Streams one fixture through a fresh object into a recorder. EXPECT rather than ASSERT lets the
// helper still return the lines, so a failed call shows up as an event mismatch in the caller.
Lines StreamFile(const std::string &name) {
  COrnXml document;
  SaxRecorder recorder;
  EXPECT_TRUE(document.OpenFile(Fixture(name).c_str(), &recorder));
  return recorder.Lines();
}

// Takes the text by value so that data() yields the writable pointer ParseMemory takes. iSize may
// be smaller than the text, which the size and NUL tests use to cut the buffer short.
Lines StreamText(std::u16string text, int iSize) {
  COrnXml document;
  SaxRecorder recorder;
  EXPECT_TRUE(document.ParseMemory(text.data(), iSize, &recorder));
  return recorder.Lines();
}

// Passes the whole text as its size in UTF-16 units. The size is read before the text is moved
// into the call, because afterwards the moved-from string would be empty.
Lines StreamText(std::u16string text) {
  const int iSize = static_cast<int>(text.size());
  return StreamText(std::move(text), iSize);
}

// Renders a buffer address as the trace entries print it: the low 32 bits read as a signed int.
// For an address ending in 0x80000010 this gives "-2147483632".
std::u16string AddressText(const void *p) {
  return Wide(std::to_string(static_cast<int32_t>(reinterpret_cast<uintptr_t>(p) & 0xFFFFFFFFu)));
}

// One parameter of the file suite: the fixture name and the recorder lines it must yield, in
// order.
struct FileCase {
  const char *strFixture;
  Lines Expected;
};

// Lets gtest name a failing case by its fixture rather than by a byte dump of the struct.
void PrintTo(const FileCase &c, std::ostream *os) { *os << c.strFixture; }

class StreamedFile : public ::testing::TestWithParam<FileCase> {};

// The recorded lines must match in full, so an extra, missing or reordered event fails the case.
TEST_P(StreamedFile, DeliversTheWholeEventSequence) {
  EXPECT_EQ(StreamFile(GetParam().strFixture), GetParam().Expected);
}

// Points to read from the table: the processing instruction yields no event; the warning arrives
// before StartDocument; in "Characters(Ω😀, 3)" the 3 counts UTF-16 units, since 😀 is a surrogate
// pair; CDataBlock(x<é>, 4) counts units the same way; the entity type is compared as the number
// of libxml2's enum value; the not-well-formed expectation depends on kStopsAtFirstFatalError,
// which decides whether events go on after the first fatal error.
INSTANTIATE_TEST_SUITE_P(
    Sax, StreamedFile,
    ::testing::Values(
        FileCase{"attributes.xml",
                 {"StartDocument()", "StartElement(a, x, 1, y, 2)", "Characters(t, 1)",
                  "EndElement(a)", "EndDocument()"}},
        FileCase{"empty-elements.xml",
                 {"StartDocument()", "StartElement(r)", "StartElement(e)", "EndElement(e)",
                  "StartElement(f)", "EndElement(f)", "EndElement(r)", "EndDocument()"}},
        FileCase{"non-ascii.xml",
                 {"StartDocument()", "StartElement(a)", "Characters(é, 1)", "EndElement(a)",
                  "EndDocument()"}},
        FileCase{"namespaces.xml",
                 {"StartDocument()", "StartElement(p:a, xmlns:p, urn:p, xmlns, urn:d)",
                  "StartElement(p:b, p:x, 1)", "EndElement(p:b)", "EndElement(p:a)",
                  "EndDocument()"}},
        FileCase{"doctype.xml",
                 {"StartDocument()", "InternalSubset(a, , missing.dtd)", "StartElement(a)",
                  "EndElement(a)", "EndDocument()"}},
        FileCase{"entity-decl.xml",
                 {"StartDocument()", "InternalSubset(a, , )",
                  "EntityDecl(e, , , replacement, " +
                      std::to_string(XML_INTERNAL_GENERAL_ENTITY) + ")",
                  "StartElement(a)", "EndElement(a)", "EndDocument()"}},
        FileCase{"processing-instruction.xml",
                 {"StartDocument()", "StartElement(a)", "EndElement(a)", "EndDocument()"}},
        FileCase{"warning.xml",
                 {"Warning(Unsupported version '1.1'\n)", "StartDocument()", "StartElement(a)",
                  "EndElement(a)", "EndDocument()"}},
        FileCase{"comment-cdata.xml",
                 {"StartDocument()", "StartElement(a)", "Comment( note )",
                  "CDataBlock(x<é>, 4)", "Characters(<, 1)", "Characters(é, 1)",
                  "EndElement(a)", "EndDocument()"}},
        FileCase{"not-well-formed.xml",
                 kStopsAtFirstFatalError
                     ? Lines{"StartDocument()", "StartElement(a)", "StartElement(b)",
                             "Error(Opening and ending tag mismatch: b line 0 and a\n)",
                             "EndDocument()"}
                     : Lines{"StartDocument()", "StartElement(a)", "StartElement(b)",
                             "Error(Opening and ending tag mismatch: b line 0 and a\n)",
                             "Characters(\n, 1)", "Error(Premature end of data in tag a line 1\n)",
                             "EndDocument()"}},
        FileCase{"utf16.xml",
                 {"StartDocument()", "StartElement(a, k, ж)", "Characters(Ω😀, 3)",
                  "EndElement(a)", "EndDocument()"}}));

// A text long enough to arrive in several Characters events; each event's number must equal its
// own chunk's length, and the chunks joined must give the text back.
TEST(Sax, CharacterLengthsCountTheCharactersOfEachChunk) {
  COrnXml document;
  SaxRecorder recorder;
  ASSERT_TRUE(document.OpenFile(Fixture("long-text.xml").c_str(), &recorder));
  std::string text;
  int iChunks = 0;
  for (const SaxEvent &event : recorder.Events) {
    if (event.strKind != "Characters") continue;
    ++iChunks;
    EXPECT_EQ(event.iNumber, static_cast<int>(Wide(event.Texts[0]).size()));
    text += event.Texts[0];
  }
  // At least two chunks, so the split case is really exercised and not just a single event.
  EXPECT_GT(iChunks, 1);
  std::string expected;
  // Rebuilds the 60 lines the fixture holds, to compare against the joined chunks.
  for (int i = 0; i < 60; ++i) expected += "line " + std::to_string(i) + ": äöü €\n";
  EXPECT_EQ(text, expected);
}

TEST(Sax, AWarningCarriesItsWholeFormattedMessage) {
  // A version string of 5002 characters makes the warning's message far longer than a short fixed
  // buffer; it must still arrive untruncated.
  const std::string version = "1." + std::string(5000, '7');
  const Lines lines = StreamText(Wide("<?xml version=\"" + version + "\"?><a/>"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Warning(Unsupported version '" + version + "'\n)");
}

// The memory text is widened to UTF-8 before parsing, so the BOM and the declared "utf-16" do not
// change how it is read; é😀 still reports 3 units.
TEST(Sax, MemoryTextIsReadAsUtf8WhateverItsDeclarationNames) {
  EXPECT_EQ(StreamText(u"\uFEFF<?xml version=\"1.0\" encoding=\"utf-16\"?><a>\u00e9\U0001F600</a>"),
            (Lines{"StartDocument()", "StartElement(a)", "Characters(é😀, 3)", "EndElement(a)",
                   "EndDocument()"}));
}

// The parse stops at whichever comes first, iSize or a NUL. Size 4 cuts "<a/><b/>" after "<a/>";
// the NUL at index 4 hides "<b/>" even though the size is 9. A size of 0 yields no events at all,
// not even StartDocument, yet the call still returns TRUE.
TEST(Sax, MemoryTextEndsAtItsSizeOrAtAnEarlierNul) {
  const Lines expected{"StartDocument()", "StartElement(a)", "EndElement(a)", "EndDocument()"};
  EXPECT_EQ(StreamText(u"<a/><b/>", 4), expected);
  EXPECT_EQ(StreamText(std::u16string(u"<a/>\0<b/>", 9), 9), expected);
  EXPECT_EQ(StreamText(u"<a/>", 0), Lines{});
  EXPECT_EQ(StreamText(u"", 0), Lines{});
}

// Each test of this suite takes the engine to build from GetParam.
class SaxOnEachEngine : public EngineTest {};
ORNXML_ON_EVERY_ENGINE(SaxOnEachEngine);

// A file that cannot be opened still returns TRUE, reaches no handler and adds no error entry:
// only the call and its Close are traced.
TEST_P(SaxOnEachEngine, MissingFileCallsNoHandlerAndLogsOnlyTheCall) {
  const std::u16string name = Fixture("no-such-file.xml");
  EngineProbe document(GetParam());
  SaxRecorder recorder;
  LogCapture log;
  EXPECT_TRUE(document->OpenFile(name.c_str(), &recorder));
  EXPECT_TRUE(recorder.Events.empty());
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFileName = " + name +
                      u", COrnXmlSAXHandler *pHandler)"),
                Enter(u"COrnXml::Close(void)"), Exit(u"COrnXml::Close(void)"),
                Exit(u"BOOL COrnXml::OpenFile(...)")}));
}

// The streaming overload traces the buffer as an address and not as text. The four events are
// StartDocument, Start and End of a, and EndDocument.
TEST_P(SaxOnEachEngine, StreamingParseMemoryLogsTheBufferAddressAndSize) {
  std::u16string text = u"<a/>";
  EngineProbe document(GetParam());
  SaxRecorder recorder;
  LogCapture log;
  EXPECT_TRUE(document->ParseMemory(text.data(), 4, &recorder));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = " + AddressText(text.data()) +
                      u", int iSize = 4, COrnXmlSAXHandler *pHandler)"),
                Enter(u"COrnXml::Close(void)"), Exit(u"COrnXml::Close(void)"),
                Exit(u"BOOL COrnXml::ParseMemory(...)")}));
  EXPECT_EQ(recorder.Events.size(), 4u);
}

// A document is opened first so that the test can show that both refused calls, which return FALSE
// and log an error, run no Close and leave that document open.
TEST_P(SaxOnEachEngine, NullHandlerParsesNothingAndLeavesTheDocumentOpen) {
  std::u16string text = u"<a/>";
  EngineProbe document(GetParam());
  ASSERT_TRUE(document->ParseMemory(text.data(), 4));
  LogCapture log;
  EXPECT_FALSE(document->OpenFile(Fixture("attributes.xml").c_str(), nullptr));
  EXPECT_FALSE(document->ParseMemory(text.data(), 4, nullptr));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFileName = " + Fixture("attributes.xml") +
                      u", COrnXmlSAXHandler *pHandler)"),
                Error(u"COrnXml::OpenFile pHandler = NULL"), Exit(u"BOOL COrnXml::OpenFile(...)"),
                Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = " + AddressText(text.data()) +
                      u", int iSize = 4, COrnXmlSAXHandler *pHandler)"),
                Error(u"COrnXml::ParseMemory pHandler = NULL"),
                Exit(u"BOOL COrnXml::ParseMemory(...)")}));
  EXPECT_TRUE(document.IsOpen());
}

// A streaming call first closes the document already open, and Close's Info entry names it; once
// the stream ends no document is open, so a second Close traces only its own entry and exit, and
// queries fail with "No XML Document open".
TEST_P(SaxOnEachEngine, AStreamingCallClosesTheOpenDocumentForGood) {
  const std::u16string name = Fixture("attributes.xml");
  EngineProbe document(GetParam());
  ASSERT_TRUE(document->OpenFile(name.c_str()));
  SaxRecorder recorder;
  LogCapture log;
  EXPECT_TRUE(document->OpenFile(name.c_str(), &recorder));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFileName = " + name +
                      u", COrnXmlSAXHandler *pHandler)"),
                Enter(u"COrnXml::Close(void)"),
                Info(u"COrnXml::Close m_strDocumentName = " + name + u" "),
                Exit(u"COrnXml::Close(void)"), Exit(u"BOOL COrnXml::OpenFile(...)")}));
  EXPECT_EQ(recorder.Events.size(), 5u);
  // Only the libxml2 engine exposes the probe's streaming flag and document pointer; other engines
  // skip these checks.
  if (DocumentProbe *probe = document.Libxml2()) {
    EXPECT_FALSE(probe->IsStreaming());
    EXPECT_EQ(probe->Document(), nullptr);
  }
  EXPECT_FALSE(document.IsOpen());
  log.Clear();
  document->Close();
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Enter(u"COrnXml::Close(void)"),
                                                 Exit(u"COrnXml::Close(void)")}));
  log.Clear();
  COrnString strText;
  EXPECT_FALSE(document->GetElementText(u"a", strText));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::GetElementText(LPCTSTR strNodePath = a,COrnString& "
                      u"strText)"),
                Error(u"COrnXml::GetElementText m_bOpen = FALSE No XML Document open"),
                Exit(u"BOOL COrnXml::GetElementText(...)")}));
}

// On the first start tag the handler opens a document without a handler and closes it. The inner
// ParseMemory is traced with its buffer text, since that overload takes no handler.
TEST_P(SaxOnEachEngine, CloseFromTheHandlerReleasesNothing) {
  std::u16string inner = u"<inner/>";
  EngineProbe document(GetParam());
  SaxRecorder recorder;
  // Without the probe the flag cannot be read, so the check is made to pass on those engines.
  bool bSawStreaming = document.Libxml2() == nullptr;  // only the probe shows the flag
  recorder.OnEvent = [&](const SaxEvent &event) {
    if (event.strKind != "StartElement") return;
    if (DocumentProbe *probe = document.Libxml2()) bSawStreaming = probe->IsStreaming();
    ASSERT_TRUE(document->ParseMemory(inner.data(), static_cast<int>(inner.size())));
    document->Close();
  };
  std::u16string text = u"<a/>";
  LogCapture log;
  EXPECT_TRUE(document->ParseMemory(text.data(), 4, &recorder));
  EXPECT_TRUE(bSawStreaming);
  const std::vector<LogEntry> &entries = log.Entries();
  // Ten entries: the outer call's Enter plus its Close pair (0 to 2), the six nested ones compared
  // below, and the outer Exit at the end; the slice drops the first three and the last.
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(std::vector<LogEntry>(entries.begin() + 3, entries.end() - 1),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = <inner/>, int iSize = 8)"),
                Enter(u"COrnXml::Close(void)"), Exit(u"COrnXml::Close(void)"),
                Exit(u"BOOL COrnXml::ParseMemory(...)"), Enter(u"COrnXml::Close(void)"),
                Exit(u"COrnXml::Close(void)")}));
  EXPECT_EQ(recorder.Lines(),
            (Lines{"StartDocument()", "StartElement(a)", "EndElement(a)", "EndDocument()"}));
  // After the outer parse ends, the document opened inside the handler is still the open one, even
  // though the handler closed it.
  EXPECT_EQ(document.RootName(), "inner");  // the handler's Close released nothing
}

// Close releases nothing while streaming, so each document a handler opens
// replaces the one before it; a failed attempt leaves no document behind.
// The sanitizer and memcheck runs show that no replaced tree leaks.
TEST(Sax, DocumentsOpenedByAHandlerReplaceEachOther) {
  std::u16string first = u"<first/>", second = u"<second/>";
  DocumentProbe document;
  SaxRecorder recorder;
  recorder.OnEvent = [&](const SaxEvent &event) {
    if (event.strKind != "StartElement") return;
    // Two documents parsed in a row inside the handler; the second must replace the first, as the
    // root name shows.
    ASSERT_TRUE(document.ParseMemory(first.data(), static_cast<int>(first.size())));
    ASSERT_TRUE(document.ParseMemory(second.data(), static_cast<int>(second.size())));
    COrnString strRoot;
    ASSERT_TRUE(document.GetRoot(strRoot));
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(strRoot)), u"second");
    // A zero-size parse fails, and it also drops the document that was open, leaving no tree
    // behind.
    EXPECT_FALSE(document.ParseMemory(second.data(), 0));
    EXPECT_FALSE(document.IsOpen());
    EXPECT_EQ(document.Document(), nullptr);
    // A missing file fails the same way and leaves nothing open.
    EXPECT_FALSE(document.OpenFile(u"/nonexistent/missing.xml"));
    EXPECT_FALSE(document.IsOpen());
  };
  std::u16string text = u"<a/>";
  EXPECT_TRUE(document.ParseMemory(text.data(), 4, &recorder));
  // Once the outer parse ends, the failed attempts inside the handler have left nothing open.
  EXPECT_FALSE(document.IsOpen());
}

// The handler is given the records; the adapter must neither free them nor
// keep them, which the sanitizer run checks as well.
class KeepingHandler : public SaxRecorder {
 public:
  // Raw pointers to every record handed to StartElement; the destructor deletes them, so the
  // handler owns them from the moment it keeps them.
  std::vector<_attr *> Kept;
  void StartElement(LPCTSTR, AttributeList &List) override {
    // Copies only the pointers, so the later checks read records the adapter has let go of.
    for (unsigned int i = 0; i < List.Size(); ++i) Kept.push_back(List.GetAt(i));
  }
  ~KeepingHandler() override {
    for (_attr *pRecord : Kept) delete pRecord;
  }
};

TEST(Sax, AttributeRecordsOutliveTheEventAndBelongToTheHandler) {
  KeepingHandler handler;
  COrnXml document;
  ASSERT_TRUE(document.OpenFile(Fixture("namespaces.xml").c_str(), &handler));
  // Three records from the two start tags: xmlns:p and xmlns on p:a, then p:x on p:b.
  ASSERT_EQ(handler.Kept.size(), 3u);
  EXPECT_EQ(std::u16string(handler.Kept[0]->strName), u"xmlns:p");
  EXPECT_EQ(std::u16string(handler.Kept[1]->strValue), u"urn:d");
  EXPECT_EQ(std::u16string(handler.Kept[2]->strName), u"p:x");
  EXPECT_EQ(std::u16string(handler.Kept[2]->strValue), u"1");
}

// The records a handler deletes, and the room of their values, are reused
// for later start tags; the records it keeps are its own. A handler that
// keeps every third record and deletes the others, over many start tags with
// values of every kind (empty, short, filling the string's own room, one unit
// past it, non-ASCII, long), finds each kept record as it was handed after
// every later event and after the parse (the sanitizers and memcheck see room
// reused while a kept record holds it, or left unfreed).
class SelectiveKeeper : public COrnXmlSAXHandler {
 public:
  // A kept record's pointer with copies of its name and value taken when it was handed, to compare
  // against the record later.
  struct Kept {
    _attr *pRecord;
    std::u16string strName, strValue;
  };
  std::vector<Kept> KeptRecords;
  // Every name and value in the order they were handed, across all start tags and every parse.
  std::vector<std::pair<std::u16string, std::u16string>> Handed;

  ~SelectiveKeeper() override {
    for (const Kept &kept : KeptRecords) delete kept.pRecord;
  }
  void StartElement(LPCTSTR, AttributeList &List) override {
    for (unsigned int i = 0; i < List.Size(); ++i) {
      _attr *pRecord = List.GetAt(i);
      Handed.emplace_back(pRecord->strName, pRecord->strValue);
      // The 3rd, 6th, 9th and later handed records are kept; the others are deleted at once, which
      // frees their room for reuse by later tags.
      if (Handed.size() % 3 == 0)
        KeptRecords.push_back({pRecord, Handed.back().first, Handed.back().second});
      else
        delete pRecord;
    }
    // Kept records are checked after every start, end and Characters event, so reuse that hits
    // them is caught close to where it happens.
    CheckKept();
  }
  void EndElement(LPCTSTR) override { CheckKept(); }
  void Characters(LPCTSTR, int) override { CheckKept(); }
  void StartDocument() override {}
  void EndDocument() override {}
  void Comment(LPCTSTR) override {}
  void Warning(LPCTSTR) override {}
  void Error(LPCTSTR) override {}
  void FatalError(LPCTSTR) override {}
  void CDataBlock(LPCTSTR, int) override {}
  void InternalSubset(LPCTSTR, LPCTSTR, LPCTSTR) override {}
  void EntityDecl(LPCTSTR, int, LPCTSTR, LPCTSTR, LPCTSTR) override {}

  // ASSERT inside a void member only returns from CheckKept; the failure is still recorded for the
  // running test.
  void CheckKept() const {
    for (const Kept &kept : KeptRecords) {
      ASSERT_EQ(std::u16string(kept.pRecord->strName), kept.strName);
      ASSERT_EQ(std::u16string(kept.pRecord->strValue), kept.strValue);
    }
  }
};

TEST(Sax, KeptRecordsStayIntactWhileDeletedOnesAreReused) {
  // The values cover an empty string, short text, the lengths 15 and 16, Latin and CJK letters, an
  // accent after 40 ASCII bytes, 300 bytes, and a surrogate pair.
  const std::vector<std::string> values = {
      "",  "v", "fifteen units!!", "sixteen units!!!", "Übersicht, Größe", "設定ファイルを開く",
      std::string(40, 'x') + "\xC3\xA9", std::string(300, 'y'), "\xF0\x9F\x98\x80 outside"};
  std::string document = "<r>";
  std::vector<std::pair<std::u16string, std::u16string>> expected;
  // 200 elements with 1 + k % 4 attributes each: 50 rounds of 1+2+3+4 give 500 attributes. Names
  // grow by three n's per position, and the value index moves with both k and a, so each length
  // meets each kind of value.
  for (size_t k = 0; k < 200; ++k) {
    document += "<e";
    for (size_t a = 0; a < 1 + k % 4; ++a) {
      const std::string name = "attribute" + std::string(a * 3, 'n');
      const std::string &value = values[(k + a) % values.size()];
      document += " " + name + "=\"" + value + "\"";
      expected.emplace_back(Wide(name), Wide(value));
    }
    document += ">t</e>";
  }
  document += "</r>";
  std::u16string text = Wide(document);
  COrnXml xml;
  SelectiveKeeper keeper;
  ASSERT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size()), &keeper));
  EXPECT_EQ(keeper.Handed, expected);
  // 500 handed records keep every third, so 166 are kept.
  ASSERT_EQ(keeper.KeptRecords.size(), expected.size() / 3);
  keeper.CheckKept();
  // A second parse with the same handler: the records kept in the first parse must survive a parse
  // that again frees and reuses room. Handed and KeptRecords keep growing, so only CheckKept is
  // asked again.
  ASSERT_TRUE(xml.ParseMemory(text.data(), static_cast<int>(text.size()), &keeper));
  keeper.CheckKept();
}

// Values and texts widen at once when short and ASCII, through a buffer on
// the stack when longer, and on the heap past that: each arrives whole at the
// lengths where one way gives way to the next, ASCII or with an accented
// letter at the start or the end (libxml2 may hand a text in pieces).
TEST(Sax, ValuesAndTextsArriveWholeAtEveryLength) {
  // Lengths sit on either side of 4, 8, 16 and 256; with an accent, the text is two bytes longer
  // in UTF-8 but only one unit longer once widened.
  for (size_t length : {0u, 1u, 3u, 4u, 7u, 8u, 15u, 16u, 17u, 255u, 256u, 257u}) {
    for (const char *strAccent : {"", "\xC3\xA9"}) {
      for (bool bAccentFirst : {true, false}) {
        std::string text(length, 'v');
        bAccentFirst ? text.insert(0, strAccent) : text.append(strAccent);
        std::u16string document =
            Wide("<a x=\"" + text + "\" y=\"" + text + text + "\">" + text + "</a>");
        COrnXml xml;
        SaxRecorder recorder;
        ASSERT_TRUE(xml.ParseMemory(document.data(), static_cast<int>(document.size()), &recorder));
        ASSERT_GE(recorder.Events.size(), 2u);
        // Events[1] is the start tag, since Events[0] is StartDocument; its texts are the element
        // name followed by name and value pairs.
        EXPECT_EQ(recorder.Events[1].Texts, Lines({"a", "x", text, "y", text + text}))
            << length << " " << bAccentFirst;
        std::string characters;
        for (const SaxEvent &event : recorder.Events)
          if (event.strKind == "Characters") characters += event.Texts.at(0);
        EXPECT_EQ(characters, text) << length << " " << bAccentFirst;
      }
    }
  }
}

// Copying or assigning an idle object must leave each of the three objects able to stream the
// fixture on its own.
TEST(Sax, AnObjectCopiedFromStillStreams) {
  const Lines expected{"StartDocument()", "StartElement(a, x, 1, y, 2)", "Characters(t, 1)",
                       "EndElement(a)", "EndDocument()"};
  COrnXml source;
  COrnXml copy(source);
  COrnXml assigned;
  assigned = copy;
  for (COrnXml *pDocument : {&source, &copy, &assigned}) {
    SaxRecorder recorder;
    EXPECT_TRUE(pDocument->OpenFile(Fixture("attributes.xml").c_str(), &recorder));
    EXPECT_EQ(recorder.Lines(), expected);
  }
}

// Parameter and external entities that a well-formed document declares are
// looked up, so that references to them raise no error, yet none is loaded:
// each file beside the document holds a text that must not appear. The
// events stay those of the document alone, in file and memory alike.
TEST(Sax, DeclaredParameterAndExternalEntitiesStreamWithoutErrors) {
  // Entity types are compared as the numbers of libxml2's enum values.
  const std::string kTypes[] = {std::to_string(XML_INTERNAL_GENERAL_ENTITY),
                                std::to_string(XML_EXTERNAL_GENERAL_PARSED_ENTITY),
                                std::to_string(XML_INTERNAL_PARAMETER_ENTITY),
                                std::to_string(XML_EXTERNAL_PARAMETER_ENTITY)};
  struct Case {
    const char *strWhat;
    std::string strDocument;
    Lines Expected;
  };
  const std::vector<Case> cases = {
      {"declaration from a parameter entity",
       "<!DOCTYPE a [<!ENTITY % pe \"<!ENTITY i 'in'>\"> %pe;]><a>&i;</a>",
       {"StartDocument()", "InternalSubset(a, , )",
        "EntityDecl(pe, , , <!ENTITY i 'in'>, " + kTypes[2] + ")",
        "EntityDecl(i, , , in, " + kTypes[0] + ")", "StartElement(a)", "Characters(in, 2)",
        "EndElement(a)", "EndDocument()"}},
      {"external general entity",
       "<!DOCTYPE a [<!ENTITY x SYSTEM \"ext.txt\">]><a>b&x;c</a>",
       {"StartDocument()", "InternalSubset(a, , )",
        "EntityDecl(x, , ext.txt, , " + kTypes[1] + ")", "StartElement(a)", "Characters(b, 1)",
        "Characters(c, 1)", "EndElement(a)", "EndDocument()"}},
      {"external parameter entity",
       "<!DOCTYPE a [<!ENTITY % ext SYSTEM \"ext.dtd\"> %ext;]><a/>",
       {"StartDocument()", "InternalSubset(a, , )",
        "EntityDecl(ext, , ext.dtd, , " + kTypes[3] + ")", "StartElement(a)", "EndElement(a)",
        "EndDocument()"}},
  };
  // Both files hold "loaded", a text that would show up in the events if either entity were read.
  TempDir dir;
  WriteFile(dir.File("ext.txt"), "loaded");
  WriteFile(dir.File("ext.dtd"), "<!ENTITY x 'loaded'><!ELEMENT a ANY>");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.strWhat);
    WriteFile(dir.File("doc.xml"), c.strDocument);
    COrnXml document;
    SaxRecorder fromFile;
    EXPECT_TRUE(document.OpenFile(dir.WideFile("doc.xml").c_str(), &fromFile));
    EXPECT_EQ(fromFile.Lines(), c.Expected);
    // The same document streamed from memory must give exactly the events streamed from the file.
    EXPECT_EQ(StreamText(Wide(c.strDocument)), c.Expected);
  }
}

// Ends a death test's child: 0 when sound, otherwise 1 after saying why.
[[noreturn]] void ExitWith(bool bSound, const std::string &strWhy) {
  // The message goes to stderr only on failure, so a child that exits 1 explains why in the death
  // test's output.
  if (!bSound) std::fprintf(stderr, "%s\n", strWhy.c_str());
  std::exit(bSound ? 0 : 1);
}

// Joins lines with "; " so that a whole event list fits on one line of a failure message.
std::string Listed(const Lines &lines) {
  std::string listed;
  for (const std::string &line : lines) listed += line + "; ";
  return listed;
}

// The events of "<a><b/></a>" when nothing disturbs the parse.
const Lines kOuterEvents{"StartDocument()", "StartElement(a)", "StartElement(b)",
                         "EndElement(b)",   "EndElement(a)",   "EndDocument()"};

// A streaming call from a handler of the same object is refused and leaves
// the running parse alone: its handler, a local of the outer one, receives
// nothing, the object stays marked as streaming, and the outer handler gets
// every remaining event. Taking over the parse sent those events to the dead
// local handler, so this runs in a child.
[[noreturn]] void StreamFromTheHandlerInChild() {
  DocumentProbe document;
  SaxRecorder outer;
  std::u16string inner = u"<inner/>";
  std::vector<BOOL> nestedResults;
  Lines localLines;
  bool bStillStreaming = true;
  std::vector<LogEntry> nestedLog;
  // Only the start of a triggers the nested calls. Every result is copied out before the lambda
  // returns, because local and its log die with it.
  outer.OnEvent = [&](const SaxEvent &event) {
    if (event.strKind != "StartElement" || event.Texts[0] != "a") return;
    SaxRecorder local;
    LogCapture log;
    nestedResults.push_back(document.ParseMemory(inner.data(), 8, &local));
    nestedResults.push_back(document.OpenFile(Fixture("attributes.xml").c_str(), &local));
    bStillStreaming = document.IsStreaming();
    localLines = local.Lines();
    nestedLog = log.Entries();
  };
  std::u16string text = u"<a><b/></a>";
  // 11 is the length of "<a><b/></a>" in UTF-16 units.
  const BOOL bResult = document.ParseMemory(text.data(), 11, &outer);
  const std::vector<LogEntry> expectedLog{
      Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = " + AddressText(inner.data()) +
            u", int iSize = 8, COrnXmlSAXHandler *pHandler)"),
      Error(u"COrnXml::ParseMemory m_bSaxParsing = TRUE Streaming parse under way"),
      Exit(u"BOOL COrnXml::ParseMemory(...)"),
      Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFileName = " + Fixture("attributes.xml") +
            u", COrnXmlSAXHandler *pHandler)"),
      Error(u"COrnXml::OpenFile m_bSaxParsing = TRUE Streaming parse under way"),
      Exit(u"BOOL COrnXml::OpenFile(...)")};
  // The child exits 0 only if the outer parse succeeded, both nested calls failed, the local
  // handler saw nothing, the flag stayed set, the outer events were complete and the log holds
  // exactly the two refusals.
  ExitWith(bResult && nestedResults == std::vector<BOOL>{FALSE, FALSE} && localLines.empty() &&
               bStillStreaming && outer.Lines() == kOuterEvents && nestedLog == expectedLog,
           "nested results " + std::to_string(nestedResults.size()) + ", local events " +
               Listed(localLines) + "outer events " + Listed(outer.Lines()));
}

TEST(SaxDeathTest, AStreamingCallFromItsOwnHandlerIsRefused) {
  // EXPECT_EXIT runs the function in a child process, and the exit code carries its verdict; the
  // empty pattern places no demand on stderr.
  EXPECT_EXIT(StreamFromTheHandlerInChild(), ::testing::ExitedWithCode(0), "");
}

// A copy made by a handler starts idle and streams on its own; assigning to
// the parsing object keeps its parse. Both once handed the running parse's
// context or callback table over, so this runs in a child.
[[noreturn]] void CopyDuringAParseInChild() {
  DocumentProbe document;
  SaxRecorder outer;
  Lines copyLines;
  BOOL bCopyResult = FALSE;
  bool bCopyIdle = false;
  outer.OnEvent = [&](const SaxEvent &event) {
    if (event.strKind != "StartElement" || event.Texts[0] != "a") return;
    // A copy made while the original is streaming; it must not report streaming itself.
    DocumentProbe copy(document);
    bCopyIdle = !copy.IsStreaming();
    SaxRecorder inner;
    bCopyResult = copy.OpenFile(Fixture("attributes.xml").c_str(), &inner);
    copyLines = inner.Lines();
    COrnXml blank;
    // Assigns a blank object through the base class while the parse runs; the outer handler must
    // still receive every event, and the flag must be clear once the parse ends.
    static_cast<COrnXml &>(document) = blank;
  };
  std::u16string text = u"<a><b/></a>";
  const BOOL bResult = document.ParseMemory(text.data(), 11, &outer);
  const Lines expectedCopy{"StartDocument()", "StartElement(a, x, 1, y, 2)", "Characters(t, 1)",
                           "EndElement(a)", "EndDocument()"};
  ExitWith(bResult && bCopyIdle && bCopyResult && copyLines == expectedCopy &&
               outer.Lines() == kOuterEvents && !document.IsStreaming(),
           "copy events " + Listed(copyLines) + "outer events " + Listed(outer.Lines()));
}

TEST(SaxDeathTest, ACopyMadeDuringAParseStartsIdle) {
  EXPECT_EXIT(CopyDuringAParseInChild(), ::testing::ExitedWithCode(0), "");
}

// The exception leaves ParseMemory after the trace's Exit entry and with the streaming flag
// cleared, so the same object can stream again at once and deliver every event.
TEST(Sax, AnExceptionFromTheHandlerEndsTheParseCleanly) {
  DocumentProbe document;
  SaxRecorder failing;
  failing.OnEvent = [](const SaxEvent &event) {
    if (event.strKind == "StartElement") throw std::runtime_error("handler failed");
  };
  std::u16string text = u"<a><b/></a>";
  LogCapture log;
  EXPECT_THROW(document.ParseMemory(text.data(), static_cast<int>(text.size()), &failing),
               std::runtime_error);
  EXPECT_EQ(failing.Lines(), (Lines{"StartDocument()", "StartElement(a)"}));
  EXPECT_EQ(log.Entries().back(), Exit(u"BOOL COrnXml::ParseMemory(...)"));
  EXPECT_FALSE(document.IsStreaming());

  SaxRecorder recorder;
  EXPECT_TRUE(document.ParseMemory(text.data(), static_cast<int>(text.size()), &recorder));
  EXPECT_EQ(recorder.Lines(), (Lines{"StartDocument()", "StartElement(a)", "StartElement(b)",
                                     "EndElement(b)", "EndElement(a)", "EndDocument()"}));
}

}  // namespace

// Names are converted once per parse and kept by libxml2's address: more
// distinct names than are kept at once, an element name sharing its start tag
// with many attribute names, and a second parse on the same object whose
// names may lie where the first one's lay must all arrive as written.
TEST(Sax, NamesArriveAsWrittenAcrossManyNamesAndSuccessiveParses) {
  // One object is reused across both parses, so names from the second parse may be placed where
  // the first parse's names were.
  COrnXml document;
  for (const std::string prefix : {"first", "second"}) {
    std::string text = "<root>";
    Lines expected = {"StartDocument()", "StartElement(root)"};
    for (int i = 0; i < 600; ++i) {
      const std::string name = prefix + std::to_string(i);
      std::string start = "StartElement(" + name;
      text += "<" + name;
      // Every seventh element (i = 0, 7, …, 595, so 86 of them) carries 40 attributes and the
      // others carry 2. The names a(i*50 + j) never repeat, since j stays below 50; for i = 7 they
      // run from a350 to a389.
      for (int j = 0; j < (i % 7 == 0 ? 40 : 2); ++j) {
        const std::string attribute = "a" + std::to_string(i * 50 + j);
        text += " " + attribute + "='" + prefix + "'";
        start += ", " + attribute + ", " + prefix;
      }
      text += "/>";
      expected.push_back(start + ")");
      expected.push_back("EndElement(" + name + ")");
    }
    text += "</root>";
    // Root's end and EndDocument close the list after the 600 elements.
    expected.insert(expected.end(), {"EndElement(root)", "EndDocument()"});
    std::u16string wide = Wide(text);
    SaxRecorder recorder;
    ASSERT_TRUE(document.ParseMemory(wide.data(), static_cast<int>(wide.size()), &recorder));
    EXPECT_EQ(recorder.Lines(), expected) << prefix;
  }
}
