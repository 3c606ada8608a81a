#include "ReadingOptions.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include "ornxml_errors.hpp"

namespace ornxml::detail {

namespace {

// Only the process-wide entity loader refuses external entities in every
// libxml2 release (XML_PARSE_NO_XXE from 2.14 drops them without an error),
// so the layer installs one that refuses on a thread that asked for it and
// hands every other load to the loader it replaced. A file's document itself
// comes through the same loader: its first load by its own name passes.
thread_local bool t_bRefusingExternal = false;
thread_local const char *t_pDocumentUrl = nullptr;
thread_local std::string t_refusedUrl;
xmlExternalEntityLoader g_pPreviousLoader = nullptr;

bool IsTheDocumentItself(const char *pUrl) {
  if (t_pDocumentUrl == nullptr || pUrl == nullptr || std::strcmp(pUrl, t_pDocumentUrl) != 0)
    return false;
  t_pDocumentUrl = nullptr;
  return true;
}

xmlParserInputPtr RefusingLoader(const char *pUrl, const char *pId, xmlParserCtxtPtr pContext) {
  if (t_bRefusingExternal && !IsTheDocumentItself(pUrl)) {
    if (t_refusedUrl.empty()) t_refusedUrl = pUrl != nullptr ? pUrl : "";
    return nullptr;
  }
  return g_pPreviousLoader(pUrl, pId, pContext);
}

void InstallRefusingLoader() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_pPreviousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(RefusingLoader);
  });
}

bool RefusesExternal(bool bRefusing) { return std::exchange(t_bRefusingExternal, bRefusing); }

}  // namespace

int Libxml2Options(const ReadOptions &options) {
  int iOptions = XML_PARSE_NONET | options.libxml2_options;
  if (!options.keep_blanks) iOptions |= XML_PARSE_NOBLANKS;
  if (options.substitute_entities) iOptions |= XML_PARSE_NOENT;
  if (options.huge) iOptions |= XML_PARSE_HUGE;
  return iOptions;
}

ExternalEntityRefusal::ExternalEntityRefusal(const ReadOptions &options, const char *pDocumentUrl)
    : m_bActive(options.substitute_entities), m_bWasRefusing(false), m_pOuterDocumentUrl(nullptr) {
  if (!m_bActive) return;
  InstallRefusingLoader();
  m_bWasRefusing = RefusesExternal(true);
  m_pOuterDocumentUrl = std::exchange(t_pDocumentUrl, pDocumentUrl);
  t_refusedUrl.clear();
}

void ExternalEntityRefusal::ThrowWhenRefused(const std::string &document) const {
  if (!m_bActive || t_refusedUrl.empty()) return;
  throw ParseError({Diagnostic{document, 0, 0,
                               "external entity \"" + t_refusedUrl + "\" is never loaded"}});
}

ExternalEntityRefusal::~ExternalEntityRefusal() {
  if (!m_bActive) return;
  RefusesExternal(m_bWasRefusing);
  t_pDocumentUrl = m_pOuterDocumentUrl;
}

std::string OversizeMessage(const ReadOptions &options) {
  return "the document is larger than the bound of " + std::to_string(options.max_bytes) +
         " bytes";
}

void RefuseOversized(std::uint64_t cbSize, const std::string &file, const ReadOptions &options) {
  if (options.max_bytes != 0 && cbSize > options.max_bytes)
    throw ParseError({Diagnostic{file, 0, 0, OversizeMessage(options)}});
}

void RefuseOversizedFile(const std::filesystem::path &file, const ReadOptions &options) {
  if (options.max_bytes == 0) return;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return;
  const std::uintmax_t cbSize = std::filesystem::file_size(file, error);
  if (!error) RefuseOversized(cbSize, file.string(), options);
}

}  // namespace ornxml::detail
