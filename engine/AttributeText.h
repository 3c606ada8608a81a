// An attribute's name and value as wide text, as the attribute operations and
// the attribute lists give them to callers.
#pragma once

#include <libxml/tree.h>

#include "OrnString.h"

// The attribute's name as the document writes it: "prefix:local" for an
// attribute in a namespace, else its name alone.
void AttributeName(xmlAttrPtr pAttribute, COrnString &strName);

// The attribute's whole value, all its child nodes joined ("" for none).
void AttributeValue(xmlAttrPtr pAttribute, COrnString &strValue);
