// Walks a feed of any size with the pull reader, in constant memory: each
// entry is expanded into a small document of its own, queried with a
// compiled XPath expression, and skipped; everything else streams past.
//   pull_reader FEED.xml
#include <ornxml.hpp>

#include <iostream>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::cerr << "usage: pull_reader FEED.xml\n";
    return 2;
  }
  const std::string atom = "http://www.w3.org/2005/Atom";
  try {
    // Compiled once, evaluated on every entry's document.
    const ornxml::XPath title("string(/a:entry/a:title)", {{"a", atom}});
    ornxml::ReadOptions options;
    options.keep_blanks = false;
    ornxml::Reader reader(argv[1], options);
    int entries = 0;
    int elements = 0;
    bool more = reader.read();
    while (more) {
      if (reader.kind() != ornxml::Reader::Kind::Element) {
        more = reader.read();
        continue;
      }
      ++elements;
      if (reader.local_name() != "entry" || reader.namespace_uri() != atom) {
        more = reader.read();
        continue;
      }
      const std::string language = reader.attribute("xml:lang").value_or("(feed's)");
      const ornxml::Document entry = reader.expand();  // this entry only
      std::cout << "entry " << ++entries << ": " << title.evaluate(entry).string() << " ["
                << language << "]\n";
      more = reader.skip();  // past the entry's end tag
    }
    std::cout << entries << " entries among " << elements << " elements walked\n";
  } catch (const ornxml::Error &error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
