// The modern layer's errors: what a malformed document, an invalid one, a
// file that cannot be read and a bad XPath expression say, and that each
// thread gets the messages of its own calls only.
#include <gtest/gtest.h>

#include <libxml/xmlerror.h>

#include <fstream>
#include <thread>

#include "Libxml2Behaviour.h"
#include "Libxml2Compat.h"
#include "ornxml.hpp"
#include "TempDir.h"

namespace {

const std::filesystem::path kFixtures = ORNXML_FIXTURE_DIR "/modern";

std::vector<std::string> Lines(const std::vector<ornxml::Diagnostic> &diagnostics) {
  std::vector<std::string> lines;
  for (const ornxml::Diagnostic &diagnostic : diagnostics) lines.push_back(diagnostic.to_string());
  return lines;
}

TEST(ModernErrors, AMalformedFileGivesFileLineColumnAndLibxml2sMessage) {
  const std::filesystem::path file = kFixtures / "malformed.xml";
  // Document::open must throw here, so reaching FAIL() means the malformed fixture was accepted.
  // The place 6:24 and the message text are libxml2's own, given for the fixture's mismatched tag.
  try {
    ornxml::Document::open(file);
    FAIL() << "opened a malformed file";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.file(), file.string());
    EXPECT_EQ(error.line(), 6);
    EXPECT_EQ(error.column(), 24);
    EXPECT_EQ(error.message(), "Opening and ending tag mismatch: book line 6 and title");
    // what() joins the same pieces the accessors return, separated by colons: the path, the line,
    // the column, and then the message.
    EXPECT_EQ(std::string(error.what()), file.string() +
                                             ":6:24: Opening and ending tag mismatch: book line "
                                             "6 and title");
  }
}

TEST(ModernErrors, MalformedTextGivesLineAndColumnWithoutAFile) {
  try {
    ornxml::Document::parse(u"<a>\n<b></a>");
    FAIL() << "parsed malformed text";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.file(), "");
    EXPECT_EQ(error.line(), 2);
    EXPECT_EQ(error.message(), "Opening and ending tag mismatch: b line 2 and a");
  }
  // An empty text holds no root element, so parsing it throws as well.
  EXPECT_THROW(ornxml::Document::parse(""), ornxml::ParseError);
}

TEST(ModernErrors, AFileThatCannotBeReadGivesTheSystemsReason) {
  TempDir dir;
  struct Case {
    std::filesystem::path file;
    const char *reason;
  };
  // There are two cases: a missing file inside the fresh temporary folder, and that folder itself.
  // reason() must equal the C library's usual error text for each failure.
  for (const Case &c : {Case{std::filesystem::path(dir.Path()) / "missing.xml", "No such file or directory"},
                        Case{dir.Path(), "Is a directory"}}) {
    try {
      ornxml::Document::open(c.file);
      FAIL() << "opened " << c.file;
    } catch (const ornxml::IoError &error) {
      EXPECT_EQ(error.path(), c.file);
      EXPECT_EQ(error.reason(), c.reason);
    }
  }
}

// Describes one grammar check. label names the instance, document is a fixture under kFixtures,
// and dtd chooses validate_dtd with order.dtd over validate_schema with order.xsd.
struct ValidationCase {
  const char *label;
  const char *document;
  bool dtd;
  std::vector<std::string> violations;  // as "file:line: message"
};

// gtest prints a parameter through this overload, so a failing instance shows its label instead of
// a byte dump of the struct.
void PrintTo(const ValidationCase &c, std::ostream *os) { *os << c.label; }

class ModernValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ModernValidation, ListsEveryViolationWithItsLine) {
  const ValidationCase &c = GetParam();
  const ornxml::Document document = ornxml::Document::open(kFixtures / c.document);
  try {
    if (c.dtd)
      document.validate_dtd(kFixtures / "order.dtd");
    else
      document.validate_schema(kFixtures / "order.xsd");
    FAIL() << "an invalid document passed";
  } catch (const ornxml::ValidationError &error) {
    std::vector<std::string> expected;
    // Each expected line becomes "<fixture path>:<line>: message", the form to_string gives for a
    // diagnostic of a document opened from a file.
    for (const std::string &violation : c.violations)
      expected.push_back((kFixtures / c.document).string() + ":" + violation);
    // Comparing whole vectors checks that every violation is reported and in order, not just the
    // first one.
    EXPECT_EQ(Lines(error.violations()), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grammars, ModernValidation,
    ::testing::Values(
        ValidationCase{"DTD",
                       "order-invalid.xml",
                       true,
                       {"2: Element order content does not follow the DTD, expecting (item)+, got "
                        "(item item note )",
                        "2: Element order does not carry attribute id",
                        "4: Element item does not carry attribute qty",
                        "5: No declaration for element note"}},
        ValidationCase{"XML Schema",
                       "order-schema-invalid.xml",
                       false,
                       {"3: Element 'item', attribute 'qty': 'two' is not a valid value of the "
                        "atomic type 'xs:positiveInteger'.",
                        "5: Element 'item': The attribute 'qty' is required but missing."}}));

TEST(ModernErrors, AGrammarThatCannotBeReadOrIsNoGrammarIsNoViolation) {
  const ornxml::Document document = ornxml::Document::open(kFixtures / "order-invalid.xml");
  // A grammar file that cannot be read is an IoError, and a DTD handed to validate_schema is a
  // ParseError. Neither is reported as a violation of the document.
  EXPECT_THROW(document.validate_dtd(kFixtures / "missing.dtd"), ornxml::IoError);
  EXPECT_THROW(document.validate_schema(kFixtures / "order.dtd"), ornxml::ParseError);
  // A small document checked against the same order.xsd passes, so that schema file loads and the
  // failures above come only from the grammar paths given.
  EXPECT_NO_THROW(ornxml::Document::parse("<order id='1'><item qty='2'>tea</item></order>")
                      .validate_schema(kFixtures / "order.xsd"));
}

TEST(ModernErrors, ARejectedXPathExpressionSaysWhy) {
  const ornxml::Document document = ornxml::Document::parse("<a/>");
  try {
    // "/a[" leaves its predicate open. The error keeps the expression, and what() reads
    // "expression: reason".
    document.query("/a[");
    FAIL() << "evaluated a broken expression";
  } catch (const ornxml::XPathError &error) {
    EXPECT_EQ(error.expression(), "/a[");
    EXPECT_EQ(std::string(error.what()), "/a[: Invalid expression");
  }
  try {
    document.query("/x:a");
    FAIL() << "evaluated an unbound prefix";
  } catch (const ornxml::XPathError &error) {
    // kNamesTheUndefinedPrefix selects which of the two texts is expected: the one ending in the
    // prefix x, or the one without it.
    EXPECT_EQ(std::string(error.what()), kNamesTheUndefinedPrefix ? "/x:a: Undefined namespace prefix: x"
                                                                 : "/x:a: Undefined namespace prefix");
  }
}

// The fatal error that ended the parse is the cause; a recoverable error met
// before it follows.
TEST(ModernErrors, TheFatalErrorThatEndedTheParseComesFirst) {
  try {
    ornxml::Document::parse("<p:a>\n<b>\n</p:a>");
    FAIL() << "parsed a malformed text";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(std::string(error.what()), "3:7: Opening and ending tag mismatch: b line 2 and p:a");
    // ASSERT ends the test before diagnostics()[1] is indexed when fewer than two diagnostics were
    // kept.
    ASSERT_GE(error.diagnostics().size(), 2u);
    EXPECT_EQ(error.diagnostics()[1].to_string(), "1:5: Namespace prefix p on a is not defined");
  }
}

// Failures that libxml2 gives no message for still say what went wrong.
TEST(ModernErrors, SilentFailuresSayWhy) {
  try {
    // An encoding name that libxml2 cannot handle makes the parse fail, and the message is the
    // layer's own text naming the declared encoding.
    ornxml::Document::parse("<?xml version=\"1.0\" encoding=\"NO-SUCH\"?><a/>");
    FAIL() << "parsed a text in an encoding libxml2 cannot write";
  } catch (const ornxml::ParseError &error) {
    EXPECT_EQ(error.message(),
              "unsupported encoding NO-SUCH: the declaration names no encoding libxml2 writes");
  }
  try {
    // Saving under an empty path fails with an IoError whose reason is the system's text for a
    // missing file.
    ornxml::Document::parse("<a/>").save_as("");
    FAIL() << "saved under an empty name";
  } catch (const ornxml::IoError &error) {
    EXPECT_EQ(error.reason(), "No such file or directory");
  }
}

// A DTD's path is a file name, whatever characters it holds, also when the
// DTD refers to a file beside it.
TEST(ModernErrors, ADtdLoadsUnderAnyFileName) {
  TempDir dir;
  const ornxml::Document document = ornxml::Document::open(kFixtures / "order.xml");
  // Each folder name holds a character that needs care in paths or URIs: a space, two non-ASCII
  // letters, '%' and '#'.
  for (const std::string folder : {"sp dir", "gr\u00FC\u00DF", "100%", "a#b"}) {
    const std::filesystem::path dtd = std::filesystem::path(dir.Path()) / folder / "main.dtd";
    std::filesystem::create_directories(dtd.parent_path());
    std::filesystem::copy_file(kFixtures / "order.dtd", dtd.parent_path() / "decl.ent");
    // main.dtd pulls in order.dtd's declarations through a parameter entity naming decl.ent, so
    // that relative name must resolve against main.dtd's own folder.
    std::ofstream(dtd) << "<!ENTITY % decl SYSTEM \"decl.ent\">\n%decl;\n";
    EXPECT_NO_THROW(document.validate_dtd(dtd)) << folder;
    // The same DTD is loaded again through a path relative to the current directory, where
    // decl.ent must still be found beside it.
    const std::filesystem::path relative = std::filesystem::relative(dtd);
    EXPECT_NO_THROW(document.validate_dtd(relative)) << relative;
  }
}

// Counts every structured error delivered to this handler. pCount is the int registered as the
// handler's context.
void CountMessage(void *pCount, XmlErrorRecord) { ++*static_cast<int *>(pCount); }

// A caller's own libxml2 handler sees none of the layer's messages and is in
// place again after each call.
TEST(ModernErrors, TheThreadsOwnErrorHandlerComesBackAfterEachCall) {
  int count = 0;
  // Installs the caller's own handler and context before the failing parse.
  xmlSetStructuredErrorFunc(&count, CountMessage);
  EXPECT_THROW(ornxml::Document::parse("<a>"), ornxml::ParseError);
  // After the call, libxml2's structured handler and its context are the caller's again, and a
  // count of 0 shows that none of the parse's messages reached it.
  EXPECT_EQ(xmlStructuredError, &CountMessage);
  EXPECT_EQ(xmlStructuredErrorContext, &count);
  EXPECT_EQ(count, 0);
  // Clears the handler so that later tests on this thread start from libxml2's default.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

// Two threads fail on different documents at the same time; each error names
// its own document and line, never the other thread's.
TEST(ModernErrors, TwoThreadsSeeOnlyTheirOwnMessages) {
  struct Work {
    std::string text;
    std::vector<std::string> errors;  // every diagnostic of its parse
    int mismatches = 0;
  };
  // In the first text, <b> is closed by </a>, reported at 2:8. In the second, an undeclared entity
  // is reported at 4:15. Each Work is touched by one thread only, so its count needs no lock.
  Work works[2] = {{"<a>\n<b></a>", {"2:8: Opening and ending tag mismatch: b line 2 and a"}},
                   {"<x>\n\n\n<y>&undefined;</y></x>", {"4:15: Entity 'undefined' not defined"}}};
  // A libxml2 that goes on after the first fatal error also reports, at the same place, that <a>
  // was never closed.
  if (!kStopsAtFirstFatalError) works[0].errors.push_back("2:8: Premature end of data in tag a line 1");
  auto run = [](Work &work) {
    // 300 rounds per thread make the two parses overlap many times. Any success, or any diagnostic
    // list that differs from this Work's own, counts as a mismatch.
    for (int i = 0; i < 300; ++i) {
      try {
        ornxml::Document::parse(work.text);
        ++work.mismatches;
      } catch (const ornxml::ParseError &error) {
        if (Lines(error.diagnostics()) != work.errors) ++work.mismatches;
      }
    }
  };
  // std::ref hands each thread a reference to its own array element, so the counts land in works
  // and are read only after both joins.
  std::thread first(run, std::ref(works[0]));
  std::thread second(run, std::ref(works[1]));
  first.join();
  second.join();
  EXPECT_EQ(works[0].mismatches, 0);
  EXPECT_EQ(works[1].mismatches, 0);
}

}  // namespace
