// Reads a configuration file with the modern layer: addressed reads, an
// XPath query, validation against its DTD, a change written to memory, and
// what a failure says.
//   config_reader config.xml config.dtd
#include <ornxml.hpp>

#include <iostream>

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: config_reader CONFIG.xml CONFIG.dtd\n";
    return 2;
  }
  try {
    ornxml::Document config = ornxml::Document::open(argv[1]);
    config.validate_dtd(argv[2]);

    std::cout << "root: " << config.root_name() << "\n";
    std::cout << "version: " << config.attribute("Config", "version").value_or("none") << "\n";
    // A slash path names the first element of each name; an indexed XPath
    // path names any one of them.
    std::cout << "first item: " << config.text("Config/Item").value_or("") << "\n";
    std::cout << "port: " << config.text(ornxml::at("/Config/Group/Item", 2)).value_or("") << "\n";
    std::cout << "missing: " << config.text("Config/Nothing").value_or("(not there)") << "\n";

    for (const ornxml::Element &item : config.select("//Item"))
      std::cout << "  " << item.attribute("name").value_or("?") << " = " << item.text() << "\n";

    config.set_attribute("Config/Group", "id", "lan");
    std::cout << config.to_string(false);

    ornxml::Document::open(std::string(argv[1]) + ".missing");
  } catch (const ornxml::Error &error) {
    std::cout << "error: " << error.what() << "\n";
  }
  try {
    ornxml::Document::parse("<Config>\n  <Item>\n</Config>\n");
  } catch (const ornxml::ParseError &error) {
    std::cout << "line " << error.line() << ", column " << error.column() << ": "
              << error.message() << "\n";
  }
  return 0;
}
