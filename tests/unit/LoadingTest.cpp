// Reading documents: OpenFile (both forms), ParseMemory and CreateXMLFile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "DocumentProbe.h"
#include "EngineProbe.h"
#include "LogCapture.h"
#include "ParseFileAgreement.h"
#include "QuietLibxmlErrors.h"
#include "TempDir.h"

namespace {

// Directory prefix built by joining the ORNXML_FIXTURE_DIR string literal with "/documents/". The
// trailing slash lets a fixture name be appended directly, as in kFixtures + "simple.xml".
const std::string kFixtures = ORNXML_FIXTURE_DIR "/documents/";
// The trace Close writes when no document is open: only its enter and exit lines, with no info
// line naming a document. CloseOf gives the three-line form used when a document is open.
const std::vector<LogEntry> kCloseNothing = {Enter(u"COrnXml::Close(void)"),
                                             Exit(u"COrnXml::Close(void)")};

// Joins a brace list of expected traces in order, so one expected log can be built from shared
// pieces such as kCloseNothing and CloseOf(...). Empty parts add nothing.
std::vector<LogEntry> Concat(std::initializer_list<std::vector<LogEntry>> parts) {
  std::vector<LogEntry> all;
  for (const auto &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The trace Close writes for an open document. The info line ends in a space after the name, so
// for a document parsed from memory, whose name is empty, the line reads "m_strDocumentName ="
// followed by two spaces.
std::vector<LogEntry> CloseOf(const std::u16string &name) {
  return {Enter(u"COrnXml::Close(void)"), Info(u"COrnXml::Close m_strDocumentName = " + name + u" "),
          Exit(u"COrnXml::Close(void)")};
}

// Each test gets a fresh EngineProbe for the engine parameter, plus wide paths to a fixture that
// exists and one that must not.
class Loading : public EngineTest {
 protected:
  EngineProbe m_Xml{GetParam()};
  std::u16string m_strSimple = Wide(kFixtures + "simple.xml");
  // missing.xml is expected to be absent; opening it is how the tests make OpenFile fail.
  std::u16string m_strMissing = Wide(kFixtures + "missing.xml");
};
ORNXML_ON_EVERY_ENGINE(Loading);

// With nothing open, the one-argument OpenFile writes no Close lines at all. The three-argument
// form tested below logs Close even then.
TEST_P(Loading, OpenFileWithoutDocumentOpenWritesNoCloseLines) {
  LogCapture log;
  ASSERT_TRUE(m_Xml->OpenFile(m_strSimple.c_str()));
  // The info line ends in a space after the name. The exit line repeats the signature without the
  // argument's value.
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"COrnXml::OpenFile(LPCTSTR strFilename = " + m_strSimple + u")"),
                Info(u"COrnXml::OpenFile OK m_strDocumentName = " + m_strSimple + u" "),
                Exit(u"COrnXml::OpenFile(LPCTSTR strFilename)")}));
  EXPECT_TRUE(m_Xml.IsOpen());
  // The internal checks run only when Libxml2() yields a probe; otherwise only the public results
  // are compared.
  if (DocumentProbe *probe = m_Xml.Libxml2()) {
    EXPECT_EQ(probe->DocumentName(), m_strSimple);
  }
  EXPECT_EQ(m_Xml.RootName(), "Config");
}

TEST_P(Loading, OpenFileOfAMissingFileClosesThePreviousDocumentAndFails) {
  ASSERT_TRUE(m_Xml->OpenFile(m_strSimple.c_str()));
  // Created after the first open, so the expected trace covers only the failing call.
  LogCapture log;
  EXPECT_FALSE(m_Xml->OpenFile(m_strMissing.c_str()));
  // Close comes between the enter line and the error, naming simple.xml. The previous document is
  // therefore dropped before the failure is known.
  EXPECT_EQ(log.Entries(),
            Concat({{Enter(u"COrnXml::OpenFile(LPCTSTR strFilename = " + m_strMissing + u")")},
                    CloseOf(m_strSimple),
                    {Error(u"COrnXml::OpenFile(LPCTSTR strFilename = " + m_strMissing + u") FAILED"),
                     Exit(u"COrnXml::OpenFile(LPCTSTR strFilename)")}}));
  EXPECT_FALSE(m_Xml.IsOpen());
  if (DocumentProbe *probe = m_Xml.Libxml2()) {
    // After the failure no stale document pointer or name remains for later calls.
    EXPECT_EQ(probe->Document(), nullptr);
    EXPECT_EQ(probe->DocumentName(), u"");
  }
}

