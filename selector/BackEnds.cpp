#include "BackEnds.h"

namespace {

// Indexed by type value; type 1 names no back-end.
BackEnd g_BackEnds[] = {
    {u"OrnMsXml.dll", "GetMsXmlInterface", {nullptr}},
    {nullptr, nullptr, {nullptr}},
    {u"OrnLibXml.dll", "GetLibXmlInterface", {nullptr}},
};

constexpr int32_t kTypeCount = static_cast<int32_t>(sizeof g_BackEnds / sizeof g_BackEnds[0]);

}  // namespace

BackEnd *FindBackEnd(XML_TYPE_LIBRARY eType) {
  const int32_t iType = eType;
  if (iType < 0 || iType >= kTypeCount || g_BackEnds[iType].strModuleName == nullptr) return nullptr;
  return &g_BackEnds[iType];
}

// Relaxed order suffices: a handle is only ever replaced by NULL or by the
// handle of the same module, which the loader hands out again.
void ForgetModuleHandles() {
  for (BackEnd &backEnd : g_BackEnds) backEnd.hXmlModule.store(nullptr, std::memory_order_relaxed);
}
