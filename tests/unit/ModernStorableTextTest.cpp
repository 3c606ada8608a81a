// The one rule of the modern layer for what it stores: every entry refuses a
// text that is not sound UTF-8 or UTF-16, a NUL or another character XML does
// not allow, and a name whose prefix is not declared, in both the addressed
// (Document) and the handle (Element) forms, and changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "ornxml.hpp"

namespace {

using namespace std::string_view_literals;

const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r xmlns:p=\"urn:p\"><e k=\"v\">t</e></r>\n";

// Texts no entry may store, each with a sound neighbour that proves the
// entry itself works.
struct BadText {
  const char *label;
  ornxml::TextView text;
};

const BadText kBadTexts[] = {
    {"a byte that is no UTF-8", "\xff"},
    {"a cut sequence before an ASCII letter", "a\xc3z"},
    {"an overlong sequence", "a\xc0\xafz"},
    {"an encoded surrogate", "a\xed\xa0\x80z"},
    {"a NUL inside UTF-8", "a\0b"sv},
    {"a NUL inside UTF-16", u"a\0b"sv},
    {"a lone surrogate in UTF-16", u"a\xD800z"sv},
    {"a control character", "a\x01z"},
    {"the NUL alone", "\0"sv},
};

struct Entry {
  const char *label;
  // Calls the entry with the text in the place the case tests.
  std::function<bool(ornxml::Document &, ornxml::TextView)> call;
};

const Entry kEntries[] = {
    {"Document::set_text", [](auto &d, auto t) { return d.set_text("r/e", t); }},
    {"Document::set_attribute value",
     [](auto &d, auto t) { return d.set_attribute("r/e", "n", t); }},
    {"Document::set_attribute name",
     [](auto &d, auto t) { return d.set_attribute("r/e", t, "1"); }},
    {"Document::add_element", [](auto &d, auto t) { return d.add_element("r/e", t).has_value(); }},
    {"Document::rename_element", [](auto &d, auto t) { return d.rename_element("r/e", t); }},
    {"Document::rename_attribute",
     [](auto &d, auto t) { return d.rename_attribute("r/e", "k", t); }},
    {"Document::set_text indexed",
     [](auto &d, auto t) { return d.set_text(ornxml::at("/r/e", 1), t); }},
    {"Element::set_text", [](auto &d, auto t) { return d.element("r/e")->set_text(t); }},
    {"Element::set_attribute value",
     [](auto &d, auto t) { return d.element("r/e")->set_attribute("n", t); }},
    {"Element::set_attribute name",
     [](auto &d, auto t) { return d.element("r/e")->set_attribute(t, "1"); }},
};

TEST(ModernStorableText, EveryEntryRefusesTextThatIsNoXmlTextAndChangesNothing) {
  for (const Entry &entry : kEntries) {
    for (const BadText &bad : kBadTexts) {
      SCOPED_TRACE(std::string(entry.label) + ", " + bad.label);
      ornxml::Document document = ornxml::Document::parse(kDocument);
      EXPECT_FALSE(entry.call(document, bad.text));
      EXPECT_EQ(document.to_string(false), kDocument);
    }
    ornxml::Document document = ornxml::Document::parse(kDocument);
    EXPECT_TRUE(entry.call(document, u"Gr\u00FC\u00DFe")) << entry.label;
    EXPECT_NO_THROW(ornxml::Document::parse(document.to_string())) << entry.label;
  }
}

// A sound text arrives whole and unchanged, whichever form it came in.
TEST(ModernStorableText, SoundTextIsStoredAsGiven) {
  ornxml::Document document = ornxml::Document::parse(kDocument);
  const std::string text = "tab\tline\nr\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80";
  ASSERT_TRUE(document.set_text("r/e", text));
  EXPECT_EQ(document.text("r/e"), text);
  ASSERT_TRUE(document.element("r/e")->set_attribute("n", u"\U0001F600z"));
  EXPECT_EQ(document.attribute("r/e", "n"), "\xF0\x9F\x98\x80z");
}

TEST(ModernStorableText, AnUndeclaredPrefixIsRefusedByEveryForm) {
  ornxml::Document document = ornxml::Document::parse(kDocument);
  const ornxml::Element e = *document.element("r/e");
  EXPECT_FALSE(e.set_attribute("q:a", "1"));
  EXPECT_FALSE(document.set_attribute("r/e", "q:a", "1"));
  EXPECT_FALSE(document.add_element("r/e", "q:x"));
  EXPECT_FALSE(document.rename_element("r/e", "q:x"));
  EXPECT_EQ(document.to_string(false), kDocument);

  EXPECT_TRUE(e.set_attribute("p:a", "1"));  // declared on the root
  EXPECT_TRUE(e.set_attribute("xml:lang", "de"));
  EXPECT_EQ(e.attributes()[1].namespace_uri, "urn:p");
  EXPECT_NO_THROW(ornxml::Document::parse(document.to_string()));
}

TEST(ModernStorableText, CreateRefusesARootItCannotStoreWithAUsageError) {
  for (const ornxml::TextView name :
       {ornxml::TextView("1bad"), ornxml::TextView("q:root"), ornxml::TextView("a x='1'"),
        ornxml::TextView("r\xff"), ornxml::TextView("r\0x"sv), ornxml::TextView(u"r\xDC00")}) {
    EXPECT_THROW(ornxml::Document::create(name), ornxml::UsageError) << name.utf8();
  }
  try {
    ornxml::Document::create("q:root");
  } catch (const ornxml::UsageError &error) {
    EXPECT_STREQ(error.what(), "the prefix of q:root is not declared");
  }
}

}  // namespace
