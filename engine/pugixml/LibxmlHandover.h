// What pugixml hands to libxml2 and takes back: documents that only libxml2
// reads as the libxml2 engine does (a DTD, an encoding other than UTF-8, a
// compressed file, the caller's parser options) are read by libxml2 and
// passed on as UTF-8 text.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "ElementContent.h"

// True for a name of UTF-8 ("UTF-8", "utf8", ...).
bool IsUtf8EncodingName(const std::string &strEncoding);

// What a look at a document's UTF-8 bytes before pugixml reads them finds.
struct TextSurvey {
  // The bytes may go straight to pugixml: well-formed UTF-8 without NUL,
  // declaring no encoding or UTF-8, without a document type declaration
  // before the root element (whose entities and defaults only libxml2
  // knows), with no reference but the predefined entities and characters
  // XML allows, and no "xmlns:p" given an empty value (libxml2 drops such a
  // declaration). A document type declaration further on is pugixml's to
  // find: the caller hands such a document to libxml2 after all.
  bool bPugixmlReadsAlone = false;
  // A reference ("&") occurs, which pugixml must expand.
  bool bReferences = false;
  // A carriage return occurs, which pugixml must turn into a line end.
  bool bCarriageReturns = false;
};

// Surveys the UTF-8 bytes of a document.
TextSurvey SurveyText(std::string_view bytes);

// The document's UTF-8 text with every entity reference replaced by what it
// stands for (in content and attribute values), since pugixml knows no
// entities; external entities that libxml2 did not load stand for nothing.
// The document type declaration stays, so that a save writes it again.
std::string ExpandedUtf8Text(xmlDocPtr pDocument);

// The declared encoding libxml2 noted for the document ("" for none).
std::string EncodingOf(xmlDocPtr pDocument);

// The internal general entities the document's DTD declares, which a text
// set later may refer to.
DeclaredEntities InternalEntitiesOf(xmlDocPtr pDocument);
