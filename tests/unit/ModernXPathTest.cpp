// XPath queries of the modern layer over a namespaced document, and the
// element handles they give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "ChildProcess.h"
#include "GuardedXmlMemory.h"
#include "Libxml2Behaviour.h"
#include "ornxml.hpp"

namespace {

// Every ModernXPath test opens this file anew through the fixture, so an edit made by one test
// never reaches another.
const std::filesystem::path kLibrary = ORNXML_FIXTURE_DIR "/modern/library.xml";

// Google Test builds a fresh fixture for each test, so every test starts from the unchanged file
// and its own prefix map.
class ModernXPath : public ::testing::Test {
 protected:
  // The document is opened before the prefix map is taken from it; root_default_namespace binds
  // the root's default namespace to the caller's prefix "_".
  ModernXPath() : document(ornxml::Document::open(kLibrary)), ns(document.root_default_namespace("_")) {
    // The dc prefix is bound here so that queries can name dc:title and @dc:year.
    ns["dc"] = "http://purl.org/dc/elements/1.1/";
  }
  // Members are built in the order they are declared, and ns reads document, so document must stay
  // declared first.
  ornxml::Document document;
  ornxml::Namespaces ns;
};

// XPath 1.0 takes an unprefixed name to mean no namespace, so the elements of a default namespace
// are reached only through a bound prefix.
TEST_F(ModernXPath, TheRootsDefaultNamespaceIsBoundToTheCallersPrefix) {
  EXPECT_EQ(ns.at("_"), "urn:example:library");
  EXPECT_TRUE(document.select("/library/shelf").empty());  // no prefix, no namespace
  EXPECT_EQ(document.select("/_:library/_:shelf", ns).size(), 2u);
  // A root with no default namespace binds nothing, even under the default prefix.
  EXPECT_TRUE(ornxml::Document::parse("<plain/>").root_default_namespace().empty());
}

// The number holds NaN where the result does not convert to a number.
struct ValueCase {
  const char *expression;
  ornxml::XPathResult::Kind kind;
  std::string string;
  double number;
};

// Google Test prints a failing parameter through this overload, so the failure names the
// expression.
void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.expression; }

class ModernXPathValues : public ModernXPath, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ModernXPathValues, EveryKindOfResultConvertsAsXPathConvertsIt) {
  const ValueCase &c = GetParam();
  const ornxml::XPathResult result = document.query(c.expression, ns);
  EXPECT_EQ(result.kind(), c.kind);
  EXPECT_EQ(result.string(), c.string);
  // NaN never equals NaN, so EXPECT_EQ could not match it and isnan is checked instead.
  if (std::isnan(c.number))
    EXPECT_TRUE(std::isnan(result.number())) << result.number();
  else
    EXPECT_EQ(result.number(), c.number);
  // The expected boolean is derived from the expected string: "41.5" and "1" give true, "" gives
  // false and "true" gives true; this holds only because no number case here is zero.
  EXPECT_EQ(result.boolean(), !c.string.empty() && c.string != "false");
}

// A node set converts to the string of its first node, hence the title alone, and a string such as
// "Dune" or "" converts to NaN.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ModernXPathValues,
    ::testing::Values(
        ValueCase{"sum(//_:price)", ornxml::XPathResult::Kind::Number, "41.5", 41.5},
        ValueCase{"count(//_:book[@xml:lang='de'])", ornxml::XPathResult::Kind::Number, "1", 1},
        ValueCase{"string(//_:book[@id='b2']/dc:title)", ornxml::XPathResult::Kind::String, "Dune",
                  std::numeric_limits<double>::quiet_NaN()},
        ValueCase{"string(//_:book[3])", ornxml::XPathResult::Kind::String, "",
                  std::numeric_limits<double>::quiet_NaN()},
        ValueCase{"//_:shelf[2]//dc:title", ornxml::XPathResult::Kind::NodeSet, "Ōoka & friends",
                  std::numeric_limits<double>::quiet_NaN()},
        ValueCase{"boolean(//_:book/@dc:year)", ornxml::XPathResult::Kind::Boolean, "true", 1}));

