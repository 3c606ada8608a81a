// Queries that need no setup (select over several files, the root's
// prefixes, JSON values, XML that parses on its own) and the commands that
// stream (root, validate) in the same memory whatever the size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libxml2Behaviour.h"
#include "TempDir.h"
#include "ToolRun.h"

namespace {

// Each case runs the tool once and must exit 0 with exactly the expected standard output; once
// more than one FILE is given, or -H is passed, every result line or JSON line starts with its
// file name.
TEST_F(Tool, SelectNeedsNoSetup) {
  const std::string feed = kFixtures + "feed.xml", parts = kFixtures + "namespaced.xml";
  // arguments go to Run as they stand; out is the whole standard output expected, final line feed
  // included.
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      // the root's own prefixes are bound, -N wins
      {{"select", feed, "//media:thumbnail/@width"}, "120\n240\n"},
      {{"select", parts, "//p:item/@p:code"}, "A1\n"},
      {{"select", parts, "count(//p:item)", "-N", "p=urn:other"}, "0\n"},
      // JSON values keep their types
      {{"select", m_strFile, "count(//Item)", "--json"}, "[3]\n"},
      {{"select", m_strFile, "count(//Item) > 2", "--json"}, "[true]\n"},
      {{"select", m_strFile, "1 div 0", "--json"}, "[null]\n"},
      {{"select", m_strFile, "string(//Item)", "--json"}, "[\"one\"]\n"},
      {{"select", m_strFile, "//Group/@id", "--json"}, "[\"net\"]\n"},
      // several files: each line, or each JSON line, names its file
      {{"select", m_strFile, feed, "count(//*)"}, m_strFile + ":5\n" + feed + ":7\n"},
      {{"select", m_strFile, "//Group/@id", "-H"}, m_strFile + ":net\n"},
      {{"select", m_strFile, parts, "count(//*)", "--json"},
       "{\"file\": \"" + m_strFile + "\", \"results\": [5]}\n{\"file\": \"" + parts + "\", \"results\": [3]}\n"},
      // a fragment declares the prefixes it uses
      {{"select", feed, "(//media:thumbnail)[1]", "--xml"},
       "<media:thumbnail xmlns:media=\"http://search.yahoo.com/mrss/\" url=\"https://example.org/1.jpg\" "
       "width=\"120\"/>\n"},
      {{"select", parts, "//p:item", "--xml"},
       "<p:item xmlns:p=\"urn:example:parts\" p:code=\"A1\" xml:lang=\"de\">Schraube</p:item>\n"},
  };
  for (const Case &c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << Joined(c.arguments);
  }
  // A --xml fragment is piped to xmllint, which must parse it as a document on its own, so the
  // fragment has to declare the namespaces it uses; the check is skipped when xmllint is absent.
  if (HasCommand("xmllint")) {
    const Outcome parsed =
        RunShell(m_Dir, ToolCommand({"select", feed, "//_:entry[2]", "--xml"}) + " | xmllint --noout -");
    EXPECT_EQ(parsed.status, 0) << parsed.err;
  }
  // A file that cannot be read is reported; the others still count.
  const Outcome partly = Run({"select", m_Dir.File("missing.xml"), m_strFile, "count(//Item)"});
  EXPECT_EQ(partly.status, 2);
  EXPECT_EQ(partly.out, m_strFile + ":3\n");
  EXPECT_NE(partly.err.find("missing.xml: No such file or directory"), std::string::npos) << partly.err;
}

// root stops at the root's start tag: a file that breaks off after it is
// still answered.
TEST_F(Tool, RootReadsOnlyUpToTheRootElement) {
  const std::string cut = m_Dir.File("cut.xml");
  // The document stops inside the first child, with no end tags, so only a reader that stops at
  // the root's start tag can answer.
  WriteFile(cut, "<?xml version=\"1.0\"?>\n<!-- c -->\n<p:Top xmlns:p=\"urn:p\" a=\"1\"><child>and then the file ends");
  EXPECT_EQ(Run({"root", cut}).out, "p:Top\n");
  // The same document read from standard input through "-", where --json turns the name into a
  // JSON string.
  EXPECT_EQ(RunShell(m_Dir, "cat " + Quoted(cut) + " | " + ToolCommand({"root", "-", "--json"})).out,
            "\"p:Top\"\n");
  const std::string broken = m_Dir.File("broken.xml");
  WriteFile(broken, "<?xml version=\"1.0\"?>\n<1bad/>");
  const Outcome outcome = Run({"root", broken});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err.rfind("ornxml root: " + broken + ":2:", 0), 0u) << outcome.err;
}

