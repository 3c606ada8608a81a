// The steps that the element, attribute and list operations share: finding
// the root, the slash-path walk, name comparison, and the two patterns every
// operation follows, the reading one and the modifying one. An operation adds
// only its trace scope, its addressing method and what it reads or changes.
#pragma once

#include <initializer_list>
#include <optional>
#include <vector>

#include "OrnXml.h"
#include "Utf8Text.h"

// How an operation finds its element: the plain forms by slash path, the
// indexed forms by XPath location path and element index.
struct NodeAddress {
  LPCTSTR strPath;
  bool bIndexed;
  DWORD dwIndexElement;
};

inline NodeAddress BySlashPath(LPCTSTR strPath) { return {strPath, false, 0}; }
inline NodeAddress ByXPath(LPCTSTR strPath, DWORD dwIndexElement) {
  return {strPath, true, dwIndexElement};
}

// What a text argument of a change becomes, and so what it must satisfy
// besides not being NULL.
enum class ArgumentKind {
  NewName,  // an element or attribute name: an XML name, optionally prefixed
  Content,  // element text or an attribute value: only characters XML allows
  Lookup,   // the name of something the element may already have
};

struct ChangeArgument {
  LPCTSTR strText;
  ArgumentKind eKind;
};

// The UTF-8 forms of a change's arguments, in order. A change takes the
// element and these, changes the tree and tells whether it counts as done.
using ChangeTexts = std::vector<Utf8Text>;

class TreeAccess {
 public:
  // The root element into Root (NULL when there is none); FALSE, with the
  // error line of GetRoot, when no document is open or it has no root.
  static BOOL RootElement(COrnXml &xml, xmlNodePtr &Root);

  // The walk of both slash-path forms, after their entry line: every token
  // is the first child element of that name; with dwLastIndex the last token
  // of two or more is counted among the children instead.
  static BOOL FollowSlashPath(COrnXml &xml, const COrnString &strPath, xmlNodePtr &NodePtr,
                              std::optional<DWORD> dwLastIndex);

  // True when the element or attribute name pName (UTF-8) equals strName
  // ignoring case, exactly as converting it and using CompareNoCase would say.
  static bool NameMatches(const xmlChar *pName, const COrnString &strName);

  // The wide form of libxml2's text, for engine code outside COrnXml.
  static void Text(const xmlChar *pText, COrnString &strText) {
    COrnXml::xmlCharToString(pText, strText);
  }

  // The attribute's name as the document writes it: "prefix:local" for an
  // attribute in a namespace, else its name alone.
  static void AttributeName(xmlAttrPtr pAttribute, COrnString &strName);

  // The attribute's whole value, all its child nodes joined ("" for none).
  static void AttributeValue(xmlAttrPtr pAttribute, COrnString &strValue);

  // The reading pattern, after the entry line: the open check with its error
  // text, addressing, then read(element) gives the result.
  template <typename Reader>
  static BOOL Read(COrnXml &xml, LPCTSTR strNotOpenError, const NodeAddress &address,
                   Reader read) {
    xmlNodePtr pElement = nullptr;
    if (!Reach(xml, strNotOpenError, address, {}, pElement)) return FALSE;
    return read(pElement) ? TRUE : FALSE;
  }

  // The modifying pattern, after the entry line: the open check with its
  // error text, the arguments' check, addressing, the UTF-8 conversion of the
  // arguments, the change, and Save through the object's virtual table when
  // bAutoSave is set and the change counts as done. A refused argument gives
  // FALSE before anything is looked up; one too long to convert, before
  // anything is changed.
  template <typename Change>
  static BOOL Modify(COrnXml &xml, LPCTSTR strNotOpenError, const NodeAddress &address,
                     std::initializer_list<ChangeArgument> arguments, BOOL bAutoSave,
                     Change change) {
    xmlNodePtr pElement = nullptr;
    if (!Reach(xml, strNotOpenError, address, arguments, pElement)) return FALSE;
    ChangeTexts texts;
    texts.reserve(arguments.size());
    for (const ChangeArgument &argument : arguments)
      if (texts.emplace_back(argument.strText).Refused()) return FALSE;
    const bool bDone = change(pElement, texts);
    if (bDone && bAutoSave) xml.Save();
    return bDone ? TRUE : FALSE;
  }

 private:
  // The steps before reading or changing: the open check, the arguments'
  // check and addressing.
  static bool Reach(COrnXml &xml, LPCTSTR strNotOpenError, const NodeAddress &address,
                    std::initializer_list<ChangeArgument> arguments, xmlNodePtr &pElement);
  static bool Accepts(const ChangeArgument &argument);
};
