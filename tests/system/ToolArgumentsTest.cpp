// What the tool takes from its command line as it stands: file names as the
// system's bytes, texts only as UTF-8, the names a listing prints as paths,
// and refusals that name the file and the reason on one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libxml2Behaviour.h"
#include "TempDir.h"
#include "ToolRun.h"

namespace {

// File names are bytes: a name that is not UTF-8 is read, changed, written,
// created and streamed under exactly that name.
TEST_F(Tool, FileNamesThatAreNotUtf8AreUsedAsTheyAre) {
  const std::string latin1 = m_Dir.File("c\xe9.xml"), output = m_Dir.File("o\xe9.xml"),
                    created = m_Dir.File("n\xe9.xml");
  WriteFile(latin1, m_strOriginal);
  const Outcome set = Run({"set", latin1, "Config/Item", "X"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(Run({"get", latin1, "Config/Item"}).out, "X\n");

  EXPECT_EQ(Run({"set", m_strFile, "Config/Item", "Y", "--output", output}).status, 0);
  EXPECT_EQ(Run({"get", output, "Config/Item"}).out, "Y\n");
  EXPECT_EQ(Run({"create", created, "R"}).status, 0);
  EXPECT_EQ(Run({"root", created}).out, "R\n");
  for (const char *wrong : {"o\xef\xbf\xbd.xml", "n\xef\xbf\xbd.xml"})
    EXPECT_FALSE(FileExists(m_Dir.File(wrong))) << wrong;

  const Outcome sax = Run({"sax", latin1});
  EXPECT_EQ(sax.status, 0) << sax.err;
  EXPECT_NE(sax.out.find("SAX.startElement(Config, version='2')"), std::string::npos) << sax.out;
}

// A TEXT or VALUE that is not UTF-8 is refused before anything is read or written.
TEST_F(Tool, ATextThatIsNotUtf8IsRefused) {
  const std::vector<std::vector<std::string>> commands = {
      {"set", m_strFile, "Config/Item", "caf\xe9"},
      {"set-attr", m_strFile, "Config", "name", "caf\xe9"},
      {"add", m_strFile, "Config", "\xff"},
  };
  for (const std::vector<std::string> &command : commands) {
    const Outcome outcome = Run(command);
    EXPECT_EQ(outcome.status, 2) << Joined(command);
    EXPECT_NE(outcome.err.find("not UTF-8"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
  }
}

// Renaming an attribute onto the name of another would drop the other one.
TEST_F(Tool, RenamingAnAttributeOntoAnotherIsRefused) {
  const std::string file = m_Dir.File("e.xml");
  WriteFile(file, "<e a=\"1\" b=\"2\"/>");
  const Outcome outcome = Run({"rename-attr", file, "e", "a", "b"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "ornxml rename-attr: an attribute b exists at e\n");
  EXPECT_EQ(ReadFile(file), "<e a=\"1\" b=\"2\"/>");
  EXPECT_EQ(Run({"rename-attr", file, "e", "a", "A"}).status, 0);
  EXPECT_EQ(Run({"attr", file, "e", "A"}).out, "1\n");
  EXPECT_EQ(Run({"attr", file, "e", "b"}).out, "2\n");
}

// What list prints addresses the element, prefix and all; --index paths
// take -N bindings and the root's own prefixes, "_" its default namespace.
TEST_F(Tool, NamespacedNamesAreAddressable) {
  const std::string feed = m_Dir.File("feed.xml");
  WriteFile(feed, ReadFile(kFixtures + "feed.xml"));
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"list", feed, "feed/entry"}, "title\nmedia:thumbnail url=\"https://example.org/1.jpg\" width=\"120\"\n"},
      {{"attr", feed, "feed/entry/media:thumbnail", "url"}, "https://example.org/1.jpg\n"},
      {{"attr", feed, "feed/entry/MEDIA:Thumbnail", "width"}, "120\n"},
      {{"get", feed, "/_:feed/_:entry[2]/_:title", "--index", "1"}, "Second\n"},
      {{"attr", feed, "//_:entry[2]/media:thumbnail", "url", "--index", "1"}, "https://example.org/2.jpg\n"},
      {{"attr", feed, "//m:thumbnail", "width", "--index", "1", "-N", "m=http://search.yahoo.com/mrss/"},
       "120\n"},
      {{"list", feed, "/a:feed/a:entry", "--index", "1", "-N", "a=http://www.w3.org/2005/Atom"},
       "title\nmedia:thumbnail url=\"https://example.org/1.jpg\" width=\"120\"\n"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << Joined(c.arguments);
  }
  const Outcome changed = Run({"set-attr", feed, "feed/entry/media:thumbnail", "width", "99"});
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(Run({"attr", feed, "feed/entry/media:thumbnail", "width"}).out, "99\n");
  const Outcome indexed =
      Run({"set", feed, "/_:feed/_:entry[2]/_:title", "Zweite", "--index", "1"});
  EXPECT_EQ(indexed.status, 0) << indexed.err;
  EXPECT_EQ(Run({"get", feed, "/_:feed/_:entry[2]/_:title", "--index", "1"}).out, "Zweite\n");
}

// Each refusal is one line that names the file (and its line) and the
// reason a user can act on.
TEST_F(Tool, RefusalsNameTheFileAndTheReason) {
  const std::string loop = kFixtures + "loop.xml", bad = m_Dir.File("bad.xml"),
                    amplified = m_Dir.File("amplified.xml"), malformed = m_Dir.File("malformed.xml");
  WriteFile(bad, "<r>\xff</r>");
  WriteFile(malformed, "<Config>\n<Item></Config>");
  std::string text = "<!DOCTYPE r [<!ENTITY e \"" + std::string(10000, 'x') + "\">]>\n<r>";
  for (int i = 0; i < 2000; ++i) text += "&e;";
  WriteFile(amplified, text + "</r>\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      {{"get", loop, "r"}, 2, "ornxml get: " + loop + ": Detected an entity reference loop\n"},
      {{"get", amplified, "r"}, 2,
       "ornxml get: " + amplified + ": Maximum entity amplification factor exceeded (--huge lifts the bound)\n"},
      {{"get", bad, "r"}, 2, "ornxml get: " + bad + ":1:4: " + InvalidEncodingMessage() + "\n"},
      {{"delete", m_strFile, "Config"}, 1, "ornxml delete: the root element cannot be deleted\n"},
      {{"sax", malformed}, 2,
       "ornxml sax: " + malformed + ":2:16: Opening and ending tag mismatch: Item and Config\n"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << Joined(c.arguments);
    EXPECT_EQ(outcome.err, c.err) << Joined(c.arguments);
  }
  EXPECT_EQ(Run({"get", amplified, "r", "--huge"}).status, 0);
  EXPECT_EQ(ReadFile(m_strFile), m_strOriginal);
}

}  // namespace