// text() joins the text of all descendants, here the title and then the price of the first book.
TEST_F(ModernXPath, ElementsCarryNamesNamespacesTextAndPrefixedAttributes) {
  const std::vector<ornxml::Element> books = document.select("//_:book", ns);
  ASSERT_EQ(books.size(), 3u);
  const ornxml::Element &first = books[0];
  EXPECT_EQ(first.name(), "book");
  EXPECT_EQ(first.qualified_name(), "book");
  EXPECT_EQ(first.namespace_uri(), "urn:example:library");
  EXPECT_EQ(first.text(), "Die Blechtrommel12.50");
  const std::vector<ornxml::Attribute> attributes = first.attributes();
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[1].name, "xml:lang");
  EXPECT_EQ(attributes[1].namespace_uri, "http://www.w3.org/XML/1998/namespace");
  EXPECT_EQ(attributes[2].name, "dc:year");
  EXPECT_EQ(first.attribute("dc:year"), "1959");
  EXPECT_EQ(first.attribute("year"), std::nullopt);  // the prefix is part of the name

  // The first child of a book is its dc:title, the prefix kept in the qualified name and dropped
  // from name().
  const ornxml::Element title = first.children().front();
  EXPECT_EQ(title.qualified_name<std::u16string>(), u"dc:title");
  EXPECT_EQ(title.name(), "title");
  EXPECT_EQ(title.namespace_uri(), "http://purl.org/dc/elements/1.1/");
  EXPECT_EQ(title.parent(), first);
  EXPECT_EQ(document.root().parent(), std::nullopt);
  EXPECT_EQ(books[2].text<std::u16string>(), u"\u014Coka & friends20");
}

// Attribute nodes are no elements, so elements() is empty while strings() gives their values; a
// number result has no nodes and so no strings.
TEST_F(ModernXPath, NodesOtherThanElementsAreReachedByTheirStrings) {
  const ornxml::XPathResult ids = document.query("//_:book/@id", ns);
  EXPECT_TRUE(ids.elements().empty());
  EXPECT_EQ(ids.strings(), (std::vector<std::string>{"b1", "b2", "b3"}));
  EXPECT_TRUE(document.query("1 + 1").strings().empty());
}

// Every kind of node is written as libxml2 writes it, characters kept as
// UTF-8 and prefixes declared on an ancestor used without a declaration.
TEST_F(ModernXPath, NodesAreWrittenAsXmlText) {
  struct Case {
    const char *expression;
    std::vector<std::string> xml;
  } cases[] = {
      {"//_:shelf[2]/_:book",
       {"<book id=\"b3\"><dc:title>\xC5\x8Coka &amp; friends</dc:title><price>20</price></book>"}},
      {"//_:book[1]/@xml:lang | //_:book[1]/@dc:year", {"xml:lang=\"de\"", "dc:year=\"1959\""}},
      {"/_:library/namespace::dc", {"xmlns:dc=\"http://purl.org/dc/elements/1.1/\""}},
      {"//_:price/text()", {"12.50", "9.00", "20"}},
      {"//_:none", {}},
      {"1 + 1", {}},
  };
  // xml() gives one string per node and nothing for a result that is no node set.
  for (const Case &c : cases) EXPECT_EQ(document.query(c.expression, ns).xml(), c.xml) << c.expression;

  const std::string root = document.root().xml();
  // rfind with position 0 matches only at the start, so this checks a prefix; the root carries its
  // namespace declarations itself.
  EXPECT_EQ(root.rfind("<library xmlns=\"urn:example:library\" xmlns:dc=", 0), 0u) << root;
  // "</library>" is ten characters long, so the check covers the whole end tag.
  EXPECT_EQ(root.substr(root.size() - 10), "</library>");
  EXPECT_EQ(document.select("//_:book", ns)[1].xml<std::u16string>(),
            u"<book id=\"b2\"><dc:title>Dune</dc:title><price>9.00</price></book>");
  // A document that declares no encoding still gives its text's characters;
  // libxml2 before 2.14 writes those of its attribute values as references.
  EXPECT_EQ(ornxml::Document::parse(u"<a t=\"\u00E9\">\u014C</a>").root().xml(),
            kWritesAttributeCharactersAsThemselves ? "<a t=\"\xC3\xA9\">\xC5\x8C</a>"
                                                   : "<a t=\"&#xE9;\">\xC5\x8C</a>");
}