// Unlike the one-argument form, this form logs Close even with nothing open (kCloseNothing). Its
// success info line has no trailing space.
TEST_P(Loading, OpenFileWithEncodingAlwaysClosesFirst) {
  LogCapture log;
  // XML_PARSE_NOBLANKS appears in the trace as its libxml2 numeric value, iOptions = 256.
  ASSERT_TRUE(m_Xml->OpenFile(m_strSimple.c_str(), u"UTF-8", XML_PARSE_NOBLANKS));
  EXPECT_EQ(log.Entries(),
            Concat({{Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFilename = " + m_strSimple +
                           u", LPCTSTR strEncoding = UTF-8, int iOptions = 256)")},
                    kCloseNothing,
                    {Info(u"COrnXml::OpenFile OK m_strDocumentName = " + m_strSimple),
                     Exit(u"BOOL COrnXml::OpenFile(...)")}}));
  EXPECT_EQ(m_Xml.RootText(), "one");  // the options reached libxml2: no blank text kept
  // Cleared so the next expectation covers only the failing call. Its Close names simple.xml, and
  // its error text differs from the one-argument form's.
  log.Clear();
  EXPECT_FALSE(m_Xml->OpenFile(m_strMissing.c_str(), u"UTF-8", 0));
  EXPECT_EQ(log.Entries(),
            Concat({{Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFilename = " + m_strMissing +
                           u", LPCTSTR strEncoding = UTF-8, int iOptions = 0)")},
                    CloseOf(m_strSimple),
                    {Error(u"COrnXml::OpenFile FAILED m_Document = NULL Invalid XML Document ?"),
                     Exit(u"BOOL COrnXml::OpenFile(...)")}}));
}

// With a null encoding the file's own encoding governs, and names and text come back as UTF-8.
TEST_P(Loading, OpenFileWithoutEncodingDetectsIt) {
  const std::u16string latin1 = Wide(kFixtures + "latin1.xml");
  ASSERT_TRUE(m_Xml->OpenFile(latin1.c_str(), nullptr, 0));
  EXPECT_EQ(m_Xml.RootName(), "Café");
  EXPECT_EQ(m_Xml.RootText(), "crème");
  // Naming an encoding that does not exist makes the same file fail to open.
  EXPECT_FALSE(m_Xml->OpenFile(latin1.c_str(), u"no-such-encoding", 0));
}

// Every entry point given a null text returns FALSE without calling Close, so the "<a/>" document
// parsed first stays open and no Close lines appear in the trace.
TEST_P(Loading, NullTextsFailAndTouchNothing) {
  // The u"" literal makes TCHAR a 16-bit character here. The 4 passed below counts characters, not
  // bytes.
  TCHAR text[] = u"<a/>";
  ASSERT_TRUE(m_Xml->ParseMemory(text, 4));
  LogCapture log;
  EXPECT_FALSE(m_Xml->OpenFile(nullptr));
  EXPECT_FALSE(m_Xml->OpenFile(nullptr, nullptr, 0));
  EXPECT_FALSE(m_Xml->ParseMemory(nullptr, 4));
  EXPECT_FALSE(m_Xml->SaveAs(nullptr));
  // Taken before the checks below, so the comparison covers only the four failing calls.
  const std::vector<LogEntry> entries = log.Entries();
  EXPECT_TRUE(m_Xml.IsOpen());
  EXPECT_EQ(m_Xml.RootName(), "a");
  EXPECT_EQ(entries,
            (std::vector<LogEntry>{
                Enter(u"COrnXml::OpenFile(LPCTSTR strFilename = (null))"),
                Error(u"COrnXml::OpenFile(LPCTSTR strFilename = (null)) FAILED"),
                Exit(u"COrnXml::OpenFile(LPCTSTR strFilename)"),
                Enter(u"BOOL COrnXml::OpenFile(LPCTSTR strFilename = (null), LPCTSTR strEncoding = "
                      u"(null), int iOptions = 0)"),
                Error(u"COrnXml::OpenFile FAILED m_Document = NULL Invalid XML Document ?"),
                Exit(u"BOOL COrnXml::OpenFile(...)"),
                Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = (null), int iSize = 4)"),
                Error(u"COrnXml::ParseMemory FAILED m_Document = NULL Invalid XML Document ?"),
                Exit(u"BOOL COrnXml::ParseMemory(...)"),
                Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = (null))"),
                Error(u"COrnXml::SaveAs xmlSaveFormatFile FAILED"), Exit(u"BOOL COrnXml::SaveAs(...)")}));
}

