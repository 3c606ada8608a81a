// Validation of the open document against a DTD or an XML Schema file, in
// agreement with xmllint, and the XPath entry, which answers FALSE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "OrnXml.h"
#include "TempDir.h"
#include "WideText.h"

namespace {

// Every fixture path starts here: the macro string is joined with "/validation/" at compile time,
// so the tests depend on ORNXML_FIXTURE_DIR being defined as a string literal.
const std::string kFixtures = ORNXML_FIXTURE_DIR "/validation/";

// Builds the UTF-16 path whose c_str() is passed as the file argument to OpenFile and the
// validation entries.
std::u16string Fixture(const std::string &name) { return Wide(kFixtures + name); }

// Picks both the entry called and the grammar file used: note.dtd for Dtd, note.xsd for Xsd.
enum class Grammar { Dtd, Xsd };

struct ValidationCase {
  const char *strDocument;
  Grammar eGrammar;
  // The expected answer, checked against COrnXml and also against xmllint when it is installed.
  bool bValid;
};

// Lets gtest name a failing parameter readably, for example "note-valid-xsd.xml against note.dtd".
void PrintTo(const ValidationCase &c, std::ostream *os) {
  *os << c.strDocument << (c.eGrammar == Grammar::Dtd ? " against note.dtd" : " against note.xsd");
}

// Validation in these tests always uses note.dtd or note.xsd, never the document's own grammar
// reference.
BOOL Validate(COrnXml &document, Grammar eGrammar) {
  return eGrammar == Grammar::Dtd ? document.ValidXmlByDTD(Fixture("note.dtd").c_str())
                                  : document.ValidXmlByXSD(Fixture("note.xsd").c_str());
}

bool XmllintFindsValid(const ValidationCase &c) {
  const std::string option = c.eGrammar == Grammar::Dtd ? "--dtdvalid " + kFixtures + "note.dtd"
                                                        : "--schema " + kFixtures + "note.xsd";
  const std::string command =
      "xmllint --noout " + option + " " + kFixtures + c.strDocument + " >/dev/null 2>&1";
  return system(command.c_str()) == 0;
}

class Validation : public ::testing::TestWithParam<ValidationCase> {};

// The second call must give the same answer, so a validation must not leave state in the document
// that changes later results.
TEST_P(Validation, AnswersAsXmllintDoesAndTheSameTheSecondTime) {
  const ValidationCase &c = GetParam();
  COrnXml document;
  ASSERT_TRUE(document.OpenFile(Fixture(c.strDocument).c_str()));
  // The capture starts after OpenFile, so only the two validation calls are recorded, giving
  // exactly four entries.
  LogCapture log;
  const BOOL bFirst = Validate(document, c.eGrammar);
  EXPECT_EQ(bFirst, c.bValid ? TRUE : FALSE);
  EXPECT_EQ(Validate(document, c.eGrammar), bFirst);
  // The xmllint check runs only when xmllint answers --version, so the test still passes on
  // machines without it.
  if (system("xmllint --version >/dev/null 2>&1") == 0) {
    EXPECT_EQ(XmllintFindsValid(c), c.bValid);
  }
  // The Enter entry repeats the grammar path exactly as it was passed in.
  const std::u16string enter =
      c.eGrammar == Grammar::Dtd
          ? u"BOOL COrnXml::ValidXmlByDTD(LPCTSTR strDTDFilename = " + Fixture("note.dtd") + u")"
          : u"BOOL COrnXml::ValidXmlByXSD(LPCTSTR strXSDFilename = " + Fixture("note.xsd") + u")";
  const std::u16string exit = c.eGrammar == Grammar::Dtd ? u"BOOL COrnXml::ValidXmlByDTD(...)"
                                                         : u"BOOL COrnXml::ValidXmlByXSD(...)";
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{Enter(enter), Exit(exit), Enter(enter), Exit(exit)}));
}

// The last case of each grammar crosses the fixtures: a document that is valid under one grammar
// must fail against the other.
INSTANTIATE_TEST_SUITE_P(
    Documents, Validation,
    ::testing::Values(ValidationCase{"note-valid-dtd.xml", Grammar::Dtd, true},
                      ValidationCase{"note-undeclared-element.xml", Grammar::Dtd, false},
                      ValidationCase{"note-wrong-attribute-value.xml", Grammar::Dtd, false},
                      ValidationCase{"note-valid-xsd.xml", Grammar::Dtd, false},
                      ValidationCase{"note-valid-xsd.xml", Grammar::Xsd, true},
                      ValidationCase{"note-wrong-type.xml", Grammar::Xsd, false},
                      ValidationCase{"note-undeclared-element-xsd.xml", Grammar::Xsd, false},
                      ValidationCase{"note-valid-dtd.xml", Grammar::Xsd, false}));

struct GrammarFileCase {
  const char *strGrammarFile;
  Grammar eGrammar;
};

