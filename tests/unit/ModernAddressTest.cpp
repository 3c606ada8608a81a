// Addresses of the modern layer: a one-word slash path must be the root's
// name, an indexed path takes prefix bindings and a broken one throws, and an
// address can be any string the caller holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "ChildProcess.h"
#include "Libxml2Behaviour.h"
#include "ornxml.hpp"

namespace {

const std::string kFeed =
    "<feed xmlns=\"urn:feed\"><entry id=\"1\">one</entry><entry id=\"2\">two</entry></feed>";

// Every addressed entry with a one-word path other than the root's name
// finds nothing, changes nothing and says so; the root's name, in any case,
// still addresses the root.
TEST(ModernAddress, AOneWordPathMustBeTheRootsName) {
  const std::string text = "<Config><Item>x</Item></Config>";
  ornxml::Document document = ornxml::Document::parse(text);
  EXPECT_FALSE(document.set_text("Typo", "x"));
  EXPECT_FALSE(document.remove_element("Item"));
  EXPECT_FALSE(document.add_element("Item", "New"));
  EXPECT_FALSE(document.rename_element("Typo", "New"));
  EXPECT_FALSE(document.set_attribute("Typo", "a", "1"));
  EXPECT_EQ(document.text("Typo"), std::nullopt);
  EXPECT_EQ(document.element("Typo"), std::nullopt);
  EXPECT_EQ(document.attributes("Typo"), std::nullopt);
  EXPECT_EQ(document.children("Typo"), std::nullopt);
  EXPECT_EQ(document.element(""), std::nullopt);
  EXPECT_EQ(document.to_string(false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + text + "\n");

  EXPECT_EQ(document.text("config"), "x");
  EXPECT_TRUE(document.set_attribute("CONFIG", "a", "1"));
  EXPECT_EQ(document.element("Config"), document.root());
}

TEST(ModernAddress, AnIndexedPathTakesPrefixBindings) {
  ornxml::Document document = ornxml::Document::parse(kFeed);
  const ornxml::Namespaces ns{{"_", "urn:feed"}};
  EXPECT_EQ(document.text(ornxml::at("/_:feed/_:entry", 2, ns)), "two");
  EXPECT_EQ(document.attribute(ornxml::at("/_:feed/_:entry[XPATH_INDEX]", 1, ns), "id"), "1");
  EXPECT_EQ(document.element(ornxml::at("/_:feed/_:entry", 2, ns))->text(), "two");
  EXPECT_EQ(document.text(ornxml::at("/_:feed/_:entry", 3, ns)), std::nullopt);
  EXPECT_TRUE(document.set_text(ornxml::at("/_:feed/_:entry", 2, ns), "zwei"));
  EXPECT_TRUE(document.set_attribute(ornxml::at("/_:feed/_:entry", 1, ns), "lang", "de"));
  EXPECT_TRUE(document.remove_element(ornxml::at("/_:feed/_:entry", 1, ns)));
  EXPECT_EQ(document.root().xml(), "<feed xmlns=\"urn:feed\"><entry id=\"2\">zwei</entry></feed>");
  // Without the binding the document's default namespace hides the elements.
  EXPECT_EQ(document.text(ornxml::at("/feed/entry", 1)), std::nullopt);
}

// The error is thrown, not printed: the child's standard error stays empty.
TEST(ModernAddress, AnIndexedPathThatDoesNotCompileThrowsAndPrintsNothing) {
  const ChildOutcome outcome = RunInChild([]() -> std::string {
    std::fflush(stderr);
    std::FILE *capture = std::tmpfile();
    dup2(fileno(capture), STDERR_FILENO);
    ornxml::Document document = ornxml::Document::parse(kFeed);
    std::string report;
    for (const ornxml::Address &address :
         {ornxml::at("/feed[", 1), ornxml::at("/q:feed", 1), ornxml::at("/_:feed/_:entry[", 1)}) {
      try {
        document.text(address);
        report += "answered;";
      } catch (const ornxml::XPathError &error) {
        report += std::string(error.what()) + ";";
      }
    }
    try {
      document.set_text(ornxml::at("/feed[", 1), "x");
    } catch (const ornxml::XPathError &) {
      report += "change threw;";
    }
    std::fflush(stderr);
    report += "stderr bytes " + std::to_string(std::ftell(capture));
    return report;
  });
  EXPECT_TRUE(outcome.bExited);
  const std::string undefinedPrefix =
      kNamesTheUndefinedPrefix ? "Undefined namespace prefix: q" : "Undefined namespace prefix";
  EXPECT_EQ(outcome.strReport, "/feed[[1]: Invalid expression;/q:feed[1]: " + undefinedPrefix +
                                   ";/_:feed/_:entry[[1]: Invalid expression;change threw;stderr bytes 0");
}

TEST(ModernAddress, AnAddressCanBeAnyStringVariable) {
  const ornxml::Document document = ornxml::Document::parse("<a><b>x</b></a>");
  const std::string utf8 = "a/b";
  const std::string_view view = utf8;
  const std::u16string utf16 = u"a/b";
  const std::u16string_view view16 = utf16;
  EXPECT_EQ(document.text(utf8), "x");
  EXPECT_EQ(document.text(view), "x");
  EXPECT_EQ(document.text(utf16), "x");
  EXPECT_EQ(document.text(view16), "x");
  EXPECT_EQ(document.text(ornxml::at(utf8, 1)), "x");
}

}  // namespace
