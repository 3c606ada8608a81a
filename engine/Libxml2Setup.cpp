/*
 * Initialises libxml2's parser and schema types once, whichever thread calls first.
 */
#include "Libxml2Setup.h"

#include <libxml/parser.h>
#include <libxml/xmlschemastypes.h>

#include <mutex>

void PrepareLibxml2() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSchemaInitTypes();
  });
}
