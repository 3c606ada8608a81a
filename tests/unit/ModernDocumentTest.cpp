// ornxml::Document: ownership, addressed reads and changes in UTF-8 and
// UTF-16, writing to memory and to files under any name the system allows,
// and that each call is the document interface's own call underneath.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "ChildProcess.h"
#include "FixturePath.h"
#include "LogCapture.h"
#include "OrnXml.h"
#include "ornxml.hpp"
#include "TempDir.h"

namespace {

// Exercises ornxml::Document, which owns a parsed tree. Reads by address, in UTF-8 or UTF-16,
// return optionals that are empty when nothing matches. Changes return whether they found and
// changed their element. Output goes to memory in a chosen encoding, or to files under UTF-8 and
// non-UTF-8 names; file failures throw IoError with the path and the system's reason, and the file
// keeps its old content. Each read is also checked to leave the same trace entries as the classic
// COrnXml call. kConfig has two top-level Items and two inside Group, which the indexed cases
// count.
const std::string kConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Config version=\"2\">\n"
    "  <Item name=\"greeting\">Grüß Gott</Item>\n"
    "  <Item name=\"city\">Zürich</Item>\n"
    "  <Group id=\"net\"><Item name=\"host\">example.org</Item><Item name=\"port\">8080</Item></Group>\n"
    "</Config>\n";

// One address and the text it should give, with std::nullopt where no element matches.
struct ReadCase {
  const char *label;
  ornxml::Address address;
  std::optional<std::string> text;
};

// GoogleTest prints the label, not the struct's bytes, when it reports a failing case.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.label; }

class ModernRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ModernRead, AnswersTheElementsTextOrNothing) {
  const ReadCase &c = GetParam();
  const ornxml::Document document = ornxml::Document::parse(kConfig);
  EXPECT_EQ(document.text(c.address), c.text);
  // The UTF-16 read must agree with the UTF-8 one, both in whether it found something and in the
  // text once converted back.
  const std::optional<std::u16string> wide = document.text<std::u16string>(c.address);
  ASSERT_EQ(wide.has_value(), c.text.has_value());
  if (wide) {
    EXPECT_EQ(ornxml::to_text<std::string>(*wide), *c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ModernRead,
    ::testing::Values(
        ReadCase{"slash path, first of its name", "Config/Item", "Grüß Gott"},
        ReadCase{"slash path, case ignored", "config/GROUP/item", "example.org"},
        ReadCase{"wide slash path", u"Config/Group/Item", "example.org"},
        ReadCase{"indexed XPath path", ornxml::at("/Config/Item", 2), "Zürich"},
        ReadCase{"placeholder index", ornxml::at("/Config/Group/Item[XPATH_INDEX]", 2), "8080"},
        ReadCase{"missing element", "Config/Nothing", std::nullopt},
        ReadCase{"index past the end", ornxml::at("/Config/Item", 3), std::nullopt}));

TEST(ModernDocument, ReadsAttributesAndChildrenAsValues) {
  const ornxml::Document document = ornxml::Document::parse(kConfig);
  EXPECT_EQ(document.root_name(), "Config");
  EXPECT_EQ(document.attribute("Config/Group", "id"), "net");
  EXPECT_EQ(document.attribute("Config/Group", "ID"), std::nullopt);  // names are exact
  // The document-level lookup must agree with the same lookup on the Element handle.
  EXPECT_EQ(document.attribute("Config/Group", "ID"), document.element("Config/Group")->attribute("ID"));
  EXPECT_EQ(document.attribute("Config/Group", "missing"), std::nullopt);
  EXPECT_EQ(document.attribute<std::u16string>(ornxml::at("/Config/Item", 2), u"name"), u"city");

  const auto attributes = document.attributes("Config");
  ASSERT_TRUE(attributes.has_value());
  ASSERT_EQ(attributes->size(), 1u);
  EXPECT_EQ((*attributes)[0].name, "version");
  EXPECT_EQ((*attributes)[0].value, "2");

  // Group's children are its two Items, each with its own attribute list; the second's only
  // attribute is name=port.
  const auto children = document.children<std::u16string>("Config/Group");
  ASSERT_TRUE(children.has_value());
  ASSERT_EQ(children->size(), 2u);
  EXPECT_EQ((*children)[1].name, u"Item");
  ASSERT_EQ((*children)[1].attributes.size(), 1u);
  EXPECT_EQ((*children)[1].attributes[0].value, u"port");
  // An address that matches nothing gives nullopt, not an empty list.
  EXPECT_EQ(document.children("Config/Nothing"), std::nullopt);
}

// The lists name attributes as the document writes them, with their
// namespaces, where the classic records give local names.
TEST(ModernDocument, ListsKeepQualifiedAttributeNames) {
  // xml:lang takes the fixed XML namespace without any declaration, and the unprefixed y has an
  // empty namespace URI.
  const ornxml::Document document = ornxml::Document::parse(
      "<a xmlns:p=\"urn:p\" p:k=\"1\" xml:lang=\"en\" y=\"2\"><c p:k=\"3\"/></a>");
  const auto names = [](const std::vector<ornxml::Attribute> &attributes) {
    std::vector<std::string> result;
    for (const ornxml::Attribute &attribute : attributes)
      result.push_back(attribute.name + "=" + attribute.value + " {" + attribute.namespace_uri +
                       "}");
    return result;
  };
  const auto attributes = document.attributes("a");
  ASSERT_TRUE(attributes.has_value());
  EXPECT_EQ(names(*attributes),
            (std::vector<std::string>{
                "p:k=1 {urn:p}", "xml:lang=en {http://www.w3.org/XML/1998/namespace}", "y=2 {}"}));
  // at() with 1 addresses the root element by index.
  const auto children = document.children(ornxml::at("/a", 1));
  ASSERT_TRUE(children.has_value());
  ASSERT_EQ(children->size(), 1u);
  EXPECT_EQ((*children)[0].name, "c");
  EXPECT_EQ(names((*children)[0].attributes), (std::vector<std::string>{"p:k=3 {urn:p}"}));
}

// A loop straight over a lookup's temporary result walks a value that lives
// through the loop; a reference into the temporary would be read after it
// died (AddressSanitizer's heap-use-after-free).
TEST(ModernDocument, LoopsOverATemporaryLookupReadLiveValues) {
  // The values are long enough to be kept on the heap rather than in a small-string buffer, so a
  // read after the temporary died would touch freed memory that the sanitizer reports.
  const ornxml::Document document = ornxml::Document::parse(
      "<r a=\"first value, long enough to live on the heap\" b=\"2\">"
      "<c k=\"1\">text long enough to live on the heap, not inside a string</c><d/></r>");
  std::string seen;
  for (const ornxml::Attribute &attribute : *document.attributes("r"))
    seen += attribute.name + "=" + attribute.value + ";";
  for (const ornxml::Child &child : *document.children("r"))
    seen += child.name + "(" + std::to_string(child.attributes.size()) + ");";
  for (char c : *document.text("r/c")) seen += c;
  seen += ";";
  for (char c : *document.attribute("r", "a")) seen += c;
  seen += ";";
  for (char c : *document.root().attribute("a")) seen += c;
  EXPECT_EQ(seen,
            "a=first value, long enough to live on the heap;b=2;c(1);d(0);"
            "text long enough to live on the heap, not inside a string;"
            "first value, long enough to live on the heap;"
            "first value, long enough to live on the heap");
}

// The results stay usable as std::optional is: tested, kept, dereferenced,
// compared and converted.
TEST(ModernDocument, LookupResultsServeAsOptionals) {
  const ornxml::Document document = ornxml::Document::parse("<r a=\"1\"><c/></r>");
  // The if-initializer keeps the found list alive for both branches.
  if (auto list = document.attributes("r")) {
    EXPECT_EQ(list->size(), 1u);
    const std::vector<ornxml::Attribute> &kept = *list;
    EXPECT_EQ(kept[0].value, "1");
  } else {
    ADD_FAILURE() << "the root's attributes were not found";
  }
  EXPECT_FALSE(document.attributes("r/none"));
  // value() on a failed lookup throws std::bad_optional_access, just as std::optional does.
  EXPECT_THROW(document.children("r/none").value(), std::bad_optional_access);
  const std::optional<std::string> converted = document.attribute("r", "a");
  EXPECT_EQ(converted, "1");
  EXPECT_EQ(document.attribute("r", "a"), document.root().attribute("a"));
  EXPECT_NE(document.attribute("r", "a"), document.attribute("r", "b"));
  // Compared with std::optional either way round: as optionals, not as a value.
  const std::optional<std::string> none, one("1");
  EXPECT_TRUE(document.attribute("r", "b") == none && none == document.attribute("r", "b"));
  EXPECT_TRUE(document.attribute("r", "a") == one && one == document.attribute("r", "a"));
  EXPECT_TRUE(document.attribute("r", "a") != none && none != document.attribute("r", "a"));
  // An element without text gives an empty string; only a missing element falls back to the
  // default.
  EXPECT_EQ(document.text("r/c").value_or("none"), "");
  EXPECT_EQ(document.text("r/x").value_or("none"), "none");
}

TEST(ModernDocument, ChangesSayWhetherTheyFoundAndChangedTheirElement) {
  ornxml::Document document = ornxml::Document::parse(kConfig);
  // Each change is made on the tree the previous ones left, so their order decides the output
  // below.
  EXPECT_TRUE(document.set_text("Config/Item", u"Grüezi"));
  EXPECT_TRUE(document.add_element("Config/Group", "Proxy"));
  // This renames the port Item's name attribute to p; that Item stays in Group.
  EXPECT_TRUE(document.set_attribute(ornxml::at("/Config/Group/Item", 2), "name", "p"));
  EXPECT_TRUE(document.rename_attribute("Config", "version", "release"));
  EXPECT_TRUE(document.remove_attribute("Config/Group", "id"));
  // Only the second top-level Item is renamed; the first keeps its name.
  EXPECT_TRUE(document.rename_element(ornxml::at("/Config/Item", 2), "Town"));
  // With no index this removes the first Group Item, the host. Only the p Item remains, followed
  // by the appended Proxy.
  EXPECT_TRUE(document.remove_element("Config/Group/Item"));

  EXPECT_FALSE(document.set_text("Config/Nothing", "x"));
  // "not a name" is not a valid XML name, so nothing is added.
  EXPECT_FALSE(document.add_element("Config", "not a name"));
  // No ninth Item exists, so nothing is removed.
  EXPECT_FALSE(document.remove_element(ornxml::at("/Config/Item", 9)));

  // The whitespace between elements is kept, and the renamed attribute keeps its value and its
  // place.
  EXPECT_EQ(document.to_string(false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Config release=\"2\">\n"
            "  <Item name=\"greeting\">Grüezi</Item>\n"
            "  <Town name=\"city\">Zürich</Town>\n"
            "  <Group><Item name=\"p\">8080</Item><Proxy/></Group>\n"
            "</Config>\n");
}

TEST(ModernDocument, WritesToMemoryInAnyEncodingLibxml2Writes) {
  const ornxml::Document document = ornxml::Document::parse(u"<a>\u00FC\u20AC</a>");
  // ü fits Latin-1 as the single byte 0xFC. The euro sign does not, so it becomes the reference
  // &#8364;.
  EXPECT_EQ(document.to_bytes("ISO-8859-1", false),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xFC&#8364;</a>\n");
  const std::string utf16 = document.to_bytes("UTF-16LE", false);
  const std::u16string expected = u"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\n<a>\u00FC\u20AC</a>\n";
  // Exactly two bytes per UTF-16 code unit means no byte order mark is written.
  ASSERT_EQ(utf16.size(), expected.size() * 2);
  EXPECT_EQ(0, memcmp(utf16.data(), expected.data(), utf16.size()));
  // An encoding name the writer does not know is the caller's error.
  EXPECT_THROW(document.to_bytes("NO-SUCH-ENCODING"), ornxml::UsageError);
}

// Texts hold any character as a reference, names cannot: a name the encoding
// lacks a character of is refused rather than written as bytes that no
// parser reads back.
TEST(ModernDocument, WritesToMemoryOnlyWhatReadsBack) {
  const ornxml::Document text = ornxml::Document::parse(u"<r a=\"\u00E9\">\u00E9</r>");
  // In US-ASCII, é in both text and attribute is written as a reference and reads back as UTF-8 C3
  // A9.
  const ornxml::Document ascii = ornxml::Document::parse(text.to_bytes("US-ASCII"));
  EXPECT_EQ(ascii.text("r"), "\xC3\xA9");
  EXPECT_EQ(ascii.root().attribute("a"), "\xC3\xA9");
  const ornxml::Document accented = ornxml::Document::parse(u"<caf\u00E9/>");
  // A name cannot hold a reference, so é in a name is refused in US-ASCII. In ISO-8859-1 it is
  // written as the byte E9.
  EXPECT_THROW(accented.to_bytes("US-ASCII"), ornxml::UsageError);
  EXPECT_EQ(accented.to_bytes("ISO-8859-1", false),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<caf\xE9/>\n");
  // Ō lies outside Latin-1, so this name is refused.
  EXPECT_THROW(ornxml::Document::parse(u"<\u014Csaka/>").to_bytes("ISO-8859-1"), ornxml::UsageError);
  ornxml::Document rootless = ornxml::Document::parse("<r/>");
  // Removing the root element leaves a document that to_string refuses to write.
  ASSERT_TRUE(rootless.remove_element("r"));
  EXPECT_THROW(rootless.to_string(), ornxml::UsageError);
}

TEST(ModernDocument, MovingHandsOverTheTreeAndLeavesNoneBehind) {
  ornxml::Document first = ornxml::Document::parse("<a><b>x</b></a>");
  // The handle is taken from first before the move.
  const ornxml::Element b = *first.element("a/b");
  ornxml::Document second = std::move(first);
  // The moved-from document reports itself closed, and reads from it throw.
  EXPECT_FALSE(first.is_open());
  EXPECT_THROW(first.text("a/b"), ornxml::UsageError);
  // The existing comment here already says what this checks.
  EXPECT_EQ(b.text(), "x");  // handles follow the tree
  // Assigning a freshly parsed document replaces second's tree.
  second = ornxml::Document::parse("<c/>");
  EXPECT_EQ(second.root_name(), "c");
  EXPECT_THROW(ornxml::Document().root(), ornxml::UsageError);
}

TEST(ModernDocument, CreatesADocumentInMemoryOnlyForAnXmlName) {
  // create gives a document holding only an empty root element of that name.
  const ornxml::Document document = ornxml::Document::create(u"Einstellungen");
  EXPECT_EQ(document.to_string(false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Einstellungen/>\n");
  // Text that is not a single XML name is refused, not written as markup.
  EXPECT_THROW(ornxml::Document::create("a x='1'"), ornxml::UsageError);
}

// The same calls as a classic caller's, with the same trace entries.
TEST(ModernDocument, EachCallIsTheDocumentInterfacesCallWithItsTraceEntries) {
  COrnXml classic;
  // The classic parser takes UTF-16 text and its length in code units.
  std::u16string text = ornxml::TextView(kConfig).utf16();
  ASSERT_TRUE(classic.ParseMemory(text.data(), static_cast<int>(text.size())));
  const ornxml::Document modern = ornxml::Document::parse(kConfig);
  std::vector<LogEntry> classicEntries;
  {
    LogCapture log;
    COrnString value;
    classic.GetElementText(u"/Config/Item", value, 2);
    classic.GetElementText(u"Config/Group/Item", value);
    classicEntries = log.Entries();
  }
  LogCapture log;
  // The result is discarded; only the trace entries are compared.
  modern.text(ornxml::at("/Config/Item", 2));
  modern.text("Config/Group/Item");
  EXPECT_EQ(log.Entries(), classicEntries);
}

class ModernFiles : public ::testing::Test {
 protected:
  // Writes the bytes as given, in binary mode so no newlines are translated, and returns the full
  // path.
  std::filesystem::path Write(const std::string &name, const std::string &content) {
    const std::filesystem::path path = std::filesystem::path(dir.Path()) / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Returns the file's raw bytes.
  static std::string Read(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempDir dir;
};

// Unicode names, and names whose bytes are not UTF-8, which wide text
// cannot carry.
TEST_F(ModernFiles, OpensChangesAndSavesUnderAnyName) {
  // The names are UTF-8 with non-Latin characters, then two names whose bytes are not valid UTF-8.
  for (const std::string name : {"Grüße 日本.xml", "caf\xE9.xml", "\xFF\xFE.xml"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = Write(name, "<a><b>old</b></a>");
    ornxml::Document document = ornxml::Document::open(path);
    EXPECT_EQ(document.file(), path);
    EXPECT_EQ(document.text("a/b"), "old");
    ASSERT_TRUE(document.set_text("a/b", "new"));
    document.save();
    // The opened file had no declaration; the saved one starts with a version-only declaration.
    EXPECT_EQ(Read(path), "<?xml version=\"1.0\"?>\n<a><b>new</b></a>\n");
    const std::filesystem::path copy = std::filesystem::path(dir.Path()) / ("copy-" + name);
    document.save_as(copy);
    // Reopening the copy shows that save_as wrote the changed tree under the new name.
    EXPECT_EQ(ornxml::Document::open(copy).text("a/b"), "new");
  }
}

// Every name is read the same way: a quadratic blowup is refused under a name
// wide text cannot carry as under one it can, until XML_PARSE_HUGE lifts the
// bound.
TEST_F(ModernFiles, TheExpansionBoundHoldsUnderAnyName) {
  const std::string blowup = Read(FixturePath("quadratic_blowup.xml"));
  for (const std::string name : {"q.xml", "q-\xFF.xml"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path path = Write(name, blowup);
    // Default options refuse the blowup. Explicit zero options keep the bound too, and only
    // XML_PARSE_HUGE lets it parse.
    EXPECT_THROW(ornxml::Document::open(path), ornxml::ParseError);
    EXPECT_THROW(ornxml::Document::open(path, {"", 0}), ornxml::ParseError);
    EXPECT_EQ(ornxml::Document::open(path, {"", XML_PARSE_HUGE}).root().name(), "r");
  }
}

TEST_F(ModernFiles, OpensWithAnEncodingAndParserOptions) {
  const std::filesystem::path path = Write("latin1.xml", "<a>gr\xFC\xDF</a>");
  // The encoding option makes the bytes FC DF read as Latin-1 ü and ß.
  const ornxml::Document document = ornxml::Document::open(path, {"ISO-8859-1", 0});
  EXPECT_EQ(document.text("a"), "grüß");
}

TEST_F(ModernFiles, AFailedSaveSaysWhyAndLeavesTheFileAsItWas) {
  const std::filesystem::path path = Write("keep.xml", "<a/>");
  ornxml::Document document = ornxml::Document::open(path);
  const std::filesystem::path missing = std::filesystem::path(dir.Path()) / "no-folder" / "x.xml";
  try {
    document.save_as(missing);
    FAIL() << "saved into a missing folder";
  } catch (const ornxml::IoError &error) {
    EXPECT_EQ(error.path(), missing);
    // The reason is the system's message for the failure, and what() joins the path and that
    // reason.
    EXPECT_EQ(error.reason(), "No such file or directory");
    EXPECT_EQ(std::string(error.what()), missing.string() + ": No such file or directory");
  }
  // A path that names a folder cannot be saved over either.
  EXPECT_THROW(document.save_as(dir.Path()), ornxml::IoError);  // a folder
  ASSERT_TRUE(document.remove_element("a"));
  try {
    document.save();
    FAIL() << "saved a document without a root element";
  } catch (const ornxml::IoError &error) {
    // A rootless document is refused on save with this reason, and the check below confirms the
    // file on disk still reads "<a/>".
    EXPECT_EQ(error.reason(), "the document has no root element");
  }
  EXPECT_EQ(Read(path), "<a/>");
  // A document parsed from memory has no file, so plain save is a usage error.
  EXPECT_THROW(ornxml::Document::parse("<a/>").save(), ornxml::UsageError);
}

// A write cut short by the file-size limit is the system's refusal: the error
// gives its reason, under a name wide text carries and under one it cannot.
TEST_F(ModernFiles, AShortWriteSaysWhyAndLeavesTheFileAsItWas) {
  std::string big = "<big>";
  // 3000 items make the document far larger than the 20000-byte limit set in the child.
  for (int i = 0; i < 3000; ++i) big += "<i n=\"" + std::to_string(i) + "\">x</i>";
  big += "</big>";
  const ornxml::Document document = ornxml::Document::parse(big);
  for (const std::string name : {"short.xml", "kurz\xE9.xml"}) {
    const std::filesystem::path path = Write(name, "<a/>");
    // The limit and the signal setting apply only inside the child, leaving the test process
    // unchanged.
    const ChildOutcome outcome = RunInChild([&]() -> std::string {
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
      // child, so the reason reads "File too large".
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{20000, 20000};  // far below the document's size
      setrlimit(RLIMIT_FSIZE, &limit);
      try {
        document.save_as(path);
        return "saved";
      } catch (const ornxml::IoError &error) {
        return error.reason();
      }
    });
    EXPECT_TRUE(outcome.bExited) << name;
    EXPECT_EQ(outcome.strReport, "File too large") << name;
    // The short write must leave the earlier content in place under either name.
    EXPECT_EQ(Read(path), "<a/>") << name;
  }
}

}  // namespace
