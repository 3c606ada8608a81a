// How code inside the library attaches its own receivers of a streaming
// parse's events to an adapter. The receivers' classes are the adapter's
// private ones, which callers of the installed headers cannot name.
#pragma once

#include "OrnSaxParser.h"
#include "Utf16EventSink.h"
#include "Utf8EventSink.h"

class SaxSinks {
 public:
  // The receiver classes to derive from.
  using Utf8 = OrnSaxParser::Utf8EventSink;
  using Utf16 = OrnSaxParser::Utf16EventSink;

  // The receiver of the following parses' events in UTF-8, in place of the
  // handler (which must still be set); not owned. NULL gives the events back
  // to the handler. A copy of the adapter starts without one.
  static void Attach(OrnSaxParser &adapter, Utf8 *pSink) {
    adapter.m_pUtf8Sink = pSink;
    Mark(adapter);
  }
  // The receiver of the following parses' start tags, end tags and texts as
  // views of their UTF-16 texts, in place of the handler, which receives the
  // other events; not owned. NULL gives them back to the handler. A copy of
  // the adapter starts without one.
  static void Attach(OrnSaxParser &adapter, Utf16 *pSink) {
    adapter.m_pUtf16Sink = pSink;
    Mark(adapter);
  }

 private:
  static void Mark(OrnSaxParser &adapter) {
    adapter.m_bSinks = adapter.m_pUtf8Sink != nullptr || adapter.m_pUtf16Sink != nullptr;
  }
};