void PrintTo(const GrammarFileCase &c, std::ostream *os) { *os << c.strGrammarFile; }

class UnusableGrammar : public ::testing::TestWithParam<GrammarFileCase> {};

// A DTD that cannot be loaded is reported; a schema file is only found
// missing or broken when libxml2 parses it, which writes no line of ours.
TEST_P(UnusableGrammar, GivesFalse) {
  const GrammarFileCase &c = GetParam();
  const std::u16string name = Fixture(c.strGrammarFile);
  COrnXml document;
  // The document is valid against note.dtd, so a FALSE answer can only come from the grammar file.
  ASSERT_TRUE(document.OpenFile(Fixture("note-valid-dtd.xml").c_str()));
  LogCapture log;
  std::vector<LogEntry> expected;
  if (c.eGrammar == Grammar::Dtd) {
    EXPECT_FALSE(document.ValidXmlByDTD(name.c_str()));
    expected = {Enter(u"BOOL COrnXml::ValidXmlByDTD(LPCTSTR strDTDFilename = " + name + u")"),
                Error(u"COrnXml::ValidXmlByDTD xmlParseDTD FAILED"),
                Exit(u"BOOL COrnXml::ValidXmlByDTD(...)")};
  } else {
    EXPECT_FALSE(document.ValidXmlByXSD(name.c_str()));
    expected = {Enter(u"BOOL COrnXml::ValidXmlByXSD(LPCTSTR strXSDFilename = " + name + u")"),
                Exit(u"BOOL COrnXml::ValidXmlByXSD(...)")};
  }
  EXPECT_EQ(log.Entries(), expected);
}

// Each grammar is tried with both a file that does not exist and a file that exists but cannot be
// parsed.
INSTANTIATE_TEST_SUITE_P(Files, UnusableGrammar,
                         ::testing::Values(GrammarFileCase{"missing.dtd", Grammar::Dtd},
                                           GrammarFileCase{"broken.dtd", Grammar::Dtd},
                                           GrammarFileCase{"missing.xsd", Grammar::Xsd},
                                           GrammarFileCase{"broken.xsd", Grammar::Xsd}));

// Even with no document, each call logs its Enter and Exit but no Error.
TEST(ValidationWithoutDocument, GivesFalseBeforeAnyOpenAndAfterClose) {
  COrnXml document;
  LogCapture log;
  EXPECT_FALSE(document.ValidXmlByDTD(Fixture("note.dtd").c_str()));
  EXPECT_FALSE(document.ValidXmlByXSD(Fixture("note.xsd").c_str()));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::ValidXmlByDTD(LPCTSTR strDTDFilename = " +
                      Fixture("note.dtd") + u")"),
                Exit(u"BOOL COrnXml::ValidXmlByDTD(...)"),
                Enter(u"BOOL COrnXml::ValidXmlByXSD(LPCTSTR strXSDFilename = " +
                      Fixture("note.xsd") + u")"),
                Exit(u"BOOL COrnXml::ValidXmlByXSD(...)")}));

  ASSERT_TRUE(document.OpenFile(Fixture("note-valid-dtd.xml").c_str()));
  ASSERT_TRUE(document.ValidXmlByDTD(Fixture("note.dtd").c_str()));
  // After Close the same call that just succeeded must answer FALSE again.
  document.Close();
  EXPECT_FALSE(document.ValidXmlByDTD(Fixture("note.dtd").c_str()));
  ASSERT_TRUE(document.OpenFile(Fixture("note-valid-xsd.xml").c_str()));
  ASSERT_TRUE(document.ValidXmlByXSD(Fixture("note.xsd").c_str()));
  document.Close();
  EXPECT_FALSE(document.ValidXmlByXSD(Fixture("note.xsd").c_str()));
}

// XPath answers FALSE both before and after a document is opened.
TEST(XPathEntry, AnswersFalseAndLeavesTheResultUntouched) {
  COrnXml document;
  XpathResult result;
  int marker = 0;
  // Seeds the result with one known pointer, so any clearing or overwriting of the list by XPath
  // shows up below.
  result.Results.Add(&marker, nullptr);
  LogCapture log;
  EXPECT_FALSE(document.XPath(u"/note/to", result));
  ASSERT_TRUE(document.OpenFile(Fixture("note-valid-dtd.xml").c_str()));
  // Drops the entries from the first XPath and from OpenFile, so only the second XPath call is
  // compared.
  log.Clear();
  EXPECT_FALSE(document.XPath(u"/note/to", result));
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{
                Enter(u"BOOL COrnXml::XPath(LPCTSTR strXpathExpression = /note/to, XpathResult& List)"),
                Exit(u"BOOL COrnXml::XPath(...)")}));
  // The list still holds exactly the seeded marker.
  ASSERT_EQ(result.Results.GetSize(), 1u);
  EXPECT_EQ(result.Results.GetAt(0), &marker);
}

}  // namespace