// ParseMemory logs Close even with nothing open, writes no info line on success and leaves the
// document name empty. The failing parse later therefore logs CloseOf with an empty name.
TEST_P(Loading, ParseMemoryClosesFirstAndWritesNoLineOnSuccess) {
  TCHAR text[] = u"<Config><Item>1</Item></Config>";
  LogCapture log;
  // 31 is the literal's exact length: 8 for <Config>, 6 for <Item>, 1 for the digit, 7 for </Item>
  // and 9 for </Config>.
  ASSERT_TRUE(m_Xml->ParseMemory(text, 31));
  EXPECT_EQ(log.Entries(),
            Concat({{Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = "
                           u"<Config><Item>1</Item></Config>, int iSize = 31)")},
                    kCloseNothing, {Exit(u"BOOL COrnXml::ParseMemory(...)")}}));
  if (DocumentProbe *probe = m_Xml.Libxml2()) {
    EXPECT_EQ(probe->DocumentName(), u"");
  }
  // An unclosed element of 8 characters, which is not well-formed.
  TCHAR broken[] = u"<Config>";
  log.Clear();
  EXPECT_FALSE(m_Xml->ParseMemory(broken, 8));
  EXPECT_EQ(log.Entries(),
            Concat({{Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = <Config>, int iSize = 8)")},
                    CloseOf(u""),
                    {Error(u"COrnXml::ParseMemory FAILED m_Document = NULL Invalid XML Document ?"),
                     Exit(u"BOOL COrnXml::ParseMemory(...)")}}));
  // The document parsed before was closed ahead of the failing parse, so nothing is left open.
  EXPECT_FALSE(m_Xml.IsOpen());
}

// The text read is the first iSize characters, cut short at any NUL. The buffer echoed in the
// enter line is exactly that text, so `shown` states what the parser saw. For example, iSize 3
// gives "<a/", which fails. The last case's 20 characters are "<a>" (3) plus 16 digits and letters
// plus "<", ending inside the element.
TEST_P(Loading, ParseMemoryReadsAtMostISizeCharacters) {
  // One case: the buffer, the iSize passed, whether the parse succeeds and the buffer as it
  // appears in the trace. Zero and negative sizes both show an empty buffer, yet the trace keeps
  // iSize as given, such as -5.
  struct Case {
    std::u16string text;
    int iSize;
    bool parses;
    std::u16string shown;
  } cases[] = {
      {u"<a/>trailing garbage", 4, true, u"<a/>"},
      {u"<a/>", 3, false, u"<a/"},
      {u"<a/>", 0, false, u""},
      {u"<a/>", -5, false, u""},
      {std::u16string(u"<a/>\0<b>", 8), 8, true, u"<a/>"},  // an earlier NUL ends the text
      {std::u16string(u"<a>0123456789abcdef</a>\0<b>", 27), 27, true, u"<a>0123456789abcdef</a>"},
      {std::u16string(u"<a>0123456789abcdef</a>\0<b>", 26), 20, false, u"<a>0123456789abcdef<"},
  };
  for (const Case &c : cases) {
    // Copied per case into a mutable buffer, since ParseMemory takes a non-const TCHAR pointer.
    std::u16string buffer = c.text;
    LogCapture log;
    // != FALSE turns the BOOL result into bool for the comparison. Narrow labels a failure with
    // its case.
    EXPECT_EQ(m_Xml->ParseMemory(buffer.data(), c.iSize) != FALSE, c.parses) << Narrow(c.text);
    // Guards front() on the next line.
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().front(),
              Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = " + c.shown +
                    u", int iSize = " + Wide(std::to_string(c.iSize)) + u")"));
  }
}

