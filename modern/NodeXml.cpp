// Writing one node of the tree as XML text through libxml2's serializer.
#include "NodeXml.h"

#include <libxml/xmlIO.h>

#include <memory>
#include <new>

namespace ornxml::detail {

namespace {

struct OutputBufferClose {
  void operator()(xmlOutputBuffer *pOutput) const { xmlOutputBufferClose(pOutput); }
};
using OutputBufferHolder = std::unique_ptr<xmlOutputBuffer, OutputBufferClose>;

// libxml2 writes an attribute or namespace node as it would inside a start
// tag, after a blank.
bool IsWrittenAfterABlank(xmlNodePtr pNode) {
  return pNode->type == XML_ATTRIBUTE_NODE || pNode->type == XML_NAMESPACE_DECL;
}

}  // namespace

std::string NodeXml(xmlDocPtr pTree, xmlNodePtr pNode) {
  const OutputBufferHolder output(xmlAllocOutputBuffer(nullptr));
  if (!output) throw std::bad_alloc();
  // Naming UTF-8 keeps non-ASCII characters as they are, not as references.
  xmlNodeDumpOutput(output.get(), pTree, pNode, 0, 0, "UTF-8");
  xmlOutputBufferFlush(output.get());
  std::string xml(reinterpret_cast<const char *>(xmlOutputBufferGetContent(output.get())),
                  xmlOutputBufferGetSize(output.get()));
  if (IsWrittenAfterABlank(pNode) && !xml.empty() && xml.front() == ' ') xml.erase(0, 1);
  return xml;
}

}  // namespace ornxml::detail
