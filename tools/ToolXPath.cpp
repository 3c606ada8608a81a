#include "ToolXPath.h"

#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xpathInternals.h>

#include "ExitStatus.h"

namespace ornxml::tool {

namespace {

const xmlChar *Xml(const std::string &text) { return reinterpret_cast<const xmlChar *>(text.c_str()); }

using OutputBuffer = std::unique_ptr<xmlOutputBuffer, decltype(&xmlOutputBufferClose)>;

// libxml2's writing of the node; an attribute comes after a blank, as it
// would inside a start tag.
std::string Dumped(xmlDocPtr pTree, xmlNodePtr pNode) {
  const OutputBuffer output(xmlAllocOutputBuffer(nullptr), xmlOutputBufferClose);
  // Naming UTF-8 keeps non-ASCII characters as they are, not as references.
  xmlNodeDumpOutput(output.get(), pTree, pNode, 0, 0, "UTF-8");
  xmlOutputBufferFlush(output.get());
  std::string xml(reinterpret_cast<const char *>(xmlOutputBufferGetContent(output.get())),
                  xmlOutputBufferGetSize(output.get()));
  if ((pNode->type == XML_ATTRIBUTE_NODE || pNode->type == XML_NAMESPACE_DECL) && !xml.empty() &&
      xml.front() == ' ')
    xml.erase(0, 1);
  return xml;
}

}  // namespace

ToolXPath::ToolXPath(xmlDocPtr pTree, const ornxml::Namespaces &bindings)
    : m_Context(xmlXPathNewContext(pTree), xmlXPathFreeContext) {
  for (const auto &[prefix, uri] : bindings) xmlXPathRegisterNs(m_Context.get(), Xml(prefix), Xml(uri));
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
  if (pNode->type != XML_ELEMENT_NODE) return Dumped(pNode->doc, pNode);
  // A copy standing alone declares on itself every prefix it uses that its
  // ancestors declared.
  const xmlNodePtr pCopy = xmlDocCopyNode(pNode, pNode->doc, 1);
  const std::string xml = Dumped(pNode->doc, pCopy);
  xmlFreeNode(pCopy);
  return xml;
}

}  // namespace ornxml::tool