// The wide text is parsed whatever encoding its declaration names. The declared name is kept as
// the document's encoding and governs saving. A byte order mark alone, or no declaration, leaves
// the encoding null.
TEST_P(Loading, ParseMemoryReadsTheWideTextWhateverItsDeclarationNames) {
  struct Case {
    std::u16string text;
    const char *encoding;  // what the document keeps for saving
  } cases[] = {
      {u"<?xml version=\"1.0\" encoding=\"utf-16\"?><Wurzel>Grüße Ωμέγα 漢字 \U0001F600</Wurzel>",
       "utf-16"},
      {u"<?xml version='1.0' encoding='ISO-8859-1'?><Wurzel>Grüße Ωμέγα 漢字 \U0001F600</Wurzel>",
       "ISO-8859-1"},
      {u"\uFEFF<?xml version=\"1.0\"?><Wurzel>Grüße Ωμέγα 漢字 \U0001F600</Wurzel>", nullptr},
      {u"<Wurzel>Grüße Ωμέγα 漢字 \U0001F600</Wurzel>", nullptr},
  };
  for (Case &c : cases) {
    // size() counts UTF-16 code units, so the emoji counts as two.
    ASSERT_TRUE(m_Xml->ParseMemory(c.text.data(), static_cast<int>(c.text.size()))) << Narrow(c.text);
    // RootText is UTF-8; the emoji is its four-byte UTF-8 form.
    EXPECT_EQ(m_Xml.RootText(), "Grüße Ωμέγα 漢字 \xF0\x9F\x98\x80");
    if (DocumentProbe *probe = m_Xml.Libxml2()) {
      const xmlChar *encoding = probe->Document()->encoding;
      if (c.encoding == nullptr)
        EXPECT_EQ(encoding, nullptr);
      else
        EXPECT_STREQ(reinterpret_cast<const char *>(encoding), c.encoding);
    }
    // The encoding kept for saving is the one the text declares.
    const std::string saved = m_Xml.Saved();
    // A utf-16 save starts with the FF FE byte order mark of UTF-16LE, so the ASCII declaration
    // check below cannot apply. `continue` skips it.
    if (c.encoding != nullptr && std::string(c.encoding) == "utf-16") {
      EXPECT_EQ(saved.compare(0, 2, "\xFF\xFE"), 0);
      continue;
    }
    // The saved declaration uses double quotes even where the source used single quotes, as in the
    // ISO-8859-1 case. With no declared encoding it carries no encoding attribute.
    const std::string declaration =
        c.encoding == nullptr ? "<?xml version=\"1.0\"?>"
                              : "<?xml version=\"1.0\" encoding=\"" + std::string(c.encoding) + "\"?>";
    EXPECT_EQ(saved.compare(0, declaration.size(), declaration), 0) << saved;
  }
}

// Line ends and references are read alike whether a document holds one,
// the other, both or neither, from a file (whose carriage returns reach the
// parser as they stand) and from memory.
TEST_P(Loading, LineEndsAndReferencesAreReadAlikeInEveryMix) {
  // Traces under XML's normalisation rules: CRLF or a lone CR in text becomes "\n", and in an
  // attribute value a single space. A tab survives in text but becomes a space in an attribute.
  // &#38; and &amp; both read as &.
  struct Case {
    const char *text;
    const char *rootText;
    const char *attribute;
  } cases[] = {
      {"<r a=\"x\r\ny\">1\r\n2</r>", "1\n2", "x y"},
      {"<r a=\"x&amp;y\">1&lt;2</r>", "1<2", "x&y"},
      {"<r a=\"x\ry&#38;\">1\r2&amp;</r>", "1\n2&", "x y&"},
      {"<r a=\"x\ty\">1\t2</r>", "1\t2", "x y"},
  };
  // mix.xml is rewritten for each case, and the directory goes when the test ends.
  TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    WriteFile(dir.File("mix.xml"), c.text);
    // Each text is read once from the file and once from memory on the same m_Xml. Each read
    // replaces the document before it.
    for (bool bFromFile : {true, false}) {
      ASSERT_TRUE(bFromFile ? m_Xml->OpenFile(dir.WideFile("mix.xml").c_str())
                            : m_Xml.Parse(Wide(c.text)));
      EXPECT_EQ(m_Xml.RootText(), c.rootText);
      COrnString strValue;
      // Attribute a of element r is read into strValue, then compared as UTF-8.
      ASSERT_TRUE(m_Xml->ReadAttribut(u"r", u"a", strValue));
      EXPECT_EQ(strValue.ToUtf8(), c.attribute);
    }
  }
}

