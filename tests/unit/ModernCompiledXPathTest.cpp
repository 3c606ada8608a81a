// Compiled XPath expressions: compiled once, evaluated on many documents
// and from many context elements, with the results of query().
#include <gtest/gtest.h>

#include "ornxml.hpp"

namespace {

// Checks that an ornxml::XPath compiled once with a prefix map answers as Document::query does for
// the same expression, including when evaluated more than once. It also checks that the compiled
// expression evaluates from any document, element or node given as context, resolving prefixes
// from its own map rather than from the document's. Bad expressions throw XPathError carrying the
// expression and a longer message, and write nothing to stderr. A moved-from expression, or an
// empty Document, throws UsageError instead.
const std::filesystem::path kLibrary = ORNXML_FIXTURE_DIR "/modern/library.xml";

// "_" names the library's default namespace. In XPath 1.0 an unprefixed step matches only elements
// in no namespace, so every step that must reach a library element uses this prefix.
const ornxml::Namespaces kNamespaces = {{"_", "urn:example:library"},
                                        {"dc", "http://purl.org/dc/elements/1.1/"}};

TEST(ModernCompiledXPath, GivesWhatQueryGivesForEveryKindOfResult) {
  const ornxml::Document library = ornxml::Document::open(kLibrary);
  // The expressions give, in turn, a node-set, a number, a string, a boolean, attribute nodes
  // under the xml prefix (which needs no entry in the map), and the document node itself.
  for (const char *expression :
       {"//_:book/dc:title", "sum(//_:price)", "string(//_:book[@id='b3']/dc:title)",
        "boolean(//_:book/@dc:year)", "//@xml:lang", "/"}) {
    SCOPED_TRACE(expression);
    const ornxml::XPath compiled(expression, kNamespaces);
    const ornxml::XPathResult expected = library.query(expression, kNamespaces);
    for (int round = 0; round < 2; ++round) {  // the context is reused
      const ornxml::XPathResult result = compiled.evaluate(library);
      EXPECT_EQ(result.kind(), expected.kind());
      EXPECT_EQ(result.string(), expected.string());
      EXPECT_EQ(result.strings(), expected.strings());
      EXPECT_EQ(result.xml<std::u16string>(), expected.xml<std::u16string>());
    }
  }
}

TEST(ModernCompiledXPath, EvaluatesOnManyDocumentsAndFromAnyElement) {
  // The path is relative, so what it finds depends on the context: from a shelf it finds only that
  // shelf's book titles.
  const ornxml::XPath titles("_:book/dc:title", kNamespaces);
  // This is the book's 1-based position among its sibling books. It gives 2 for the second book,
  // and 1 for the third, which is first on another shelf.
  const ornxml::XPath position("count(preceding-sibling::_:book) + 1", kNamespaces);
  const ornxml::Document library = ornxml::Document::open(kLibrary);
  std::vector<std::string> seen;
  for (const ornxml::Element &shelf : library.select("//_:shelf", kNamespaces))
    for (const ornxml::Element &title : titles.select(shelf)) seen.push_back(title.text());
  // The titles come shelf by shelf in document order, then book by book within each shelf.
  EXPECT_EQ(seen, (std::vector<std::string>{"Die Blechtrommel", "Dune", "Ōoka & friends"}));
  const std::vector<ornxml::Element> books = library.select("//_:book", kNamespaces);
  EXPECT_EQ(position.evaluate(books.at(1)).number(), 2);
  EXPECT_EQ(position.evaluate(books.at(2)).number(), 1);

  const ornxml::Document other = ornxml::Document::parse(
      "<l xmlns='urn:example:library' xmlns:d='http://purl.org/dc/elements/1.1/'>"
      "<book><d:title>Кот</d:title></book></l>");
  EXPECT_EQ(titles.evaluate(other.root()).string(), "Кот");  // the document's own prefix differs
  EXPECT_TRUE(titles.select(other).empty());                 // the document node has no book child
  // Any node is a context: here the text inside the second title.
  const ornxml::Node dune = *books.at(1).first_child()->first_child();
  EXPECT_EQ(dune.value(), "Dune");
  // From the text node, ".." is the title and "../.." is the book, whose id is b2.
  EXPECT_EQ(ornxml::XPath("string(../../@id)").evaluate(dune).string(), "b2");
  // The four ancestors counted are the title, the book, the shelf and the root element. The
  // document node is not an element, so "*" leaves it out.
  EXPECT_EQ(ornxml::XPath("count(ancestor::*)").evaluate(dune).number(), 4);
  const ornxml::XPath all("//dc:title", kNamespaces);
  // "//" from the document node finds titles in both documents, whichever prefix each document
  // itself declares.
  EXPECT_EQ(all.select(other).size(), 1u);
  EXPECT_EQ(all.select(library).size(), 3u);
}

TEST(ModernCompiledXPath, RefusesBadExpressionsWithTheReasonAndNothingOnStderr) {
  // The field compiles says where the error must surface: at construction, or only at evaluation.
  struct Case {
    const char *expression;
    bool compiles;
  };
  const ornxml::Document library = ornxml::Document::open(kLibrary);
  // The first two are syntax errors and throw from the constructor. An undeclared prefix and an
  // unknown function compile and throw on evaluate.
  for (const Case &c : {Case{"//_:book[", false}, Case{"1 +", false}, Case{"//q:book", true},
                        Case{"no-such-function()", true}}) {
    SCOPED_TRACE(c.expression);
    // Capture starts before compiling, so a diagnostic printed by either step fails the
    // empty-stderr check.
    testing::internal::CaptureStderr();
    try {
      const ornxml::XPath compiled(c.expression, kNamespaces);
      EXPECT_TRUE(c.compiles);
      compiled.evaluate(library);
      FAIL() << "no XPathError";
    } catch (const ornxml::XPathError &error) {
      EXPECT_EQ(error.expression(), c.expression);
      // The message must be longer than the expression plus two characters, so it says more than
      // the quoted expression.
      EXPECT_GT(std::string(error.what()).size(), error.expression().size() + 2) << error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_THROW(ornxml::XPath("//a", {{"", "urn:x"}}), ornxml::XPathError);  // no empty prefix
  ornxml::XPath moved("//a");
  const ornxml::XPath taken(std::move(moved));
  EXPECT_EQ(taken.expression(), "//a");
  // A moved-from expression holds nothing to evaluate and reports a usage error.
  EXPECT_THROW(moved.evaluate(library), ornxml::UsageError);  // NOLINT(bugprone-use-after-move)
  // A default-constructed Document has no tree.
  EXPECT_THROW(taken.evaluate(ornxml::Document()), ornxml::UsageError);
}

}  // namespace
