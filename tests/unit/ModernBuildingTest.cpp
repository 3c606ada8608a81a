// Building a document through handles: new nodes of every kind at every
// place, copies, moves, renames and namespaces, and the inputs every
// building call refuses alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ornxml.hpp"

namespace {

using ornxml::Document;
using ornxml::Element;
using ornxml::Node;
using ornxml::NodeKind;
using ornxml::UsageError;

// The root's XML after build ran on a fresh "<r><m/></r>".
std::string Built(const std::function<void(const Element &root, const Element &m)> &build) {
  // Each call gets a fresh document, so one build cannot affect another.
  const Document document = Document::parse("<?xml version='1.0' encoding='UTF-8'?><r><m/></r>");
  // m is the only child, so dereferencing first_element_child() is sound for this text.
  build(document.root(), *document.root().first_element_child());
  return document.root().xml();
}

// Text escapes & as &amp;, < as &lt; and > as &gt;, and an attribute value escapes the double
// quote as &quot;. In the second build, each insert around m goes directly next to m: b, then t,
// then the comment before it, and the instruction, then the CDATA, then c after it. Inside m the
// order is ä, c1, x, p. An instruction with empty data is written as <?p?>.
TEST(ModernBuilding, PutsEveryKindOfNodeAtEveryPlace) {
  EXPECT_EQ(Built([](const Element &r, const Element &) {
              r.append_element("z").append_text("a&b <c>");
              r.prepend_element("a").set_attribute("k", "ü\"");
            }),
            "<r><a k=\"ü&quot;\"/><m/><z>a&amp;b &lt;c&gt;</z></r>");
  EXPECT_EQ(Built([](const Element &, const Element &m) {
              m.insert_element_before("b");
              m.insert_element_after("c");
              m.insert_text_before("t");
              m.insert_cdata_after("]]");
              m.insert_comment_before("ç");
              m.insert_processing_instruction_after("go", "now");
              m.append_cdata("x");
              m.prepend_comment("c1");
              m.append_processing_instruction("p", "");
              m.prepend_text("ä");
            }),
            "<r><b/>t<!--ç--><m>ä<!--c1--><![CDATA[x]]><?p?></m><?go now?><![CDATA[]]]]><c/></r>");
}

// Two text nodes appended one after the other stay two siblings, each keeping its own value, while
// text() joins them.
TEST(ModernBuilding, AdjacentTextsStayNodesOfTheirOwn) {
  const Document document = Document::parse("<r/>");
  const Node first = document.root().append_text("a");
  const Node second = document.root().append_text("b");
  EXPECT_EQ(first.value(), "a");
  EXPECT_EQ(second.value(), "b");
  EXPECT_EQ(first.next_sibling(), second);
  EXPECT_EQ(document.root().text(), "ab");
}

// Beside the root only comments and processing instructions may go. An element, a text or a copy
// throws. So does CDATA after the trailing instruction, which also sits at document level.
TEST(ModernBuilding, CommentsAndInstructionsGoBesideTheRootOtherNodesDoNot) {
  const Document document = Document::parse("<r/>");
  const Element root = document.root();
  root.insert_comment_before("head");
  root.insert_processing_instruction_after("tail", "x");
  EXPECT_EQ(document.to_string(false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--head-->\n<r/>\n<?tail x?>\n");
  EXPECT_THROW(root.insert_element_after("second"), UsageError);
  EXPECT_THROW(root.insert_text_before("t"), UsageError);
  EXPECT_THROW(root.insert_copy_after(root), UsageError);
  EXPECT_THROW(root.next_sibling()->insert_cdata_after("x"), UsageError);
  // The prolog holds what precedes the root: the one comment, not the trailing instruction.
  EXPECT_EQ(document.prolog().size(), 1u);
}

// Every building call refuses the same names and texts, changing nothing.
TEST(ModernBuilding, RefusesWhatWouldMakeTheFileUnreadable) {
  const Document document = Document::parse("<r/>");
  const Element r = document.root();
  // Built with an explicit length of 3 so the embedded NUL is kept.
  const std::string nul("a\0b", 3);
  // The refused inputs break XML 1.0 or namespace rules. They include names starting with a digit
  // or holding a space, invalid or truncated UTF-8, control characters, "]]>" in CDATA, "--" or a
  // trailing "-" in a comment, an "xml" target in any case, a colon in a target, "?>" in
  // instruction data, a prefix with an empty URI, renaming to an undeclared prefix and rebinding
  // "xml".
  const std::function<void()> refused[] = {
      [&] { r.append_element("1bad"); },
      [&] { r.append_element("a b"); },
      [&] { r.append_element("q:a"); },  // undeclared prefix
      [&] { r.append_element("xmlns:a"); },
      [&] { r.append_element("\xff"); },
      [&] { r.append_element(u"\xd800x"); },  // a lone surrogate
      [&] { r.append_text("a\xc3z"); },
      [&] { r.append_text(nul); },
      [&] { r.append_text("bell\x07"); },
      [&] { r.append_cdata("a]]>b"); },
      [&] { r.append_comment("a--b"); },
      [&] { r.append_comment("a-"); },
      [&] { r.append_processing_instruction("xml", "x"); },
      [&] { r.append_processing_instruction("XmL", "x"); },
      [&] { r.append_processing_instruction("p:i", "x"); },
      [&] { r.append_processing_instruction("pi", "a?>b"); },
      [&] { r.append_element("p:a", ""); },
      [&] { r.append_element("a", "\xc0\x80"); },  // an overlong NUL
      [&] { r.rename("q:r"); },
      [&] { r.declare_namespace("xml", "urn:x"); },
      [&] { r.declare_namespace("p", ""); },
  };
  for (size_t i = 0; i < std::size(refused); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(refused[i](), UsageError);
    // Checked after each call: a refused call leaves no partial node behind.
    EXPECT_EQ(document.root().xml(), "<r/>");
  }
  // set_attribute refuses the same kinds of input by returning false, not by throwing. The third
  // argument is a namespace URI and is checked too.
  EXPECT_FALSE(r.set_attribute("k", "\xff"));
  EXPECT_FALSE(r.set_attribute("k", nul));
  EXPECT_FALSE(r.set_attribute("q:k", "v"));
  EXPECT_FALSE(r.set_attribute("k", "v", "\xed\xa0\x80"));  // an encoded surrogate
  EXPECT_EQ(document.root().xml(), "<r/>");
}

// Names are checked alike in UTF-8 and UTF-16, ASCII or not.
TEST(ModernBuilding, NamesAreXmlNamesWithAtMostOnePrefix) {
  // p is bound on r, so "p:q" and "p:ä" are valid. "xmlnsa" passes because only exactly "xmlns"
  // and the xmlns prefix are reserved. Each accepted name is appended from UTF-8 and again from
  // UTF-16.
  const Document document = Document::parse("<r xmlns:p='urn:p'/>");
  const Element r = document.root();
  for (const char *name : {"a", "_x", "a.b-c1", "xmlnsa", "p:q", "p:q.1", "é", "p:ä"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(r.append_element(name));
    EXPECT_NO_THROW(r.append_element(ornxml::to_text<std::u16string>(
        ornxml::from_utf8<std::u16string>(name))));
    EXPECT_TRUE(r.set_attribute(name, "v"));
  }
  // Refused: an empty name, one starting with a digit, "-" or ".", an empty prefix or local part,
  // two colons, a space, xmlns in either form, and a local part starting with a digit.
  for (const char *name : {"", "1a", "-a", ".a", "a:", ":a", "p:q:r", "a b", "xmlns", "xmlns:x",
                           "p:1b", "a\x7f", "\xc3\x97x"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(r.append_element(name), UsageError);
    EXPECT_FALSE(r.set_attribute(name, "v"));
  }
}

// Names repeat in building, and more kinds of them than the layer remembers:
// names of one length, sharing letters, in both text forms, each stored as
// given. A document assigned over names its own.
TEST(ModernBuilding, RepeatedNamesAreStoredAsGiven) {
  // Nine names with repeats ("ab" and "ba" twice), equal lengths and shared letters. Each round
  // writes every name as an element holding an attribute of the same name and value.
  const std::vector<std::string> names{"ab", "ba", "aa", "bb", "ab", "abc", "b", "a", "ba"};
  std::string expected;
  for (int round = 0; round < 2; ++round)
    for (const std::string &name : names) expected += "<" + name + " " + name + "=\"" + name + "\"/>";
  EXPECT_EQ(Built([&](const Element &r, const Element &m) {
              // m is removed so the root holds only the elements built here.
              m.remove();
              for (int round = 0; round < 2; ++round)
                for (const std::string &name : names) {
                  // The second round passes the same names as UTF-16; widening byte by byte is
                  // exact because the names are ASCII.
                  const Element made = round == 0 ? r.append_element(name)
                                                  : r.append_element(std::u16string(name.begin(), name.end()));
                  EXPECT_TRUE(made.set_attribute(name, name));
                }
            }),
            "<r>" + expected + "</r>");

  // Assigning a new document replaces the old one, and names used in the old one must not show up
  // in the new.
  Document document = Document::parse("<r/>");
  document.root().append_element("ab").set_attribute("cd", "1");
  document = Document::parse("<s/>");
  document.root().append_element("ba").set_attribute("dc", "2");
  EXPECT_EQ(document.root().xml(), "<s><ba dc=\"2\"/></s>");
}

TEST(ModernBuilding, AcceptsUnicodeNamesAndTextsInBothForms) {
  const Document document = Document::parse("<?xml version='1.0' encoding='UTF-8'?><r/>");
  const Element e = document.root().append_element(u"Größe");
  // The same emoji twice, once as a literal and once as an escape, so both forms give identical
  // output.
  e.append_text(u"😀 \U0001F600");
  e.set_attribute("名前", "値");
  EXPECT_EQ(document.root().xml(), "<r><Größe 名前=\"値\">😀 😀</Größe></r>");
}

// An unprefixed element takes the default namespace in scope, and a prefixed one the prefix's URI.
// Under x, whose xmlns='' clears the default, an element gets no namespace. An unprefixed
// attribute is in no namespace, since defaults do not reach attributes.
TEST(ModernBuilding, NamesTakeTheNamespaceInScope) {
  const Document document =
      Document::parse("<feed xmlns='urn:atom' xmlns:dc='urn:dc'><x xmlns=''/></feed>");
  const Element feed = document.root();
  EXPECT_EQ(feed.append_element("entry").namespace_uri(), "urn:atom");
  EXPECT_EQ(feed.append_element("dc:title").namespace_uri(), "urn:dc");
  EXPECT_EQ(feed.first_element_child()->append_element("plain").namespace_uri(), "");
  // feed's first element child is the original x, so the next one is the appended entry.
  const Element entry = *feed.first_element_child()->next_element_sibling();
  ASSERT_TRUE(entry.set_attribute("dc:lang", "de"));
  ASSERT_TRUE(entry.set_attribute("id", "1"));
  EXPECT_EQ(entry.attributes()[0].namespace_uri, "urn:dc");
  EXPECT_EQ(entry.attributes()[1].namespace_uri, "");
  // dc is already declared on feed, so entry carries no declaration of its own.
  EXPECT_EQ(entry.xml(), "<entry dc:lang=\"de\" id=\"1\"/>");
}

struct NamespaceCase {
  const char *label;
  const char *name;
  const char *uri;
  const char *xml;  // the root after appending to "<r xmlns:a='urn:a'>"
};

// GoogleTest finds this by argument lookup and prints each parameter as its label.
void PrintTo(const NamespaceCase &c, std::ostream *os) { *os << c.label; }

class ModernBuildingNamespaces : public ::testing::TestWithParam<NamespaceCase> {};

// Appends with an explicit URI, checks the markup written, then checks a reread of the whole
// document agrees.
TEST_P(ModernBuildingNamespaces, DeclaresWhatTheNameNeeds) {
  const NamespaceCase &c = GetParam();
  const Document document = Document::parse("<r xmlns:a='urn:a'/>");
  const Element added = document.root().append_element(c.name, c.uri);
  EXPECT_EQ(added.namespace_uri(), c.uri);
  EXPECT_EQ(document.root().xml(), c.xml);
  // Read back, the file says the same.
  const Document reread = Document::parse(document.to_string());
  EXPECT_EQ(reread.root().first_element_child()->namespace_uri(), c.uri);
}

// An existing prefix bound to the URI is reused even for an unprefixed name. A new URI without a
// prefix gets a default declaration on the element. A given prefix that is new or bound elsewhere
// is declared on the element, and an empty URI means no namespace.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModernBuildingNamespaces,
    ::testing::Values(
        NamespaceCase{"prefix in scope", "a:e", "urn:a", "<r xmlns:a=\"urn:a\"><a:e/></r>"},
        NamespaceCase{"prefix found for the URI", "e", "urn:a", "<r xmlns:a=\"urn:a\"><a:e/></r>"},
        NamespaceCase{"new default", "e", "urn:n", "<r xmlns:a=\"urn:a\"><e xmlns=\"urn:n\"/></r>"},
        NamespaceCase{"prefix given, new", "b:e", "urn:b",
                      "<r xmlns:a=\"urn:a\"><b:e xmlns:b=\"urn:b\"/></r>"},
        NamespaceCase{"prefix rebound", "a:e", "urn:other",
                      "<r xmlns:a=\"urn:a\"><a:e xmlns:a=\"urn:other\"/></r>"},
        NamespaceCase{"no namespace", "e", "", "<r xmlns:a=\"urn:a\"><e/></r>"}));

// urn:d is only the element default, so an unprefixed attribute in it gets a new prefix, ns1.
// Setting k in urn:x again replaces 1 with 4 in its first place, ahead of ns1:k and y:k.
TEST(ModernBuilding, AttributesInANamespaceGetAPrefix) {
  const Document document = Document::parse("<r xmlns='urn:d' xmlns:x='urn:x'/>");
  const Element r = document.root();
  ASSERT_TRUE(r.set_attribute("k", "1", "urn:x"));      // the prefix in scope
  ASSERT_TRUE(r.set_attribute("k", "2", "urn:d"));      // the default is none for attributes
  ASSERT_TRUE(r.set_attribute("y:k", "3", "urn:y"));    // prefix given
  ASSERT_TRUE(r.set_attribute("k", "4", "urn:x"));      // the same attribute again
  EXPECT_EQ(r.xml(),
            "<r xmlns=\"urn:d\" xmlns:x=\"urn:x\" xmlns:ns1=\"urn:d\" xmlns:y=\"urn:y\" "
            "x:k=\"4\" ns1:k=\"2\" y:k=\"3\"/>");
}

// An unprefixed root gets a default declaration and a prefixed one a prefix declaration. A prefix
// with an empty URI throws, as does an invalid name.
TEST(ModernBuilding, DocumentsAreCreatedInANamespace) {
  const Document plain = Document::create("feed", "urn:atom");
  EXPECT_EQ(plain.root().xml(), "<feed xmlns=\"urn:atom\"/>");
  EXPECT_EQ(plain.root().append_element("entry").namespace_uri(), "urn:atom");
  const Document prefixed = Document::create(u"a:feed", u"urn:atom");
  EXPECT_EQ(prefixed.root().xml(), "<a:feed xmlns:a=\"urn:atom\"/>");
  EXPECT_THROW(Document::create("a:feed", ""), UsageError);
  EXPECT_THROW(Document::create("1feed", "urn:atom"), UsageError);
}

TEST(ModernBuilding, DeclaringTheDefaultNamespacePutsUnprefixedElementsInIt) {
  const Document document = Document::parse("<r><a><b xmlns='urn:own'><c/></b></a></r>");
  const Element r = document.root();
  // r and a, having no declaration of their own, move into urn:d. b keeps its own default, which c
  // inherits.
  r.declare_namespace("", "urn:d");
  r.declare_namespace("p", "urn:p");
  EXPECT_EQ(r.namespace_uri(), "urn:d");
  EXPECT_EQ(r.first_element_child()->namespace_uri(), "urn:d");
  EXPECT_EQ(r.append_element("p:x").namespace_uri(), "urn:p");
  // The reread shows that the markup written still binds c to b's urn:own rather than to the new
  // default.
  const Document reread = Document::parse(document.to_string());
  const auto c = reread.root().find("a/b/c");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->namespace_uri(), "urn:own");
}

// Renaming without a URI keeps the namespace: the unprefixed "renamed" keeps p, and "p:again"
// stays in urn:p. With an empty URI the element leaves every namespace.
TEST(ModernBuilding, RenamesKeepOrChangeTheNamespace) {
  const Document document = Document::parse("<r xmlns:p='urn:p'><p:a><b/></p:a></r>");
  const Element a = *document.root().first_element_child();
  a.rename("renamed");
  EXPECT_EQ(a.qualified_name(), "p:renamed");
  a.rename("p:again");
  EXPECT_EQ(a.namespace_uri(), "urn:p");
  a.rename("q", "urn:q");  // it has children: a chosen prefix, not a default
  EXPECT_EQ(a.xml(), "<ns1:q xmlns:ns1=\"urn:q\"><b/></ns1:q>");
  a.rename("plain", "");
  EXPECT_EQ(a.namespace_uri(), "");
  EXPECT_EQ(a.qualified_name(), "plain");
}

// A copy into another document keeps each node's own namespace: p:item stays in urn:p, and sub
// stays in the source's urn:s although the target's default is urn:t. The attribute keeps its
// value from the time of copying.
TEST(ModernBuilding, CopiesComeFromThisOrAnotherDocument) {
  const Document source = Document::parse(
      "<s xmlns='urn:s' xmlns:p='urn:p'><p:item k='1'>text<sub/></p:item></s>");
  const Element item = *source.root().first_element_child();
  const Document target = Document::parse("<t xmlns='urn:t'><x/></t>");
  const Node copy = target.root().append_copy(item);
  EXPECT_NE(copy, item);
  item.set_attribute("k", "changed");  // the copy is deep and independent
  const Document reread = Document::parse(target.to_string());
  const Element copied = *reread.root().last_element_child();
  EXPECT_EQ(copied.namespace_uri(), "urn:p");
  EXPECT_EQ(copied.attribute("k"), "1");
  EXPECT_EQ(copied.first_element_child()->namespace_uri(), "urn:s");
  EXPECT_EQ(copied.text(), "text");

  // Copies the copied item's first child, the text "text", before x, so it becomes the root's
  // first child.
  target.root().first_element_child()->insert_copy_before(*copy.as_element()->first_child());
  EXPECT_EQ(target.root().first_child()->value(), "text");
  // The document type node from the prolog cannot be copied into an element.
  const Document withType = Document::parse("<!DOCTYPE s><s/>");
  EXPECT_THROW(target.root().append_copy(withType.prolog().front()), UsageError);
}

// Copied elements in no namespace must stay in none under the target's default urn:t, as the
// reread confirms.
TEST(ModernBuilding, NoNamespaceStaysNoneWhereADefaultIsInScope) {
  const Document source = Document::parse("<plain><inner/></plain>");
  const Document target = Document::parse("<t xmlns='urn:t'/>");
  target.root().append_copy(source.root());
  const Document reread = Document::parse(target.to_string());
  EXPECT_EQ(reread.root().first_element_child()->namespace_uri(), "");
  EXPECT_EQ(reread.root().first_element_child()->first_element_child()->namespace_uri(), "");
}

// The entity e is declared only in the source's DTD, so copying a reference to it throws and
// leaves the target untouched.
TEST(ModernBuilding, AReferenceToAnUndeclaredEntityIsNotCopied) {
  const Document source = Document::parse("<!DOCTYPE s [<!ENTITY e 'x'>]><s><a>&e;</a></s>");
  const Document target = Document::parse("<t/>");
  EXPECT_THROW(target.root().append_copy(*source.root().first_element_child()), UsageError);
  EXPECT_EQ(target.root().xml(), "<t/>");
}

TEST(ModernBuilding, MovesWithinTheDocument) {
  const Document document = Document::parse("<r><a><b/></a><c/></r>");
  const Element r = document.root();
  const Element a = *r.first_element_child();
  const Element b = *a.first_element_child();
  const Element c = *r.last_element_child();
  // Moves b after c and returns b: r(a(b), c) becomes r(a, c, b). prepend_move then puts c into a,
  // giving r(a(c), b).
  EXPECT_EQ(c.insert_move_after(b), b);
  a.prepend_move(c);
  EXPECT_EQ(r.xml(), "<r><a><c/></a><b/></r>");
  EXPECT_EQ(b.parent(), r);
  // Every refused move below throws and leaves the tree as traced above.
  EXPECT_THROW(c.append_move(a), UsageError);  // into its own descendant
  EXPECT_THROW(a.append_move(a), UsageError);
  EXPECT_THROW(a.append_move(r), UsageError);  // the root
  const Document other = Document::parse("<o/>");
  EXPECT_THROW(other.root().append_move(a), UsageError);
  EXPECT_EQ(r.xml(), "<r><a><c/></a><b/></r>");
}

// Short values are kept inside their text node, longer ones beside it: both
// survive every later change, copy, move and removal alike.
TEST(ModernBuilding, ValuesOfAnyLengthSurviveLaterChanges) {
  // Lengths 0, 1, 15 and 16 bytes, and 15 bytes held in 8 characters.
  const std::string values[] = {"", "1", std::string(15, 'v'), std::string(16, 'v'),
                                "üüüüüüüa"};
  for (const std::string &value : values) {
    SCOPED_TRACE("value of " + std::to_string(value.size()) + " bytes");
    const Document document = Document::parse("<?xml version='1.0' encoding='UTF-8'?><r/>");
    const Element r = document.root();
    const Element e = r.append_element("e");
    ASSERT_TRUE(e.set_attribute("k", value));
    ASSERT_TRUE(e.set_attribute("gone", value));
    const Node text = e.append_text(value);
    EXPECT_EQ(e.attribute("k"), value);
    EXPECT_EQ(text.value(), value);

    const Document other = Document::parse("<?xml version='1.0' encoding='UTF-8'?><o/>");
    // Taken before the changes below, so it must keep the values as they were.
    const Element copied = *other.root().append_copy(e).as_element();
    ASSERT_TRUE(e.set_attribute("k", value + "x"));
    ASSERT_TRUE(e.remove_attribute("gone"));
    // Moves the text node to the front of r, and the next line gives e a new text of the same
    // value.
    r.prepend_move(text);
    e.append_text(value);
    EXPECT_EQ(copied.xml(), "<e k=\"" + value + "\" gone=\"" + value + "\">" + value + "</e>");
    // r shows the moved text first, then e with the changed k, without gone, and with the new
    // text.
    EXPECT_EQ(r.xml(), "<r>" + value + "<e k=\"" + value + "x\">" + value + "</e></r>");

    // set_text replaces e's content. Removing the moved text and reparsing the output confirms
    // that what remains is written correctly.
    ASSERT_TRUE(e.set_text(value + "y"));
    text.remove();
    EXPECT_EQ(Document::parse(document.to_string(false)).root().xml(),
              "<r><e k=\"" + value + "x\">" + value + "y</e></r>");
  }
}

// Adding by path returns the new element. A path that finds no parent gives an empty optional.
TEST(ModernBuilding, AddElementAnswersTheNewElement) {
  Document document = Document::parse("<r><g/></r>");
  const std::optional<Element> added = document.add_element("r/g", "child");
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(added->name(), "child");
  EXPECT_EQ(added->parent()->name(), "g");
  EXPECT_FALSE(document.add_element("r/missing", "child").has_value());
}

}  // namespace
