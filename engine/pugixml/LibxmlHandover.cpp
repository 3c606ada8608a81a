#include "LibxmlHandover.h"

#include <cctype>

#include <libxml/entities.h>

#include <cstring>
#include <string>

#include "DocumentFile.h"
#include "Loading.h"
#include "XmlNames.h"
#include "OrnTextConversion.h"
#include "XmlHolders.h"

namespace {

bool IsWellFormedUtf8(std::string_view bytes) {
  Utf8Check check;
  return check.Add(bytes.data(), bytes.size()) && check.Complete();
}

// Replaces the entity reference by copies of what its entity holds, which
// the walk then visits in turn; returns the node the walk goes on with.
xmlNodePtr ReplaceReference(xmlNodePtr pReference) {
  const xmlEntityPtr pEntity = xmlGetDocEntity(pReference->doc, pReference->name);
  xmlNodePtr pFirst = nullptr;
  if (pEntity != nullptr && pEntity->children != nullptr) {
    pFirst = xmlDocCopyNodeList(pReference->doc, pEntity->children);
    for (xmlNodePtr pCopy = pFirst; pCopy != nullptr;) {
      xmlNodePtr pNext = pCopy->next;
      xmlAddPrevSibling(pReference, pCopy);
      pCopy = pNext;
    }
  }
  xmlNodePtr pNext = pFirst != nullptr ? pFirst : pReference->next;
  xmlUnlinkNode(pReference);
  xmlFreeNode(pReference);
  return pNext;
}

// True when the document's DTD declares the element's attribute with a type
// other than CDATA, whose value XML normalizes.
bool IsDeclaredTokenized(xmlNodePtr pElement, xmlAttrPtr pAttr) {
  const xmlDocPtr pDocument = pElement->doc;
  const xmlChar *pPrefix = pAttr->ns != nullptr ? pAttr->ns->prefix : nullptr;
  const XmlCharHolder elementName(
      pElement->ns != nullptr && pElement->ns->prefix != nullptr
          ? xmlBuildQName(pElement->name, pElement->ns->prefix, nullptr, 0)
          : xmlStrdup(pElement->name));
  for (const xmlDtdPtr pDtd : {pDocument->intSubset, pDocument->extSubset}) {
    if (pDtd == nullptr) continue;
    const xmlAttributePtr pDeclaration =
        xmlGetDtdQAttrDesc(pDtd, elementName.get(), pAttr->name, pPrefix);
    if (pDeclaration != nullptr) return pDeclaration->atype != XML_ATTRIBUTE_CDATA;
  }
  return false;
}

// Drops the spaces at both ends of the value and makes each run of spaces
// one, as XML reads a value of a declared type other than CDATA.
std::string NormalizedSpaces(const char *pValue) {
  std::string normalized;
  for (const char *p = pValue; *p != '\0'; ++p) {
    if (*p == ' ' && (normalized.empty() || normalized.back() == ' ')) continue;
    normalized += *p;
  }
  if (!normalized.empty() && normalized.back() == ' ') normalized.pop_back();
  return normalized;
}

// Gives each attribute value held in more than one node its joined text.
// libxml2 leaves such a value, which holds entity references, unnormalized,
// while the file written of it reads back normalized where its type asks:
// the value is held normalized from the start.
void JoinAttributeValues(xmlNodePtr pElement) {
  for (xmlAttrPtr pAttr = pElement->properties; pAttr != nullptr; pAttr = pAttr->next) {
    const xmlNodePtr pChild = pAttr->children;
    if (pChild == nullptr || (pChild->next == nullptr && pChild->type == XML_TEXT_NODE)) continue;
    const XmlCharHolder value(xmlNodeListGetString(pElement->doc, pChild, 1));
    const char *pValue = value ? reinterpret_cast<const char *>(value.get()) : "";
    const std::string joined =
        IsDeclaredTokenized(pElement, pAttr) ? NormalizedSpaces(pValue) : std::string(pValue);
    xmlSetNsProp(pElement, pAttr->ns, pAttr->name, reinterpret_cast<const xmlChar *>(joined.c_str()));
  }
}

void ExpandReferences(xmlNodePtr pParent) {
  for (xmlNodePtr pNode = pParent->children; pNode != nullptr;) {
    if (pNode->type == XML_ENTITY_REF_NODE) {
      pNode = ReplaceReference(pNode);
      continue;
    }
    if (pNode->type == XML_ELEMENT_NODE) {
      JoinAttributeValues(pNode);
      ExpandReferences(pNode);
    }
    pNode = pNode->next;
  }
}

// True when the reference at text[at] ("&...") is one pugixml resolves as
// libxml2 does: a predefined entity or a character reference to a character
// XML allows. Anything else needs libxml2: an entity of a DTD, or an error
// that makes the document not well-formed.
bool IsPlainReference(std::string_view text, size_t at) {
  const size_t end = text.find(';', at);
  if (end == std::string_view::npos || end - at > 12) return false;
  const std::string_view name = text.substr(at + 1, end - at - 1);
  if (name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot") return true;
  if (name.size() < 2 || name[0] != '#') return false;
  const bool bHex = name[1] == 'x';
  const std::string_view digits = name.substr(bHex ? 2 : 1);
  if (digits.empty()) return false;
  char32_t value = 0;
  for (const char c : digits) {
    const int digit = c >= '0' && c <= '9'                 ? c - '0'
                      : bHex && c >= 'a' && c <= 'f'       ? c - 'a' + 10
                      : bHex && c >= 'A' && c <= 'F'       ? c - 'A' + 10
                                                           : -1;
    if (digit < 0) return false;
    value = value * (bHex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  return IsXmlChar(value);
}

// True when every reference in the text is plain; bFound tells whether
// there is any.
bool HasOnlyPlainReferences(std::string_view text, bool &bFound) {
  const size_t first = text.find('&');
  bFound = first != std::string_view::npos;
  for (size_t at = first; at != std::string_view::npos; at = text.find('&', at + 1))
    if (!IsPlainReference(text, at)) return false;
  return true;
}

// True when a document type declaration comes before the root element,
// after the XML declaration, comments and processing instructions.
bool HasDocumentTypeInProlog(std::string_view text) {
  for (size_t at = 0;;) {
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos || text[at] != '<') return false;
    const std::string_view rest = text.substr(at);
    if (rest.compare(0, 9, "<!DOCTYPE") == 0) return true;
    if (rest.compare(0, 4, "<!--") == 0)
      at = text.find("-->", at + 4);
    else if (rest.compare(0, 2, "<?") == 0)
      at = text.find("?>", at + 2);
    else
      return false;  // the root element, or what no prolog holds
  }
}

// True when some "xmlns:p" is given an empty value: libxml2 refuses such a
// declaration and drops it (the prefix keeps the binding it had), pugixml
// would keep it as an attribute. A text that merely holds the characters is
// read through libxml2 too, which only costs time.
bool HasEmptyPrefixDeclaration(std::string_view text) {
  for (size_t at = text.find("xmlns:"); at != std::string_view::npos; at = text.find("xmlns:", at + 1)) {
    size_t i = at + 6;
    while (i < text.size() && text[i] != '=' && text[i] != '>' && text[i] != '/' &&
           !std::isspace(static_cast<unsigned char>(text[i])))
      ++i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i + 1 < text.size() && (text[i] == '"' || text[i] == '\'') && text[i + 1] == text[i]) return true;
  }
  return false;
}

}  // namespace

bool IsUtf8EncodingName(const std::string &strEncoding) {
  return strcasecmp(strEncoding.c_str(), "UTF-8") == 0 ||
         strcasecmp(strEncoding.c_str(), "UTF8") == 0;
}

TextSurvey SurveyText(std::string_view bytes) {
  TextSurvey survey;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.remove_prefix(3);
  if (bytes.empty() || bytes.front() != '<') return survey;
  const std::string declared = DeclaredEncoding(std::string(bytes.substr(0, 200)));
  if (!declared.empty() && !IsUtf8EncodingName(declared)) return survey;
  if (HasDocumentTypeInProlog(bytes)) return survey;
  survey.bPugixmlReadsAlone = bytes.find('\0') == std::string_view::npos &&
                              HasOnlyPlainReferences(bytes, survey.bReferences) &&
                              !HasEmptyPrefixDeclaration(bytes) && IsWellFormedUtf8(bytes);
  survey.bCarriageReturns =
      survey.bPugixmlReadsAlone && bytes.find('\r') != std::string_view::npos;
  return survey;
}

std::string ExpandedUtf8Text(xmlDocPtr pDocument) {
  DeclareDroppedDefaultsImplied(pDocument);
  for (xmlNodePtr pNode = pDocument->children; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type != XML_ELEMENT_NODE) continue;
    JoinAttributeValues(pNode);
    ExpandReferences(pNode);
  }
  xmlChar *pText = nullptr;
  int cbText = 0;
  xmlDocDumpMemoryEnc(pDocument, &pText, &cbText, "UTF-8");
  const XmlCharHolder text(pText);
  return text ? std::string(reinterpret_cast<const char *>(pText), static_cast<size_t>(cbText))
              : std::string();
}

std::string EncodingOf(xmlDocPtr pDocument) {
  return pDocument->encoding != nullptr ? reinterpret_cast<const char *>(pDocument->encoding)
                                        : std::string();
}

DeclaredEntities InternalEntitiesOf(xmlDocPtr pDocument) {
  DeclaredEntities entities;
  if (pDocument->intSubset == nullptr) return entities;
  for (xmlNodePtr pNode = pDocument->intSubset->children; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type != XML_ENTITY_DECL) continue;
    const auto pEntity = reinterpret_cast<xmlEntityPtr>(pNode);
    if (pEntity->etype == XML_INTERNAL_GENERAL_ENTITY && pEntity->content != nullptr)
      entities.emplace(reinterpret_cast<const char *>(pEntity->name),
                       reinterpret_cast<const char *>(pEntity->content));
  }
  return entities;
}
