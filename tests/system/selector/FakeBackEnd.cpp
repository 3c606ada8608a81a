// A stand-in back-end module for the selector tests. Which entries it exports
// and what they answer is chosen at build time. Each loaded copy records the
// type its entry received and answers with the address of its own object, so
// a test can tell which module answered and what reached it.
#include "OrnCoreXml.h"

extern "C" {
// The type that the last call of an entry received; -1 before any call.
ORN_API int32_t g_iReceivedType = -1;
// Stands for the interface object that the entry hands out.
ORN_API char g_Interface = 0;
}

namespace {

[[maybe_unused]] IOrnXml *Answer(XML_TYPE_LIBRARY eType) {
  g_iReceivedType = eType;
#ifdef FAKE_ANSWERS_NULL
  return nullptr;
#else
  return reinterpret_cast<IOrnXml *>(&g_Interface);
#endif
}

}  // namespace

#ifdef FAKE_EXPORTS_MSXML_ENTRY
extern "C" ORN_API IOrnXml *GetMsXmlInterface(XML_TYPE_LIBRARY eType) { return Answer(eType); }
#endif

#ifdef FAKE_EXPORTS_LIBXML_ENTRY
extern "C" ORN_API IOrnXml *GetLibXmlInterface(XML_TYPE_LIBRARY eType) { return Answer(eType); }
#endif