// A document type declaration counts wherever it stands: after comments and
// processing instructions it declares what the document refers to; after the
// root element it makes the document not well-formed.
TEST_P(Loading, DocumentTypeDeclarationsAreFoundWhereverTheyStand) {
  // The comment and the processing instruction both contain "<r>" before the DOCTYPE. The
  // declaration must still be found, so &e; reads as v.
  TempDir dir;
  const std::string declared = "<?xml version=\"1.0\"?>\n<!-- <r> -->\n<?p <r>?>\n"
                               "<!DOCTYPE r [<!ENTITY e \"v\">]>\n<r>&e;</r>";
  WriteFile(dir.File("declared.xml"), declared);
  ASSERT_TRUE(m_Xml->OpenFile(dir.WideFile("declared.xml").c_str()));
  EXPECT_EQ(m_Xml.RootText(), "v");
  QuietLibxmlErrors quiet;
  // Two late declarations, one bare and one with an internal subset and a trailing newline. Each
  // must fail both from the file and from memory.
  for (const char *late : {"<r/><!DOCTYPE r>", "<r/>\n<!DOCTYPE r [<!ELEMENT r EMPTY>]>\n"}) {
    SCOPED_TRACE(late);
    WriteFile(dir.File("late.xml"), late);
    EXPECT_FALSE(m_Xml->OpenFile(dir.WideFile("late.xml").c_str()));
    EXPECT_FALSE(m_Xml.Parse(Wide(late)));
  }
}

// An encoding name in the declaration that does not exist makes the parse fail. Only the entry
// just before the exit line is pinned, because the lines ahead of it are not fixed here.
TEST_P(Loading, ParseMemoryRefusesAnEncodingThatCouldNotBeSaved) {
  TCHAR text[] = u"<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?><a/>";
  LogCapture log;
  // char_traits length counts characters up to the terminating NUL, leaving it out.
  EXPECT_FALSE(m_Xml->ParseMemory(text, static_cast<int>(std::char_traits<char16_t>::length(text))));
  const std::vector<LogEntry> entries = log.Entries();
  EXPECT_FALSE(m_Xml.IsOpen());
  // Guards entries.size() - 2 against running below zero.
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[entries.size() - 2],
            Error(u"COrnXml::ParseMemory FAILED m_Document = NULL Invalid XML Document ?"));
}

// A Cyrillic UTF-16 root name comes back as UTF-8 from RootName.
TEST_P(Loading, ParseMemoryOfACyrillicRootReadsBack) {
  std::u16string text = u"<Корень атрибут=\"значение\"/>";
  ASSERT_TRUE(m_Xml->ParseMemory(text.data(), static_cast<int>(text.size())));
  EXPECT_EQ(m_Xml.RootName(), "Корень");
}

// Texts around the size of the conversion's stack buffer, ASCII or not.
// Real configuration files of this machine, where present.
TEST(LoadingTree, OpenFileBuildsTheTreeXmlParseFileBuildsOfRealFiles) {
  for (const char *path : {"/usr/share/mime/packages/freedesktop.org.xml", "/etc/fonts/fonts.conf"}) {
    // A file absent on this machine is skipped, so where neither exists the test checks nothing.
    if (!FileExists(path)) continue;
    ExpectTreeOfParseFile(path);
  }
}

// libxml2 2.12 deprecates its process-wide parse defaults; the callers that
// still set them are what the next test stands for, so it sets them as they do.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// libxml2's process-wide defaults as they were, put back when the test ends.
class ProcessDefaults {
 public:
  // Reads the five libxml2 globals when built and writes them back when destroyed. Whatever a
  // case's Set() changes therefore ends with that case.
  ProcessDefaults()
      : m_iSubstitute(xmlSubstituteEntitiesDefaultValue),
        m_iLoadExternal(xmlLoadExtDtdDefaultValue),
        m_iValidate(xmlDoValidityCheckingDefaultValue),
        m_iKeepBlanks(xmlKeepBlanksDefaultValue),
        m_iPedantic(xmlPedanticParserDefaultValue) {}
  // Copying is deleted so the snapshot is written back once, by the one object that took it.
  ProcessDefaults(const ProcessDefaults &) = delete;
  ProcessDefaults &operator=(const ProcessDefaults &) = delete;
  ~ProcessDefaults() {
    xmlSubstituteEntitiesDefaultValue = m_iSubstitute;
    xmlLoadExtDtdDefaultValue = m_iLoadExternal;
    xmlDoValidityCheckingDefaultValue = m_iValidate;
    xmlKeepBlanksDefaultValue = m_iKeepBlanks;
    xmlPedanticParserDefaultValue = m_iPedantic;
  }

 private:
  int m_iSubstitute, m_iLoadExternal, m_iValidate, m_iKeepBlanks, m_iPedantic;
};

