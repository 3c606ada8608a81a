// Counts the elements of a document by name while streaming it, without
// building a tree: a few lambdas, no handler class, nothing to free.
//   stream_counter FILE.xml
#include <ornxml.hpp>

#include <iostream>
#include <map>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::cerr << "usage: stream_counter FILE.xml\n";
    return 2;
  }
  std::map<std::string, int> counts;
  std::size_t characters = 0;
  ornxml::Callbacks callbacks;
  callbacks.start_element = [&counts](std::string_view name,
                                     const std::vector<ornxml::AttributeView> &) {
    ++counts[std::string(name)];
  };
  callbacks.characters = [&characters](std::string_view text) { characters += text.size(); };
  try {
    ornxml::parse_file(argv[1], callbacks);
  } catch (const ornxml::Error &error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  for (const auto &[name, count] : counts) std::cout << name << ": " << count << "\n";
  std::cout << "bytes of text: " << characters << "\n";
  return 0;
}
