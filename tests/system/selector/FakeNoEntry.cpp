// A stand-in back-end module for the selector tests that exports no interface
// entry of its own, only this one function. The library it is linked with
// exports "GetLibXmlInterface".
#include "OrnTypes.h"

extern "C" ORN_API BOOL FakeNoEntryLoaded() { return TRUE; }
