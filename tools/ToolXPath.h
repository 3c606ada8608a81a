// XPath 1.0 over the tree of the document a command opened, with the
// command's prefix bindings, for the commands that need libxml2's nodes
// themselves (select, edit).
#pragma once

#include <libxml/xpath.h>

#include <memory>
#include <string>

#include "ornxml.hpp"

namespace ornxml::tool {

// libxml2's result of one evaluation, freed with it.
using XPathObject = std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)>;

class ToolXPath {
 public:
  // Expressions over pTree with the bindings; the tree stays its owner's.
  ToolXPath(xmlDocPtr pTree, const ornxml::Namespaces &bindings);

  // Evaluates the expression with pContext as its context node (null: the
  // document). Throws CommandFailure (could not run) with libxml2's reason,
  // as "EXPRESSION: reason", for an expression it rejects.
  XPathObject Evaluate(const std::string &expression, xmlNodePtr pContext = nullptr);

 private:
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> m_Context;
};

// A node as XML text in UTF-8: an element with its descendants, declaring
// every prefix it uses (so that the text parses on its own); an attribute as
// name="value"; a text node escaped; the document node as the whole document.
std::string NodeAsXml(xmlNodePtr pNode);

}  // namespace ornxml::tool
