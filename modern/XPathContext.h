// The XPath evaluation context the layer's queries share: a document and
// the caller's prefix bindings.
#pragma once

#include <string>

#include "XmlHolders.h"
#include "ornxml_element.hpp"

namespace ornxml::detail {

// A context over pTree (NULL: bound to a document later) with every binding
// of namespaces registered. Throws XPathError, naming expression, when one
// cannot be.
XmlXPathContextHolder NewXPathContext(xmlDocPtr pTree, const Namespaces &namespaces,
                                      const std::string &expression);

// libxml2's reason for the failure of expression, from the messages
// captured during it (or fallback when there are none).
std::string XPathFailure(const std::vector<Diagnostic> &errors, const char *fallback);

}  // namespace ornxml::detail
