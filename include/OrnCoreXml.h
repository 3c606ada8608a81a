/// @file
/// OrnCoreXml: hands out the XML document interface of a back-end module chosen
/// by type, loading the module at run time.
///
/// The selector never looks inside the interface it returns; a caller that uses
/// the document includes OrnXml.h as well.
#pragma once

#include <cstdint>

#include "OrnTypes.h"

class iCOrnXml;

/// The document interface that a back-end hands out.
typedef iCOrnXml IOrnXml;

/// The back-end to use, passed as a 32-bit integer. Value 1 and every value not
/// listed here name no back-end.
enum XML_TYPE_LIBRARY : int32_t {
  XML_TYPE_MSXML = 0,   ///< module "OrnMsXml.dll", entry "GetMsXmlInterface"
  XML_TYPE_LIBXML = 2,  ///< module "OrnLibXml.dll", entry "GetLibXmlInterface"
};

/// The signature of a back-end module's entry, which the module exports with C
/// linkage. It receives the type that the caller of GetOrnXmlInterface passed.
typedef IOrnXml *(*ORN_XML_BACKEND_ENTRY)(XML_TYPE_LIBRARY eType);

/// Loads the back-end module that eType names (once; the module stays loaded)
/// and returns what its entry returns for eType: a document interface owned by
/// that back-end (the engine's objects end with Release()), or NULL. NULL as
/// well for a type without a back-end, a module that cannot be loaded and a
/// module without the entry.
ORN_API IOrnXml *GetOrnXmlInterface(XML_TYPE_LIBRARY eType);
