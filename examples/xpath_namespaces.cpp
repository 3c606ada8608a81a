// Queries a namespaced document with XPath: the root's default namespace
// bound to the prefix "_", another namespace bound by the caller, and results
// as elements, strings and numbers.
//   xpath_namespaces feed.xml
#include <ornxml.hpp>

#include <iostream>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::cerr << "usage: xpath_namespaces FEED.xml\n";
    return 2;
  }
  try {
    const ornxml::Document feed = ornxml::Document::open(argv[1]);
    ornxml::Namespaces ns = feed.root_default_namespace("_");
    ns["m"] = "http://search.yahoo.com/mrss/";

    std::cout << "entries: " << feed.query("count(/_:feed/_:entry)", ns).number() << "\n";
    for (const ornxml::Element &entry : feed.select("/_:feed/_:entry", ns)) {
      const auto title = entry.query("string(_:title)", ns).string();
      const auto image = entry.query("string(m:thumbnail/@url)", ns).string();
      const auto lang = entry.attribute("xml:lang").value_or("inherited");
      std::cout << title << " [" << lang << "] " << image << "\n";
    }
    const ornxml::Element thumbnail = feed.select("//m:thumbnail", ns).front();
    std::cout << thumbnail.qualified_name() << " in " << thumbnail.namespace_uri() << "\n";

    feed.query("/feed/entry[", ns);
  } catch (const ornxml::Error &error) {
    std::cout << "error: " << error.what() << "\n";
  }
  return 0;
}
