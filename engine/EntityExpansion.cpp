#include "EntityExpansion.h"

#include <libxml/entities.h>
#include <libxml/parserInternals.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// The ratio beyond which libxml2 takes copies for an attack.
constexpr size_t kNonLinear = 10;

size_t Plus(size_t a, size_t b) { return b > SIZE_MAX - a ? SIZE_MAX : a + b; }

size_t ByteLength(const xmlChar *pText) {
  return pText == nullptr ? 0 : strlen(reinterpret_cast<const char *>(pText));
}

bool DeclaresEntities(xmlDocPtr pDocument) {
  return (pDocument->intSubset != nullptr && pDocument->intSubset->entities != nullptr) ||
         (pDocument->extSubset != nullptr && pDocument->extSubset->entities != nullptr);
}

// The text a node list reads as: Literal counts what stands in the list
// itself, Copied what its entity references stand for.
class ExpansionMeasure {
 public:
  size_t Literal = 0;
  size_t Copied = 0;

  // Measures the nodes from pFirst to pLast (or to the end of the list) and
  // everything below them.
  void MeasureList(xmlNodePtr pFirst, xmlNodePtr pLast) {
    for (xmlNodePtr p = pFirst; p != nullptr; p = p == pLast ? nullptr : p->next) MeasureTree(p);
  }

 private:
  void MeasureTree(xmlNodePtr pTop) {
    for (xmlNodePtr p = pTop; p != nullptr;) {
      MeasureNode(p);
      if (p->type == XML_ELEMENT_NODE && p->children != nullptr) {
        p = p->children;
        continue;
      }
      while (p != pTop && p->next == nullptr) p = p->parent;
      p = p == pTop ? nullptr : p->next;
    }
  }

  void MeasureNode(xmlNodePtr pNode) {
    switch (pNode->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        Literal = Plus(Literal, ByteLength(pNode->content));
        break;
      case XML_ENTITY_REF_NODE:
        Copied = Plus(Copied, ExpandedSize(pNode));
        break;
      case XML_ELEMENT_NODE:
        Literal = Plus(Literal, ByteLength(pNode->name));
        for (xmlAttrPtr pAttribute = pNode->properties; pAttribute != nullptr;
             pAttribute = pAttribute->next) {
          Literal = Plus(Literal, ByteLength(pAttribute->name));
          MeasureList(pAttribute->children, pAttribute->last);
        }
        break;
      default:
        break;
    }
  }

  // All the text an entity reference reads as, each entity measured once.
  // A reference loop, which libxml2 refuses while parsing, counts as boundless.
  size_t ExpandedSize(xmlNodePtr pReference) {
    const xmlNodePtr pDeclaration = pReference->children;
    if (pDeclaration == nullptr || pDeclaration->type != XML_ENTITY_DECL) return 0;
    const auto pEntity = reinterpret_cast<xmlEntityPtr>(pDeclaration);
    const auto [known, bNew] = m_Expanded.emplace(pEntity, SIZE_MAX);
    if (!bNew) return known->second;
    ExpansionMeasure inner;
    inner.m_Expanded.swap(m_Expanded);
    if (pEntity->children != nullptr)
      inner.MeasureList(pEntity->children, pEntity->last);
    else
      inner.Literal = ByteLength(pEntity->content);
    m_Expanded.swap(inner.m_Expanded);
    return m_Expanded[pEntity] = Plus(inner.Literal, inner.Copied);
  }

  std::unordered_map<xmlEntityPtr, size_t> m_Expanded;
};

}  // namespace

bool ExceedsExpansionBound(size_t cbCopied, size_t cbDocument) {
  return cbCopied >= XML_MAX_TEXT_LENGTH && cbCopied / kNonLinear >= cbDocument;
}

bool ExpansionWithinBound(xmlDocPtr pDocument) {
  if (pDocument == nullptr || !DeclaresEntities(pDocument)) return true;
  ExpansionMeasure measure;
  measure.MeasureList(pDocument->children, pDocument->last);
  return !ExceedsExpansionBound(measure.Copied, measure.Literal);
}
