// The back-end module libOrnLibXml.so: hands out document objects of the
// engine libOrnXml.so.
#include "OrnCoreXml.h"
#include "OrnXml.h"

// The module's interface entry: a new document object, whatever type the
// selector passes on. The caller owns it and ends it with Release().
extern "C" ORN_API IOrnXml *GetLibXmlInterface(XML_TYPE_LIBRARY) { return GetOrnXmlInterface(); }
