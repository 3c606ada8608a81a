// ornxml::XPath: an expression compiled once, evaluated with one context
// that each evaluation points at its document and node.
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "DocumentObject.h"
#include "ErrorCapture.h"
#include "XPathContext.h"
#include "XmlHolders.h"
#include "ornxml_xpath.hpp"

namespace ornxml {

namespace {

using XmlXPathCompExprHolder =
    std::unique_ptr<xmlXPathCompExpr, XmlDeleter<xmlXPathCompExpr, xmlXPathFreeCompExpr>>;

}  // namespace

// The context is made once and shared by every evaluation, which is why one XPath is used by one
// thread at a time.
struct XPath::State {
  std::string expression;
  XmlXPathContextHolder context;
  XmlXPathCompExprHolder compiled;
};

XPath::XPath(TextView expression, const Namespaces &namespaces)
    : m_state(std::make_unique<State>()) {
  State &s = *m_state;
  s.expression = expression.utf8();
  detail::ErrorCapture capture;
  // The context has no document yet; it carries the prefix bindings for compiling, and each
  // evaluation points it at a document.
  s.context = detail::NewXPathContext(nullptr, namespaces, s.expression);
  s.compiled.reset(xmlXPathCtxtCompile(
      s.context.get(), reinterpret_cast<const xmlChar *>(s.expression.c_str())));
  // A syntax error or an unbound prefix leaves compiled empty, and the captured messages go into
  // the XPathError.
  if (!s.compiled)
    throw XPathError(s.expression, detail::XPathFailure(capture.Errors(), "does not compile"));
}

XPath::XPath(XPath &&other) noexcept = default;
XPath &XPath::operator=(XPath &&other) noexcept = default;
XPath::~XPath() = default;

const std::string &XPath::expression() const {
  // A moved-from XPath has no State, so its accessors throw instead of dereferencing null.
  if (!m_state) throw UsageError("the XPath was moved from");
  return m_state->expression;
}

XPathResult XPath::evaluate(detail::DocumentObject &object, xmlNodePtr pContextNode) const {
  if (!m_state) throw UsageError("the XPath was moved from");
  State &s = *m_state;
  detail::ErrorCapture capture;
  // Only the document, the node and the position change between evaluations.
  s.context->doc = object.Tree();
  s.context->node = pContextNode;
  s.context->contextSize = -1;
  s.context->proximityPosition = -1;
  xmlXPathObjectPtr pResult = xmlXPathCompiledEval(s.compiled.get(), s.context.get());
  // The pointers are cleared before the failure check, so the shared context keeps no pointer into
  // this document even when evaluation fails.
  s.context->doc = nullptr;
  s.context->node = nullptr;
  if (pResult == nullptr)
    throw XPathError(s.expression, detail::XPathFailure(capture.Errors(), "evaluation failed"));
  // The result is tied to object, the document its nodes belong to.
  return XPathResult(&object, pResult);
}

XPathResult XPath::evaluate(const Document &document) const {
  const Element root = document.root();
  // The context node is the document node, not the root element, so a relative path such as
  // "Config" matches the root element itself.
  return evaluate(root.object(), reinterpret_cast<xmlNodePtr>(root.node()->doc));
}

XPathResult XPath::evaluate(const Node &context) const {
  return evaluate(context.object(), context.node());
}

std::vector<Element> XPath::select(const Document &document) const {
  // Only the element nodes of the result are kept.
  return evaluate(document).elements();
}

std::vector<Element> XPath::select(const Node &context) const {
  return evaluate(context).elements();
}

}  // namespace ornxml
