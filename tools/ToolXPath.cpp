#include "ToolXPath.h"

#include <libxml/xmlerror.h>
#include <libxml/xpathInternals.h>

#include "ExitStatus.h"
#include "NodeXml.h"

namespace ornxml::tool {

namespace {

const xmlChar *Xml(const std::string &text) { return reinterpret_cast<const xmlChar *>(text.c_str()); }

}  // namespace

ToolXPath::ToolXPath(xmlDocPtr pTree, const ornxml::Namespaces &bindings)
    : m_Context(xmlXPathNewContext(pTree), xmlXPathFreeContext) {
  for (const auto &[prefix, uri] : bindings) xmlXPathRegisterNs(m_Context.get(), Xml(prefix), Xml(uri));
  // A predicate tested on every node makes and drops a few objects each
  // time: kept for reuse, they cost no allocation.
  xmlXPathContextSetCache(m_Context.get(), 1, 100, 0);
}

XPathObject ToolXPath::Evaluate(const std::string &expression, xmlNodePtr pContext) {
  xmlResetLastError();
  m_Context->node = pContext;
  XPathObject result(xmlXPathEvalExpression(Xml(expression), m_Context.get()), xmlXPathFreeObject);
  if (!result) {
    const xmlError *pError = xmlGetLastError();
    std::string reason = pError != nullptr && pError->message != nullptr ? pError->message : "Invalid expression";
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    throw CommandFailure{EXIT_CANNOT_RUN, expression + ": " + reason};
  }
  return result;
}

std::string NodeAsXml(xmlNodePtr pNode) {
  if (pNode->type != XML_ELEMENT_NODE) return ornxml::detail::NodeXml(pNode->doc, pNode);
  // A copy standing alone declares on itself every prefix it uses that its
  // ancestors declared.
  const xmlNodePtr pCopy = xmlDocCopyNode(pNode, pNode->doc, 1);
  const std::string xml = ornxml::detail::NodeXml(pNode->doc, pCopy);
  xmlFreeNode(pCopy);
  return xml;
}

}  // namespace ornxml::tool
