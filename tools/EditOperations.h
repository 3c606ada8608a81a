// The operations of `ornxml edit`: each applies to every node an XPath
// selects, in the order given, on one parsed tree.
#pragma once

#include <string>
#include <vector>

#include "ornxml.hpp"

namespace ornxml::tool {

// One operation of edit, as its options gave it.
struct EditOperation {
  enum Kind { kUpdate, kInsertBefore, kInsertAfter, kAppend, kRename, kDelete, kMove };
  // What -t creates with -i, -a and -s.
  enum NodeType { kElement, kAttribute, kText };

  Kind kind;
  std::string xpath;
  std::string value;           // -v TEXT (or NEWNAME for a rename); -x EXPR with bComputed
  bool bHasValue = false;      // -v or -x was given
  bool bComputed = false;      // -x: value is an XPath evaluated on each node
  NodeType type = kElement;    // -t
  std::string name;            // -n
  std::string destination;     // -m: the element the nodes move into
};

// The option that names an operation kind, as usage errors name it ("-u").
const char *OptionOf(EditOperation::Kind kind);

// Throws CommandFailure (could not run) when the operation lacks what its
// kind needs: a value for -u and -r, a name for an element or attribute.
void RequireComplete(const EditOperation &operation);

// Applies the operations in order to the document's tree, with the prefix
// bindings. Throws CommandFailure: negative when an operation's XPath selects
// nothing (unless bAllowEmpty) or a change would break the document (a name
// that is no XML name, an attribute that exists, the root deleted, a node
// moved into itself); could not run for an XPath libxml2 rejects.
void ApplyEdits(const ornxml::Document &document, const std::vector<EditOperation> &operations,
                const ornxml::Namespaces &bindings, bool bAllowEmpty);

}  // namespace ornxml::tool