// A relative expression takes the element as its context node, so _:book means the Poetry shelf's
// own books.
TEST_F(ModernXPath, AnElementIsTheContextOfRelativeQueriesAndSlashPaths) {
  const ornxml::Element poetry = document.select("//_:shelf[@name='Poetry']", ns).front();
  EXPECT_EQ(poetry.query("count(_:book)", ns).number(), 1);
  EXPECT_EQ(poetry.query("string(_:book/@id)", ns).string(), "b3");
  const std::optional<ornxml::Element> price = poetry.find("BOOK/Price");  // case ignored
  ASSERT_TRUE(price.has_value());
  EXPECT_EQ(price->text(), "20");
  EXPECT_EQ(poetry.find("book/none"), std::nullopt);
}

TEST_F(ModernXPath, ElementsChangeInPlace) {
  const ornxml::Element book = document.select("//_:book[@id='b2']", ns).front();
  EXPECT_TRUE(book.set_attribute("xml:lang", "fr"));
  EXPECT_TRUE(book.set_attribute("id", "B2 & co"));
  // b2 starts with id only, so xml:lang is added after it; removing id and adding it again puts it
  // last, the order the check at the end expects.
  EXPECT_TRUE(book.remove_attribute("id") && book.set_attribute("id", "B2 & co"));
  EXPECT_FALSE(book.set_attribute("not a name", "x"));
  EXPECT_FALSE(book.remove_attribute("missing"));
  const ornxml::Element price = *book.find("price");
  EXPECT_TRUE(price.set_text("9.50 &amp; tax"));
  // A control character is refused, so the price keeps the text set before.
  EXPECT_FALSE(price.set_text(u"\u0001"));
  // The test expects the &amp; given to set_text to read back as a plain &.
  EXPECT_EQ(document.query("string(//_:book[@xml:lang='fr']/_:price)", ns).string(), "9.50 & tax");
  const std::string saved = document.to_string(false);
  EXPECT_NE(saved.find("<book xml:lang=\"fr\" id=\"B2 &amp; co\">"), std::string::npos) << saved;
}

// Destroying a result whose nodes are gone reads none of them. Each case runs
// in a child whose libxml2 memory is unreadable once freed, so that reading a
// freed node ends the child.
TEST(ModernXPathResult, DestroyingAStaleResultIsHarmless) {
  // b is in no namespace, so //b finds both elements without a prefix map.
  const std::string text = "<a xmlns:p=\"urn:p\"><b/><b/></a>";
  // Each gives what it saw before the result ends.
  const std::vector<std::pair<const char *, std::function<std::string()>>> cases = {
      {"its nodes removed",
       [&] {
         ornxml::Document document = ornxml::Document::parse(text);
         const ornxml::XPathResult result = document.query("//b");
         const size_t found = result.elements().size();
         document.remove_element("a/b");
         document.remove_element("a");
         return std::to_string(found);
       }},
      {"its document ended",
       [&] {
         // result is declared before document, so the document's destructor runs first and the
         // result outlives its nodes.
         std::optional<ornxml::XPathResult> result;
         ornxml::Document document = ornxml::Document::parse(text);
         result = document.query("//b");
         // Assigning an empty Document ends the parsed one while the result still holds its nodes;
         // the report is a fixed "2" because nothing is read.
         document = ornxml::Document();
         return std::string("2");
       }},
      {"its document parsed anew",
       [&] {
         ornxml::Document document = ornxml::Document::parse(text);
         const ornxml::XPathResult result = document.query("//b");
         const size_t found = result.elements().size();
         document = ornxml::Document::parse("<c/>");
         return std::to_string(found);
       }},
      {"namespace nodes, their document ended",
       [&] {
         std::optional<ornxml::XPathResult> result;
         const ornxml::Document document = ornxml::Document::parse(text);
         // Three elements each with p and xml give six namespace nodes, and document, declared
         // after result, is destroyed before it when the lambda returns.
         result = document.query("//namespace::*");  // p and xml on each element
         return std::to_string(result->strings().size()) + " namespace nodes";
       }},
  };
  for (const auto &[what, run] : cases) {
    // run is captured by an init-capture because C++17 lambdas cannot capture a structured
    // binding.
    const ChildOutcome outcome = RunInChild([&run = run] {
      GuardXmlMemory();
      return run();
    });
    EXPECT_TRUE(outcome.bExited) << what << ": status " << outcome.iStatus;
    // Only the namespace case reports its count; each other case reports the two b elements it
    // found.
    EXPECT_EQ(outcome.strReport, what == cases.back().first ? "6 namespace nodes" : "2") << what;
  }
}

}  // namespace
