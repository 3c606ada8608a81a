// ornxml::Document checked against a DTD or an XML Schema, with every
// violation reported.
#include <libxml/xmlerror.h>

#include "DocumentObject.h"
#include "ErrorCapture.h"
#include "FileNames.h"
#include "ornxml_document.hpp"

namespace ornxml {

namespace {

// Runs the interface's check on the file; throws IoError when the file cannot
// be read or libxml2 loaded no grammar from it without saying why,
// ValidationError when every message is a violation (from violationDomain),
// ParseError when the grammar itself is broken.
template <typename Check>
void Validate(const std::filesystem::path &grammar, int violationDomain, const char *strUnloaded,
              Check check) {
  const std::string reason = detail::UnreadableReason(grammar);
  if (!reason.empty()) throw IoError(grammar, reason);
  const detail::ClassicFileName name(grammar);
  detail::ErrorCapture capture;
  if (check(name.Wide())) return;
  if (capture.Errors().empty()) throw IoError(grammar, strUnloaded);
  if (!capture.OnlyFrom(violationDomain)) throw ParseError(capture.Errors());
  throw ValidationError(capture.Errors());
}

}  // namespace

void Document::validate_dtd(const std::filesystem::path &dtd) const {
  iCOrnXml &xml = object();
  Validate(dtd, XML_FROM_VALID, "no DTD could be loaded from the file",
           [&xml](LPCTSTR name) { return xml.ValidXmlByDTD(name) != FALSE; });
}

void Document::validate_schema(const std::filesystem::path &xsd) const {
  iCOrnXml &xml = object();
  Validate(xsd, XML_FROM_SCHEMASV, "no schema could be loaded from the file",
           [&xml](LPCTSTR name) { return xml.ValidXmlByXSD(name) != FALSE; });
}

}  // namespace ornxml
