// ornxml::Node: the kinds, names and values of every node of the tree, the
// navigation among them, and handles that outlive their document or node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrnXml.h"
#include "ornxml.hpp"

namespace {

using ornxml::Document;
using ornxml::Element;
using ornxml::Node;
using ornxml::NodeKind;

// Holds every node kind the tree shows. Before the root come an internal entity e, a comment and a
// PI. Inside the root are text, a prefixed element, CDATA, a comment, a PI, an entity reference
// and an empty element. After the root is a comment.
const std::string kMixed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE r [<!ENTITY e \"entity text\">]>\n"
    "<!-- before -->\n"
    "<?app setup?>\n"
    "<r xmlns:m=\"urn:m\">x<m:a k=\"1\">Grüß</m:a><![CDATA[<raw> & ]]><!--ç--><?pi data?>"
    "&e;<b/>y</r>\n"
    "<!-- after -->\n";

// Each child of the root as kind, name and value, in document order.
struct Seen {
  NodeKind kind;
  std::string name;
  std::string value;
  // Field-wise equality, which lets EXPECT_EQ compare whole vectors of Seen.
  bool operator==(const Seen &other) const {
    return kind == other.kind && name == other.name && value == other.value;
  }
};

// Reads kind(), name() and value() of each direct child of parent, in order. A parent with no
// children gives an empty vector.
std::vector<Seen> SeenChildren(const Node &parent) {
  std::vector<Seen> seen;
  for (const Node &child : parent.child_nodes())
    seen.push_back(Seen{child.kind(), child.name(), child.value()});
  return seen;
}

TEST(ModernNode, EveryChildHasItsKindNameAndValue) {
  const Document document = Document::parse(kMixed);
  // &e; stays an EntityReference named e with an empty value, because no substitution was asked
  // for. Elements have empty values, while texts, CDATA and comments have empty names.
  const std::vector<Seen> expected = {
      {NodeKind::Text, "", "x"},
      {NodeKind::Element, "a", ""},
      {NodeKind::CData, "", "<raw> & "},
      {NodeKind::Comment, "", "ç"},
      {NodeKind::ProcessingInstruction, "pi", "data"},
      {NodeKind::EntityReference, "e", ""},
      {NodeKind::Element, "b", ""},
      {NodeKind::Text, "", "y"},
  };
  EXPECT_EQ(SeenChildren(document.root()), expected);
}

TEST(ModernNode, NamesValuesAndTextsComeInEveryTextType) {
  const Document document = Document::parse(kMixed);
  const Element a = *document.root().first_element_child();
  // qualified_name keeps the prefix m, name gives only the local part, and namespace_uri resolves
  // m through the xmlns:m on the root.
  EXPECT_EQ(a.qualified_name(), "m:a");
  EXPECT_EQ(a.namespace_uri<std::string_view>(), "urn:m");
  EXPECT_EQ(a.name<std::u16string>(), u"a");
  const Node text = *a.first_child();
  // The same text is read as a UTF-8 view, a UTF-16 string, text() and xml(). No character in it
  // needs escaping, so xml() matches the value.
  EXPECT_EQ(text.value<std::string_view>(), "Grüß");
  EXPECT_EQ(text.value<std::u16string>(), u"Grüß");
  EXPECT_EQ(text.text(), "Grüß");
  EXPECT_EQ(text.xml(), "Grüß");
  EXPECT_TRUE(text.name<std::string_view>().empty());
  // as_element is empty on a text, and on an element it holds that same element.
  EXPECT_FALSE(text.as_element().has_value());
  EXPECT_EQ(a.as_element(), a);
}

TEST(ModernNode, NavigatesAmongParentsChildrenAndSiblings) {
  const Document document = Document::parse("<r><a/>t<b><c/></b><!--z--></r>");
  const Element r = document.root();
  const Element a = *r.first_element_child();
  const Element b = *r.last_element_child();
  EXPECT_EQ(a.name(), "a");
  EXPECT_EQ(b.name(), "b");
  // first_child returns an optional, and it compares equal to the element handle a.
  EXPECT_EQ(r.first_child(), a);
  EXPECT_EQ(r.last_child()->kind(), NodeKind::Comment);
  // The text "t" lies between a and b, so next_sibling stops at the text while
  // next_element_sibling skips on to b.
  EXPECT_EQ(a.next_sibling()->value(), "t");
  EXPECT_EQ(a.next_element_sibling(), b);
  EXPECT_EQ(b.previous_element_sibling(), a);
  EXPECT_EQ(b.previous_sibling()->previous_sibling(), a);
  EXPECT_FALSE(a.previous_sibling().has_value());
  EXPECT_FALSE(r.last_child()->next_sibling().has_value());
  EXPECT_EQ(b.first_child()->parent(), b);
  EXPECT_EQ(b.parent(), r);
  EXPECT_FALSE(r.parent().has_value());
  EXPECT_FALSE(a.first_child().has_value());
  EXPECT_FALSE(a.next_sibling()->first_child().has_value());  // a text has no children

  std::vector<std::string> names;
  for (const Element &child : r.child_elements()) names.push_back(child.name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(a.child_nodes().empty());
  // child_nodes counts a, "t", b and the comment, 4 in all, whereas child_elements gave only a and
  // b.
  EXPECT_EQ(std::distance(r.child_nodes().begin(), r.child_nodes().end()), 4);
}

// Walks the descendants of top, recording elements by name and other nodes by value. top itself is
// not recorded.
std::vector<std::string> Descendants(const Node &top) {
  std::vector<std::string> seen;
  for (const Node &node : top.descendants())
    seen.push_back(node.is_element() ? node.name() : node.value());
  return seen;
}

TEST(ModernNode, DescendantsComeInDocumentOrder) {
  const Document document = Document::parse("<r><a>t<b><c/></b></a><!--x--><d/></r>");
  const Element r = document.root();
  // The order is pre-order: a, its text t, b, the c inside b, then the comment x and d.
  EXPECT_EQ(Descendants(r), (std::vector<std::string>{"a", "t", "b", "c", "x", "d"}));
  const Element a = *r.first_element_child();
  EXPECT_EQ(Descendants(a), (std::vector<std::string>{"t", "b", "c"}));
  EXPECT_TRUE(Descendants(*r.last_element_child()).empty());
  EXPECT_TRUE(Descendants(*a.first_child()).empty());  // a text has none
}

TEST(ModernNode, TheDocumentHasItsPrologAndTheRootsSiblings) {
  const Document document = Document::parse(kMixed);
  std::vector<Seen> prolog;
  // prolog() gives the document-level nodes before the root, and the XML declaration is not one of
  // them.
  for (const Node &node : document.prolog())
    prolog.push_back(Seen{node.kind(), node.name(), node.value()});
  const std::vector<Seen> expected = {{NodeKind::DocumentType, "r", ""},
                                      {NodeKind::Comment, "", " before "},
                                      {NodeKind::ProcessingInstruction, "app", "setup"}};
  EXPECT_EQ(prolog, expected);
  const Element root = document.root();
  // The root's siblings are document-level nodes: the PI "setup" before it and the comment " after
  // " after it.
  EXPECT_EQ(root.previous_sibling()->value(), "setup");
  EXPECT_EQ(root.next_sibling()->value(), " after ");
  EXPECT_FALSE(document.prolog().back().parent().has_value());
  EXPECT_FALSE(document.prolog().front().first_child().has_value());  // no declarations
}

// A handle whose document ended throws instead of reading freed memory.
TEST(ModernNodeLifetime, HandlesOfAnEndedDocumentThrowUsageError) {
  // The handles and the range are held in optionals so that they outlive the block in which the
  // Document exists.
  std::optional<Element> element;
  std::optional<Node> text;
  std::optional<ornxml::NodeRange<Node>> range;
  {
    const Document document = Document::parse("<r><a>t</a></r>");
    element = document.root().first_element_child();
    text = element->first_child();
    range = document.root().child_nodes();
  }
  // Reading, navigating, editing, querying and iterating all throw UsageError once the document
  // has ended.
  EXPECT_THROW(element->name(), ornxml::UsageError);
  EXPECT_THROW(text->value<std::string_view>(), ornxml::UsageError);
  EXPECT_THROW(text->kind(), ornxml::UsageError);
  EXPECT_THROW(element->next_sibling(), ornxml::UsageError);
  EXPECT_THROW(element->attributes(), ornxml::UsageError);
  EXPECT_THROW(element->append_element("x"), ornxml::UsageError);
  EXPECT_THROW(element->set_attribute("k", "v"), ornxml::UsageError);
  EXPECT_THROW(element->query("*"), ornxml::UsageError);
  // Either begin() or the dereference of its first_child must throw. The void cast discards the
  // value.
  EXPECT_THROW((void)*range->begin()->first_child(), ornxml::UsageError);
  EXPECT_THROW(element->descendants(), ornxml::UsageError);
}

TEST(ModernNodeLifetime, AHandleFollowsAMoveAndEndsWithAssignmentOrClassicClose) {
  Document first = Document::parse("<r><a/></r>");
  const Element a = *first.root().first_element_child();
  // Move-construction hands the same tree to moved, so the handle a keeps reading it.
  Document moved = std::move(first);
  EXPECT_EQ(a.name(), "a");  // the tree moved with the Document
  // A new document that may reuse the ended document's state does not
  // revive its handles.
  moved = Document::parse("<s><b/></s>");
  EXPECT_THROW(a.name(), ornxml::UsageError);
  const Element b = *moved.root().first_element_child();
  // Closing the object that classic() returns also ends the tree, so b throws afterwards.
  moved.classic().Close();
  EXPECT_THROW(b.name(), ornxml::UsageError);
}

// Handles of a removed node see a detached node until the document ends.
TEST(ModernNodeLifetime, HandlesOfRemovedNodesStayUsable) {
  Document document = Document::parse("<r xmlns:p='urn:p'><p:a k='v'><c>t</c></p:a><b>old</b></r>");
  const Element a = *document.root().first_element_child();
  const Element c = *a.first_element_child();
  // remove detaches a together with its subtree c. a keeps its namespace, while xmlns:p stays on
  // r.
  a.remove();
  EXPECT_FALSE(a.parent().has_value());
  EXPECT_FALSE(a.next_sibling().has_value());
  EXPECT_EQ(c.text(), "t");
  EXPECT_EQ(a.namespace_uri(), "urn:p");
  EXPECT_EQ(document.root().xml(), "<r xmlns:p=\"urn:p\"><b>old</b></r>");
  a.remove();  // nothing more to do
  // A detached node has no parent, so there is nowhere to insert a sibling text.
  EXPECT_THROW(a.insert_text_after("x"), ornxml::UsageError);

  const Element b = *document.root().first_element_child();
  const Node old = *b.first_child();
  // set_text replaces b's children. The handle of the old text stays readable and reports no
  // parent.
  ASSERT_TRUE(b.set_text("new"));
  EXPECT_EQ(old.value(), "old");
  EXPECT_FALSE(old.parent().has_value());

  // append_move puts a back under the root. Reparsing the saved text checks that the prefix p and
  // its namespace survive the round trip.
  document.root().append_move(a);  // back into the tree
  const Document reread = Document::parse(document.to_string(false));
  const Element back = *reread.root().last_element_child();
  EXPECT_EQ(back.qualified_name(), "p:a");
  EXPECT_EQ(back.namespace_uri(), "urn:p");
  EXPECT_EQ(back.text(), "t");
  // Assigning an empty Document ends the tree, and with it the handle of c, which had stayed
  // readable while detached.
  document = Document();
  EXPECT_THROW(c.text(), ornxml::UsageError);
}

TEST(ModernNodeLifetime, TheRootCannotBeRemoved) {
  const Document document = Document::parse("<r/>");
  // After the refused remove, the root is still in place and readable.
  EXPECT_THROW(document.root().remove(), ornxml::UsageError);
  EXPECT_EQ(document.root().name(), "r");
}

}  // namespace