// The tree libxml2's own parse of the text builds, written out.
std::string TreeOfParseMemory(const std::string &text) {
  // xmlParseMemory uses libxml2's process-wide defaults, so this gives the reference tree for
  // whatever defaults are set at the time.
  XmlDocHolder document(xmlParseMemory(text.data(), static_cast<int>(text.size())));
  return Serialized(document.get());
}

// A caller that sets libxml2's process-wide defaults gets from OpenFile and
// ParseMemory the trees that xmlParseFile and xmlParseMemory build with them.
TEST(LoadingTree, ProcessWideDefaultsApplyAsToLibxml2sOwnParse) {
  const std::string path = kFixtures + "defaults.xml";
  // Read in binary mode so the in-memory text holds the file's bytes unchanged.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  // The tree under the defaults as they stood before any case. It shows whether a case marked as
  // changing the tree really did.
  const std::string plainTree = TreeOfParseMemory(text);
  ASSERT_FALSE(plainTree.empty());
  // One case: a label for failure messages, the setter, and whether setting it should change the
  // tree. Validation and pedantic mode only add checks, so for them only agreement with libxml2 is
  // tested.
  const struct {
    const char *strName;
    std::function<void()> Set;
    bool bChangesTree;
  } cases[] = {
      {"entities substituted", [] { xmlSubstituteEntitiesDefault(1); }, true},
#if LIBXML_VERSION < 21200
      // From 2.12 the attribute defaults flag lives only in a deprecated field
      // of the parser context, out of the library's reach (see the README's
      // compatibility table).
      {"external subset and defaults", [] { xmlLoadExtDtdDefaultValue = XML_DETECT_IDS | XML_COMPLETE_ATTRS; }, true},
#endif
      {"blanks dropped", [] { xmlKeepBlanksDefault(0); }, true},
      {"validated", [] { xmlDoValidityCheckingDefaultValue = 1; }, false},
      {"pedantic", [] { xmlPedanticParserDefault(1); }, false},
  };
  for (const auto &c : cases) {
    // Declared before Set() so the snapshot holds the earlier values. Its destructor runs at the
    // end of each pass, after every parse in it.
    ProcessDefaults restore;
    c.Set();
    ExpectTreeOfParseFile(path);
    DocumentProbe xml;
    // ParseMemory takes wide text, while the reference parse below reads the UTF-8 bytes under the
    // same defaults.
    std::u16string wide = Wide(text);
    ASSERT_TRUE(xml.ParseMemory(wide.data(), static_cast<int>(wide.size()))) << c.strName;
    const std::string tree = TreeOfParseMemory(text);
    EXPECT_EQ(Serialized(xml.Document()), tree) << c.strName;
    // Shows the setting took effect, so the agreement above does not pass merely because nothing
    // changed.
    if (c.bChangesTree) {
      EXPECT_NE(tree, plainTree) << c.strName;
    }
  }
}

#pragma GCC diagnostic pop

// Names from the dictionary and short texts kept in their nodes are changed
// and freed by the element operations like any others.
TEST(LoadingTree, ElementOperationsChangeAnOpenedTree) {
  TempDir dir;
  const std::string path = dir.Path() + "/short.xml";
  // The temporary ofstream is destroyed at the end of the statement, flushing and closing the file
  // before OpenFile reads it.
  std::ofstream(path) << "<r><a>x</a><b> </b><c>a text longer than sixteen bytes</c><e>y</e></r>";
  DocumentProbe xml;
  ASSERT_TRUE(xml.OpenFile(Wide(path).c_str()));
  // The new text is longer than the old "x", and the next call replaces a long text with a
  // one-character one.
  EXPECT_TRUE(xml.SetElementText(u"r/a", u"a new text longer than the old one"));
  EXPECT_TRUE(xml.SetElementText(u"r/c", u"z"));
  EXPECT_TRUE(xml.RenameElement(u"r/c", u"renamed"));
  // Renaming the root changes the paths: the deletions below must use "root/...".
  EXPECT_TRUE(xml.RenameElement(u"r", u"root"));
  EXPECT_TRUE(xml.DeleteElement(u"root/b"));
  EXPECT_TRUE(xml.DeleteElement(u"root/e"));
  // The file had no encoding declaration, so none is written back.
  EXPECT_EQ(Serialized(xml.Document()),
            "<?xml version=\"1.0\"?>\n<root><a>a new text longer than the old one</a>"
            "<renamed>z</renamed></root>\n");
}