TEST_F(Tool, ValidateStreamsEveryFileAgainstEveryKindOfGrammar) {
  const std::string valid = m_strFile, undeclared = kFixtures + "undeclared.xml",
                    rng = kFixtures + "config.rng", dtd = m_Dir.File("config.dtd");
  const std::string withDoctype = m_Dir.File("doctype.xml");
  // The DOCTYPE names config.dtd by a relative path, and --valid checks the document against that
  // declaration.
  WriteFile(withDoctype, "<?xml version=\"1.0\"?>\n<!DOCTYPE Config SYSTEM \"config.dtd\">\n<Config><Unknown/></Config>\n");
  // status is the expected exit code; out is the full standard output, which lists only the files
  // that were valid.
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::vector<std::string> errLines;  // among the error lines, in this order
  } cases[] = {
      {{"validate", valid, "--rng", rng}, 0, valid + ": valid\n", {}},
      {{"validate", valid, "--valid"}, 0, valid + ": valid\n", {}},
      {{"validate", valid, undeclared, "--rng", rng}, 1, valid + ": valid\n",
       {undeclared + ":2: Did not expect element Unknown there", undeclared + ": not valid against " + rng}},
      {{"validate", withDoctype, "--valid"}, 1, "",
       {withDoctype + ":3:19: No declaration for element Unknown", withDoctype + ": not valid against its DTD"}},
      {{"validate", valid, m_Dir.File("missing.xml"), undeclared, "--dtd", dtd}, 2, valid + ": valid\n",
       {m_Dir.File("missing.xml") + ": No such file or directory",
        undeclared + ":2: No declaration for element Unknown", undeclared + ": not valid against " + dtd}},
      {{"validate", valid, "--xsd", kFixtures + "config.xsd", "--valid"}, 2, "",
       {"give one of --dtd DTD, --xsd XSD, --rng RNG or --valid"}},
  };
  // Across the cases, status 1 means at least one file was not valid, status 2 means a file could
  // not be read or the options conflict; in the second case the valid file is still reported on
  // standard output.
  for (const Case &c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(outcome.status, c.status) << Joined(c.arguments) << ": " << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << Joined(c.arguments);
    // at is carried from one search to the next, so each expected line must start at or after the
    // place where the previous one was found, which enforces their order.
    size_t at = 0;
    for (const std::string &line : c.errLines) {
      at = outcome.err.find("ornxml validate: " + line + "\n", at);
      ASSERT_NE(at, std::string::npos) << line << " in\n" << outcome.err;
    }
    // Standard error must end exactly after the last expected line: its length equals what remains
    // from the position where that line was found.
    if (!c.errLines.empty()) {
      EXPECT_EQ(outcome.err.size() - at, ("ornxml validate: " + c.errLines.back() + "\n").size())
          << "the verdict comes last";
    }
  }
}

// --dtd checks while parsing and frees each element once checked: IDs and
// references still meet across freed elements, the content model is followed
// child by child, and a DOCTYPE that declares entities is checked as a tree.
TEST_F(Tool, ValidateAgainstADtdStreams) {
  const std::string dtd = kFixtures + "ids.dtd";
  // 5001 elements in one parent: each refers to i0, defined at the start, and the last refers to
  // i4999, so IDs and references must resolve across elements that were freed long before.
  std::string wide = "<r>";
  for (int i = 0; i < 5000; ++i) wide += "<e id=\"i" + std::to_string(i) + "\" ref=\"i0\">t</e>";
  wide += "<e id=\"last\" ref=\"i4999\"/></r>";
  struct Case {
    std::string document;
    int status;
    std::vector<std::string> errLines;  // after the file name, in this order
  } cases[] = {
      {"<r><e id=\"a\" ref=\"c\">x</e><e id=\"b\" ref=\"a\"/><e id=\"c\"/><g/></r>\n", 0, {}},
      {wide, 0, {}},
      {"<r xmlns:p=\"urn:p\"><p:n/></r>\n", 0, {}},
      {"<!DOCTYPE other SYSTEM \"none.dtd\">\n<r><g/></r>\n", 0, {}},
      {"<r><e id=\"a\">x</e>\n<e id=\"a\"/>\n<e id=\"c\" ref=\"zz\"/></r>\n", 1,
       {":2: ID a already defined", kToolChecksDtdWhileStreaming
                                         ? ": attribute ref line 3 references an unknown ID \"zz\""
                                         : ":3: IDREF attribute ref references an unknown ID \"zz\""}},
      {"<r><e id=\"a\"/><g/>\n<e id=\"b\"/></r>\n", 1, {kToolChecksDtdWhileStreaming
            ? ":1: Element r content does not follow the DTD, Misplaced e"
            : ":1: Element r content does not follow the DTD, expecting (e* , g? , p:n?), got (e g e)"}},
      {"<r><e/>\n<g>t</g></r>\n", 1,
       {":1: Element e does not carry attribute id", ":2: Element g was declared EMPTY this one has content"}},
      {"<r><Unknown/></r>\n", 1, {":1: No declaration for element Unknown"}},
      {"<!DOCTYPE r [<!ENTITY two \"<e id='t'>2</e>\">]>\n<r>&two;<g>x</g></r>\n", 1,
       {":2: Element g was declared EMPTY this one has content"}},
      {"<r><e id=\"a\"></r>\n", 2, {":1:18: Opening and ending tag mismatch: e line 1 and r"}},
  };
  const std::string file = m_Dir.File("ids.xml");
  // The same file is rewritten for each case, so only the document changes and the file name in
  // the messages stays the same.
  for (const Case &c : cases) {
    WriteFile(file, c.document);
    const Outcome outcome = Run({"validate", file, "--dtd", dtd});
    EXPECT_EQ(outcome.status, c.status) << c.document << outcome.err;
    EXPECT_EQ(outcome.out, c.status == 0 ? file + ": valid\n" : "") << c.document;
    size_t at = 0;
    for (const std::string &line : c.errLines) {
      // The expected text is the file name followed directly by the case's suffix, so a suffix
      // such as ":2: ..." must come right after the name.
      at = outcome.err.find("ornxml validate: " + file + line + "\n", at);
      ASSERT_NE(at, std::string::npos) << line << " in\n" << outcome.err;
    }
    // Only the verdict is compared with xmllint --dtdvalid, not the messages; a malformed document
    // (status 2) counts as not valid for both.
    if (HasCommand("xmllint")) {
      const Outcome xmllint = RunShell(m_Dir, "xmllint --noout --dtdvalid " + Quoted(dtd) + " " + Quoted(file));
      EXPECT_EQ(outcome.status == 0, xmllint.status == 0) << c.document << xmllint.err;
    }
  }
}

}  // namespace
