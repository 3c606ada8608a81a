#include "ElementAddress.h"

#include <libxml/tree.h>

namespace ornxml::tool {

namespace {

[[noreturn]] void ThrowNoElement(const CommandArguments &args) {
  throw CommandFailure{EXIT_NEGATIVE, "no element at " + Where(args)};
}

// The XPath the library evaluates for a location path and an element index:
// the index as a predicate behind the path, or in place of XPATH_INDEX.
std::string IndexedExpression(const std::string &path, uint32_t index) {
  const std::string number = std::to_string(static_cast<int>(index));
  const std::string rooted = path.rfind('/', 0) == 0 ? path : "/" + path;
  if (rooted.find("XPATH_INDEX") == std::string::npos) return rooted + "[" + number + "]";
  return index == 1 ? Renamed(Renamed(rooted, "[XPATH_INDEX]", ""), "XPATH_INDEX", number)
                    : Renamed(rooted, "XPATH_INDEX", number);
}

// The element's position path, "/*[2]/*[1]" for the first element of the
// second element below the root, which the library's XPath lookup finds
// with no prefix bindings.
std::string PositionPath(const ornxml::Element &element) {
  const std::optional<ornxml::Element> parent = element.parent();
  if (!parent) return "/*";
  const std::vector<ornxml::Element> siblings = parent->children();
  size_t position = 1;
  while (siblings[position - 1] != element) ++position;
  return PositionPath(*parent) + "/*[" + std::to_string(position) + "]";
}

ClassicAddress PositionAddress(const ornxml::Element &element) {
  return {Wide(PositionPath(element)), 1};
}

// True when the slash path's step names the element: its qualified name when
// the step has a prefix, otherwise its local name, case ignored either way.
bool StepNames(const std::string &step, const ornxml::Element &element) {
  const std::string name = step.find(':') != std::string::npos ? element.qualified_name() : element.name();
  return Wide(name).CompareNoCase(Wide(step)) == 0;
}

// The element a slash path names, walked by the tool itself: the root, then
// at every step the first child element the step names.
std::optional<ornxml::Element> WalkSlashPath(const ToolDocument &document, const std::string &path) {
  std::vector<std::string> steps;
  for (size_t start = 0, slash; start <= path.size(); start = slash + 1) {
    slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    steps.push_back(path.substr(start, slash - start));
  }
  std::optional<ornxml::Element> element = document.Modern().root();
  if (!StepNames(steps.front(), *element)) return std::nullopt;
  for (size_t i = 1; i < steps.size() && element; ++i) {
    std::optional<ornxml::Element> next;
    for (const ornxml::Element &child : element->children())
      if (StepNames(steps[i], child)) {
        next = child;
        break;
      }
    element = next;
  }
  return element;
}

}  // namespace

std::string Where(const CommandArguments &args) {
  return args.index ? args.strPath + " (index " + std::to_string(*args.index) + ")" : args.strPath;
}

ornxml::Namespaces Bindings(const ToolDocument &document, const std::vector<std::string> &namespaces) {
  ornxml::Namespaces bindings;
  const xmlNodePtr pRoot = xmlDocGetRootElement(document.Modern().libxml2_tree());
  for (xmlNsPtr pNs = pRoot != nullptr ? pRoot->nsDef : nullptr; pNs != nullptr; pNs = pNs->next) {
    const std::string uri = reinterpret_cast<const char *>(pNs->href);
    bindings[pNs->prefix != nullptr ? reinterpret_cast<const char *>(pNs->prefix) : "_"] = uri;
  }
  for (const std::string &binding : namespaces) {
    const size_t equals = binding.find('=');
    if (equals == std::string::npos)
      throw CommandFailure{EXIT_CANNOT_RUN, "-N " + binding + ": give PREFIX=URI"};
    bindings[binding.substr(0, equals)] = binding.substr(equals + 1);
  }
  return bindings;
}

ClassicAddress ResolveAddress(const ToolDocument &document, const CommandArguments &args) {
  if (args.index) {
    std::vector<ornxml::Element> elements;
    try {
      elements = document.Modern().select(IndexedExpression(args.strPath, *args.index),
                                          Bindings(document, args.namespaces));
    } catch (const ornxml::XPathError &error) {
      // Named as given, without the index the lookup added.
      const std::string reason = std::string(error.what()).substr(error.expression().size());
      throw CommandFailure{EXIT_CANNOT_RUN, args.strPath + reason};
    }
    if (elements.empty()) ThrowNoElement(args);
    return PositionAddress(elements.front());
  }
  const bool bPrefixed = args.strPath.find(':') != std::string::npos;
  if (bPrefixed || args.strPath.find('/') == std::string::npos) {
    // The library would take any one word for the root, and no prefixed step.
    const std::optional<ornxml::Element> element = WalkSlashPath(document, args.strPath);
    if (!element) ThrowNoElement(args);
    if (bPrefixed) return PositionAddress(*element);
  }
  return {Wide(args.strPath), std::nullopt};
}

ornxml::Element ElementAt(const ToolDocument &document, const CommandArguments &args,
                          const ClassicAddress &address) {
  const std::string path = address.path.ToUtf8();
  const std::optional<ornxml::Element> element = document.Modern().element(
      address.index ? ornxml::at(path, *address.index) : ornxml::Address(path));
  if (!element) ThrowNoElement(args);
  return *element;
}

}  // namespace ornxml::tool