// Lengths of the ASCII run sit at and either side of 8 and 256, plus 1 and 600. Each is followed
// by no tail, a two-byte character, a four-byte character or the invalid byte 0xFF, which must
// come back as U+FFFD.
TEST(TextConversionHelpers, XmlCharToStringKeepsEveryCharacterAtAnyLength) {
  const struct {
    const char *utf8;
    const char16_t *wide;
  } kTails[] = {{"", u""}, {"\xC3\xA9", u"\u00E9"}, {"\xF0\x9F\x98\x80", u"\U0001F600"},
                {"\xFF", u"\uFFFD"}};
  for (size_t cAscii : {1u, 7u, 8u, 254u, 255u, 256u, 257u, 600u}) {
    for (const auto &tail : kTails) {
      const std::string utf8 = std::string(cAscii, 'a') + tail.utf8;
      // Starts non-empty so any leftover of the old content would show.
      COrnString text(u"previous");
      DocumentProbe::xmlCharToString(reinterpret_cast<const xmlChar *>(utf8.c_str()), text);
      // The emoji becomes a surrogate pair in the UTF-16 result.
      EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(text)), std::u16string(cAscii, u'a') + tail.wide)
          << cAscii << " " << tail.utf8;
    }
  }
}

// A null pointer and an empty string both leave the target empty. ToAnsi writes UTF-8 into the
// caller's buffer and returns that buffer.
TEST(TextConversionHelpers, XmlCharToStringAndToAnsi) {
  COrnString text(u"kept");
  DocumentProbe::xmlCharToString(nullptr, text);
  EXPECT_EQ(text.GetLength(), 0u);
  text = u"kept";
  DocumentProbe::xmlCharToString(reinterpret_cast<const xmlChar *>(""), text);
  EXPECT_EQ(text.GetLength(), 0u);
  DocumentProbe::xmlCharToString(reinterpret_cast<const xmlChar *>("Grüß \xF0\x9F\x98\x80"), text);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(text)), u"Grüß \U0001F600");
  DocumentProbe probe;
  TCHAR wide[] = u"Grüß \U0001F600";
  // sizeof wide is in bytes: 8 code units of 2 bytes each, NUL included, giving 48 bytes. The
  // UTF-8 result needs 12.
  char buffer[sizeof wide * 3];
  EXPECT_EQ(probe.ToAnsi(wide, buffer), buffer);
  EXPECT_STREQ(buffer, "Grüß \xF0\x9F\x98\x80");
}

class Creating : public EngineTest {
 protected:
  // Declared before m_strPath and m_strWide, which members initialise from it in declaration
  // order, and before m_Xml, so the directory outlives the engine.
  TempDir m_Dir;
  EngineProbe m_Xml{GetParam()};
  std::string m_strPath = m_Dir.File("créé.xml");
  std::u16string m_strWide = m_Dir.WideFile("créé.xml");
  // Returns the permission bits of the created file, or 0 when stat fails.
  mode_t Mode() const {
    struct stat info;
    return stat(m_strPath.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
  }
};
ORNXML_ON_EVERY_ENGINE(Creating);

// CreateXMLFile parses a UTF-16 template through ParseMemory, saves it with SaveAs and closes it,
// so nothing is left open. FILE_ATTRIBUTE_NORMAL is logged as 128.
TEST_P(Creating, WritesAUtf16DocumentWithAnEmptyRootAndTraces) {
  LogCapture log;
  ASSERT_TRUE(m_Xml->CreateXMLFile(m_strWide.c_str(), FILE_ATTRIBUTE_NORMAL, u"Wurzel"));
  // The template as it appears in the ParseMemory enter line. Its size() in code units is the
  // iSize logged.
  const std::u16string templateText =
      u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Wurzel>\n</Wurzel>";
  EXPECT_EQ(log.Entries(),
            Concat({{Enter(u"BOOL COrnXml::CreateXMLFile(LPCTSTR strFilename = " + m_strWide +
                           u", DWORD dwFileAttributes = 128, LPCTSTR strRoot = Wurzel)"),
                     Enter(u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = " + templateText +
                           u", int iSize = " + Wide(std::to_string(templateText.size())) + u")")},
                    kCloseNothing,
                    {Exit(u"BOOL COrnXml::ParseMemory(...)"),
                     Enter(u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = " + m_strWide + u")"),
                     Exit(u"BOOL COrnXml::SaveAs(...)")},
                    CloseOf(u""), {Exit(u"BOOL COrnXml::CreateXMLFile(...)")}}));
  EXPECT_FALSE(m_Xml.IsOpen());

  const std::string bytes = ReadFile(m_strPath);
  ASSERT_GE(bytes.size(), 2u);
  // UTF-16LE, either with its FF FE byte order mark or as "<" followed by a zero byte.
  EXPECT_TRUE(bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "<\0", 2) == 0)
      << "not UTF-16LE";
  // Read back with libxml2 directly. The root's only content is the newline between the template's
  // two tags.
  xmlDocPtr written = xmlParseFile(m_strPath.c_str());
  ASSERT_NE(written, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char *>(written->encoding), "utf-16");
  xmlNodePtr root = xmlDocGetRootElement(written);
  EXPECT_STREQ(reinterpret_cast<const char *>(root->name), "Wurzel");
  xmlChar *content = xmlNodeGetContent(root);
  EXPECT_STREQ(reinterpret_cast<const char *>(content), "\n");
  // Content from xmlNodeGetContent and the parsed document are freed by the caller.
  xmlFree(content);
  xmlFreeDoc(written);
}

