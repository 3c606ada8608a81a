// One request for text in the type CASE names: the types the modern layer
// gives compile (CASE 0); any other type stops the build with the layer's
// own message, not at link time.
#include <string>
#include <string_view>

#include "ornxml.hpp"

#define CASE_IS(name) (CASE == CASE_##name)
#define CASE_supported 0
#define CASE_node_text 1
#define CASE_node_name 2
#define CASE_document_attributes 3
#define CASE_element_attribute 4
#define CASE_reader_value 5
#define CASE_xpath_strings 6
#define CASE_handler 7

#if CASE_IS(handler)
struct WideHandler : ornxml::BasicHandler<std::wstring> {};
#endif

void Request(const ornxml::Document &document, ornxml::Reader &reader) {
  const ornxml::Element root = document.root();
#if CASE_IS(supported)
  (void)root.name<std::string_view>();
  (void)root.text<std::u16string>();
  (void)document.attributes<std::u16string>("r");
  (void)root.attribute("a");
  (void)reader.value<std::u16string>();
  (void)document.query("/r").strings<std::string>();
#elif CASE_IS(node_text)
  (void)root.text<std::wstring>();
#elif CASE_IS(node_name)
  (void)root.name<std::wstring_view>();
#elif CASE_IS(document_attributes)
  (void)document.attributes<std::wstring>("r");
#elif CASE_IS(element_attribute)
  (void)root.attribute<std::u32string>("a");
#elif CASE_IS(reader_value)
  (void)reader.value<std::string_view>();
#elif CASE_IS(xpath_strings)
  (void)document.query("/r").strings<std::wstring>();
#elif CASE_IS(handler)
  WideHandler handler;
  (void)handler;
#endif
}
