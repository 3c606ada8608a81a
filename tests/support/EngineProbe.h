// A document object of the engine a test runs on, chosen by the selector's
// type, with ways to load small documents and to see the whole document as
// the engine saves it: the same test then checks both engines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentProbe.h"
#include "FixturePath.h"
#include "OrnCoreXml.h"
#include "TempDir.h"
#include "WideText.h"
#include "XmlObject.h"

class EngineProbe {
 public:
  // A new object of the back-end for eType: type 2 as a probe of the libxml2
  // engine's state, any other type through the selector.
  explicit EngineProbe(XML_TYPE_LIBRARY eType) {
    if (eType == XML_TYPE_LIBXML) {
      m_pLibxml2 = new DocumentProbe;
      m_Object.reset(m_pLibxml2);
    } else {
      m_Object.reset(GetOrnXmlInterface(eType));
    }
  }

  // The libxml2 engine's object, whose state a test may look at; NULL on
  // another engine.
  DocumentProbe *Libxml2() const { return m_pLibxml2; }
  iCOrnXml *operator->() const { return m_Object.get(); }
  iCOrnXml &operator*() const { return *m_Object; }

  // Opens the named file of the fixtures folder.
  BOOL OpenFixture(const std::string &name) {
    return m_Object->OpenFile(Wide(FixturePath(name)).c_str());
  }
  // Parses the wide text as the document.
  BOOL Parse(const std::u16string &text) {
    std::u16string buffer = text;
    return m_Object->ParseMemory(buffer.data(), static_cast<int>(buffer.size()));
  }
  // TRUE while a document is open (its root element is found); writes the
  // lookup's trace lines.
  bool IsOpen() const {
    COrnString strRoot;
    return m_Object->GetRoot(strRoot) != FALSE;
  }
  // The root element's name as UTF-8, "" without one; traced as GetRoot.
  std::string RootName() const {
    COrnString strRoot;
    return m_Object->GetRoot(strRoot) ? strRoot.ToUtf8() : std::string();
  }
  // The text of the whole root element as UTF-8; traced as GetElementText.
  std::string RootText() const {
    COrnString strText;
    return m_Object->GetElementText(u"root", strText) ? strText.ToUtf8() : std::string();
  }
  // The document as the engine writes it to a file; "" when it writes none.
  std::string Saved() {
    const std::string name = "saved" + std::to_string(m_cSaves++) + ".xml";
    if (!m_Object->SaveAs(m_Dir.WideFile(name).c_str())) return std::string();
    return ReadFile(m_Dir.File(name));
  }

 private:
  DocumentProbe *m_pLibxml2 = nullptr;
  XmlObject m_Object;
  TempDir m_Dir;
  int m_cSaves = 0;
};

// The engines every shared behaviour test runs on: type 2 (libxml2) always,
// type 0 (pugixml) where its module is built.
inline std::vector<XML_TYPE_LIBRARY> EnginesUnderTest() {
#ifdef ORNXML_HAVE_PUGIXML_ENGINE
  return {XML_TYPE_LIBXML, XML_TYPE_MSXML};
#else
  return {XML_TYPE_LIBXML};
#endif
}

inline std::string EngineName(const ::testing::TestParamInfo<XML_TYPE_LIBRARY> &info) {
  return info.param == XML_TYPE_MSXML ? "Pugixml" : "Libxml2";
}

// A test of behaviour that both engines share; GetParam() is the engine.
class EngineTest : public ::testing::TestWithParam<XML_TYPE_LIBRARY> {};

// Runs every test of the suite on each engine under test.
#define ORNXML_ON_EVERY_ENGINE(Suite) \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(EnginesUnderTest()), EngineName)
