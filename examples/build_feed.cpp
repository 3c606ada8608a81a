// Builds an Atom feed from scratch with the node API: a root in a namespace,
// a second namespace declared on it, entries with text, attributes and
// namespaced children, a comment before the root, a copy, a move and a
// removal; then walks every node and prints the document.
//   build_feed
#include <ornxml.hpp>

#include <iostream>

namespace {

const char kAtom[] = "http://www.w3.org/2005/Atom";
const char kMedia[] = "http://search.yahoo.com/mrss/";

// One entry: its title as literal text, a link, and a thumbnail in the
// media namespace (the prefix "media" is declared on the root).
ornxml::Element AddEntry(const ornxml::Element &feed, const char *title, const char *url) {
  const ornxml::Element entry = feed.append_element("entry");  // the default: Atom
  entry.append_element("title").append_text(title);
  entry.append_element("link").set_attribute("href", url);
  entry.append_element("media:thumbnail").set_attribute("url", std::string(url) + ".png");
  return entry;
}

// Prints every node below parent, indented by depth, with its kind.
void Walk(const ornxml::Node &parent, int depth) {
  for (const ornxml::Node &node : parent.child_nodes()) {
    std::cout << std::string(2 * depth, ' ');
    switch (node.kind()) {
      case ornxml::NodeKind::Element:
        std::cout << "element " << node.qualified_name() << " {" << node.namespace_uri() << "}\n";
        Walk(node, depth + 1);
        break;
      case ornxml::NodeKind::Text:
        std::cout << "text \"" << node.value() << "\"\n";
        break;
      default:
        std::cout << "other \"" << node.value() << "\"\n";
        break;
    }
  }
}

}  // namespace

int main() {
  try {
    const ornxml::Document document = ornxml::Document::create("feed", kAtom);
    const ornxml::Element feed = document.root();
    feed.declare_namespace("media", kMedia);
    feed.insert_comment_before(" built by build_feed ");
    feed.append_element("title").append_text("Fish & Chips <daily>");  // stored literally
    feed.set_attribute("xml:lang", "en");

    const ornxml::Element first = AddEntry(feed, "Grüße aus Zürich", "https://example.org/1");
    const ornxml::Element second = AddEntry(feed, "Second", "https://example.org/2");
    feed.append_copy(first).as_element()->first_element_child()->append_text(" (copy)");
    feed.first_element_child()->insert_move_after(second);  // right after the feed's title
    first.append_element("rights", "urn:example:rights").append_cdata("<c> 2026");
    second.last_element_child()->remove();  // its thumbnail

    Walk(feed, 0);
    std::cout << document.to_string();
  } catch (const ornxml::Error &error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
}
