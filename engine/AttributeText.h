// An attribute's value as wide text, as the attribute operations and the
// attribute lists give it to callers.
#pragma once

#include <libxml/tree.h>

#include "OrnString.h"

// The attribute's whole value, all its child nodes joined ("" for none).
void AttributeValue(xmlAttrPtr pAttribute, COrnString &strValue);
