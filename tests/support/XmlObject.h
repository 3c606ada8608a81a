// An interface object from the engine's factory, released when it goes.
#pragma once

#include <memory>

#include "OrnXml.h"

struct ReleaseObject {
  void operator()(iCOrnXml *pXml) const { pXml->Release(); }
};
using XmlObject = std::unique_ptr<iCOrnXml, ReleaseObject>;

inline XmlObject NewObject() { return XmlObject(GetOrnXmlInterface()); }