TEST_P(Creating, ReplacesAReadOnlyFileAndAppliesTheAttributes) {
  WriteFile(m_strPath, "old");
  // The old file is made read-only first, so CreateXMLFile must replace it anyway.
  chmod(m_strPath.c_str(), 0444);
  ASSERT_TRUE(m_Xml->CreateXMLFile(m_strWide.c_str(), FILE_ATTRIBUTE_READONLY, u"Root"));
  // 0222 covers every write bit; FILE_ATTRIBUTE_READONLY must leave none.
  EXPECT_EQ(Mode() & 0222, 0u);
  ASSERT_TRUE(m_Xml->OpenFile(m_strWide.c_str()));
  EXPECT_EQ(m_Xml.RootName(), "Root");
  // Replaces the file opened just before; afterwards the owner write bit (0200) is back.
  ASSERT_TRUE(m_Xml->CreateXMLFile(m_strWide.c_str(), FILE_ATTRIBUTE_NORMAL, u"Other"));
  EXPECT_NE(Mode() & 0200, 0u);
  EXPECT_FALSE(m_Xml.IsOpen());  // the document open before is closed
}

TEST_P(Creating, RefusesNullTextsAndBadRootNamesWithoutTouchingTheFile) {
  WriteFile(m_strPath, "old content");
  LogCapture log;
  // A null root fails at once, with no ParseMemory lines in the trace.
  EXPECT_FALSE(m_Xml->CreateXMLFile(m_strWide.c_str(), 0, nullptr));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::CreateXMLFile(LPCTSTR strFilename = " + m_strWide +
                      u", DWORD dwFileAttributes = 0, LPCTSTR strRoot = (null))"),
                Error(u"COrnXml::CreateXMLFile CreateXMLFile FAILED"),
                Exit(u"BOOL COrnXml::CreateXMLFile(...)")}));
  EXPECT_FALSE(m_Xml->CreateXMLFile(nullptr, 0, u"Root"));
  log.Clear();
  // "1bad" starts with a digit, so the template built from it fails in ParseMemory.
  EXPECT_FALSE(m_Xml->CreateXMLFile(m_strWide.c_str(), 0, u"1bad"));
  // Only the last four lines are pinned; the lines ahead of them echo the template.
  ASSERT_GE(log.Entries().size(), 4u);
  const std::vector<LogEntry> tail(log.Entries().end() - 4, log.Entries().end());
  EXPECT_EQ(tail, (std::vector<LogEntry>{
                      Error(u"COrnXml::ParseMemory FAILED m_Document = NULL Invalid XML Document ?"),
                      Exit(u"BOOL COrnXml::ParseMemory(...)"),
                      Error(u"COrnXml::CreateXMLFile CreateXMLFile FAILED"),
                      Exit(u"BOOL COrnXml::CreateXMLFile(...)")}));
  // None of the three failures wrote to the existing file.
  EXPECT_EQ(ReadFile(m_strPath), "old content");
}

// The save fails for a path in a directory that does not exist, and nothing is left open.
TEST_P(Creating, FailsWhenTheFileCannotBeWritten) {
  const std::u16string inMissingDirectory = m_Dir.WideFile("no/such/dir/new.xml");
  EXPECT_FALSE(m_Xml->CreateXMLFile(inMissingDirectory.c_str(), FILE_ATTRIBUTE_NORMAL, u"Root"));
  EXPECT_FALSE(m_Xml.IsOpen());
}

}  // namespace
