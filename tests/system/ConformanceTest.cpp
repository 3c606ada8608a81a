// The W3C XML conformance suite through OpenFile and SaveAs: every document
// that is not well-formed is refused with the error entry and leaves a usable
// object; every well-formed one that needs no external entity opens, saves and
// opens again with the same canonical form. Cases where libxml2 itself departs
// from the suite are listed below and checked against xmllint's verdict.
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/uri.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "OrnXml.h"
#include "ParseFileAgreement.h"
#include "QuietLibxmlErrors.h"
#include "RefusedOpenTrace.h"
#include "TempDir.h"
#include "WideText.h"
#include "XmlHolders.h"
#include "XmlObject.h"

namespace {

const std::string kSuiteDir = ORNXML_CORPUS_DIR;

struct ConformanceCase {
  std::string strId;
  std::string strType;  // valid, invalid, not-wf, error
  std::string strEntities;
  std::string strPath;
};

// How libxml2 2.9.14 departs from the suite on a listed case (found by running
// xmllint --noout over the suite, and xmllint's own save for the last kind).
enum Libxml2Deviation {
  kAcceptsNotWellFormed,  // reads a document the suite calls not well-formed
  kDropsInvalidDefault,   // writes an ATTLIST whose default it dropped unreadably
  kWritesUnreadably,      // writes a well-formed document it read unreadably
};

// The fault lies in an external entity or external DTD subset, which is not
// read without the options that load them.
const char *const kFaultInUnreadExternalText[] = {
    "cond01", "cond02", "decl01", "dtd07", "ibm-not-wf-P30-ibm30n01.xml",
    "ibm-not-wf-P31-ibm31n01.xml", "ibm-not-wf-P61-ibm61n01.xml", "ibm-not-wf-P62-ibm62n01.xml",
    "ibm-not-wf-P62-ibm62n02.xml", "ibm-not-wf-P62-ibm62n03.xml", "ibm-not-wf-P62-ibm62n04.xml",
    "ibm-not-wf-P62-ibm62n05.xml", "ibm-not-wf-P62-ibm62n06.xml", "ibm-not-wf-P62-ibm62n07.xml",
    "ibm-not-wf-P62-ibm62n08.xml", "ibm-not-wf-P63-ibm63n01.xml", "ibm-not-wf-P63-ibm63n02.xml",
    "ibm-not-wf-P63-ibm63n03.xml", "ibm-not-wf-P63-ibm63n04.xml", "ibm-not-wf-P63-ibm63n05.xml",
    "ibm-not-wf-P63-ibm63n06.xml", "ibm-not-wf-P63-ibm63n07.xml", "ibm-not-wf-P64-ibm64n01.xml",
    "ibm-not-wf-P64-ibm64n02.xml", "ibm-not-wf-P64-ibm64n03.xml", "ibm-not-wf-P65-ibm65n01.xml",
    "ibm-not-wf-P65-ibm65n02.xml", "ibm-not-wf-P77-ibm77n03.xml", "ibm-not-wf-P77-ibm77n04.xml",
    "ibm-not-wf-P79-ibm79n01.xml", "ibm-not-wf-P79-ibm79n02.xml", "ibm-not-wf-p28a-ibm28an01.xml",
    "o-p09fail1", "o-p09fail2", "o-p30fail1", "o-p31fail1", "o-p61fail1", "o-p62fail1",
    "o-p62fail2", "o-p63fail1", "o-p63fail2", "o-p64fail1", "o-p64fail2", "not-wf-ext-sa-001",
    "not-wf-ext-sa-002", "not-wf-ext-sa-003", "not-wf-not-sa-001", "not-wf-not-sa-003",
    "not-wf-not-sa-004", "not-wf-not-sa-006", "not-wf-not-sa-007", "not-wf-not-sa-008",
    "not-wf-not-sa-009", "encoding07", "ibm-not-wf-P77-ibm77n01.xml",
    "ibm-not-wf-P77-ibm77n02.xml", "ibm-not-wf-P78-ibm78n01.xml", "ibm-not-wf-P78-ibm78n02.xml",
    "rmt-e2e-38",
};

// Namespace constraints: libxml2 reports them as errors that do not stop the parse.
const char *const kNamespaceConstraintOnly[] = {
    "rmt-ns-e1.0-13a", "rmt-ns-e1.0-13b", "rmt-ns-e1.0-13c", "rmt-ns10-009", "rmt-ns10-010",
    "rmt-ns10-011", "rmt-ns10-012", "rmt-ns10-013", "rmt-ns10-014", "rmt-ns10-015", "rmt-ns10-016",
    "rmt-ns10-023", "rmt-ns10-025", "rmt-ns10-026", "rmt-ns10-029", "rmt-ns10-030", "rmt-ns10-031",
    "rmt-ns10-032", "rmt-ns10-033", "rmt-ns10-036", "rmt-ns10-042", "rmt-ns10-043", "rmt-ns10-044",
};

// A BOM contradicting the declared encoding: libxml2 follows the BOM.
const char *const kBomOverridesDeclaration[] = {"hst-lhs-007", "hst-lhs-008"};

// An attribute default that fails its type is dropped, and xmllint writes an
// ATTLIST without a default declaration; the object writes it as #IMPLIED, so
// the defaulted attribute is missing from the saved copy.
const char *const kInvalidDefaultDropped[] = {
    "attr09",      "attr10",      "attr11",      "attr12",      "attr13",
    "attr14",      "rmt-e2e-9b",  "rmt-e3e-06a", "rmt-e3e-06b", "rmt-e3e-06c",
    "rmt-e3e-06d", "rmt-e3e-06e", "rmt-e3e-06f", "ibm-invalid-P60-ibm60i04.xml"};

// Declarations from a parameter entity are written expanded, without it, so an
// undeclared entity becomes a well-formedness error: the object refuses to
// write that file.
const char *const kParameterEntityExpandedOnSave[] = {"rmt-e3e-13"};

std::map<std::string, Libxml2Deviation> KnownLibxml2Deviations() {
  std::map<std::string, Libxml2Deviation> deviations;
  for (const char *id : kFaultInUnreadExternalText) deviations[id] = kAcceptsNotWellFormed;
  for (const char *id : kNamespaceConstraintOnly) deviations[id] = kAcceptsNotWellFormed;
  for (const char *id : kBomOverridesDeclaration) deviations[id] = kAcceptsNotWellFormed;
  for (const char *id : kInvalidDefaultDropped) deviations[id] = kDropsInvalidDefault;
  for (const char *id : kParameterEntityExpandedOnSave) deviations[id] = kWritesUnreadably;
  return deviations;
}

std::string Attribute(xmlNodePtr pNode, const char *strName) {
  XmlCharHolder value(xmlGetProp(pNode, reinterpret_cast<const xmlChar *>(strName)));
  return value ? reinterpret_cast<const char *>(value.get()) : "";
}

bool Mentions(const std::string &strList, const std::string &strWord) {
  return (" " + strList + " ").find(" " + strWord + " ") != std::string::npos;
}

// libxml2 implements XML 1.0 of the fifth edition with namespaces.
bool AppliesToLibxml2(xmlNodePtr pTest) {
  const std::string version = Attribute(pTest, "VERSION");
  const std::string edition = Attribute(pTest, "EDITION");
  const std::string recommendation = Attribute(pTest, "RECOMMENDATION");
  if (!version.empty() && !Mentions(version, "1.0")) return false;
  if (!edition.empty() && !Mentions(edition, "5")) return false;
  return recommendation.rfind("XML1.1", 0) != 0 && recommendation.rfind("NS1.1", 0) != 0;
}

void CollectCases(xmlDocPtr pIndex, xmlNodePtr pNode, std::vector<ConformanceCase> &cases) {
  for (; pNode != nullptr; pNode = pNode->next) {
    if (pNode->type != XML_ELEMENT_NODE) continue;
    if (xmlStrEqual(pNode->name, reinterpret_cast<const xmlChar *>("TEST"))) {
      if (!AppliesToLibxml2(pNode)) continue;
      XmlCharHolder base(xmlNodeGetBase(pIndex, pNode));
      XmlCharHolder uri(
          xmlBuildURI(reinterpret_cast<const xmlChar *>(Attribute(pNode, "URI").c_str()), base.get()));
      cases.push_back({Attribute(pNode, "ID"), Attribute(pNode, "TYPE"),
                       Attribute(pNode, "ENTITIES"), reinterpret_cast<const char *>(uri.get())});
    } else {
      CollectCases(pIndex, pNode->children, cases);
    }
  }
}

// The index with its collections (external entities) expanded.
std::vector<ConformanceCase> ReadIndex() {
  std::vector<ConformanceCase> cases;
  XmlDocHolder index(xmlReadFile((kSuiteDir + "/xmlconf.xml").c_str(), nullptr,
                                 XML_PARSE_NOENT | XML_PARSE_NONET));
  if (index) CollectCases(index.get(), xmlDocGetRootElement(index.get()), cases);
  return cases;
}

// The canonical form as xmllint --c14n makes it (entities substituted,
// defaulted attributes added); empty when the file does not parse.
std::string CanonicalForm(const std::string &strPath) {
  XmlDocHolder document(xmlReadFile(strPath.c_str(), nullptr,
                                    XML_PARSE_NOENT | XML_PARSE_DTDATTR | XML_PARSE_DTDLOAD |
                                        XML_PARSE_NONET));
  if (!document) return std::string();
  xmlChar *pText = nullptr;
  const int size = xmlC14NDocDumpMemory(document.get(), nullptr, XML_C14N_1_0, nullptr, 0, &pText);
  XmlCharHolder text(pText);
  return size < 0 ? std::string() : std::string(reinterpret_cast<const char *>(pText), size);
}

bool Succeeds(const std::string &strCommand) {
  const int status = std::system(strCommand.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool XmllintAccepts(const std::string &strPath) {
  return Succeeds("xmllint --noout '" + strPath + "' >/dev/null 2>&1");
}

// xmllint writes the document and reads what it wrote.
bool XmllintSaveReadsBack(const std::string &strPath) {
  return Succeeds("xmllint '" + strPath + "' 2>/dev/null | xmllint --noout - >/dev/null 2>&1");
}

// Saved and opened again, the document has the canonical form of the original.
void ExpectSavedUnchanged(iCOrnXml &xml, const ConformanceCase &testCase, const std::string &saved) {
  const bool bRoundTrip = xml.OpenFile(Wide(testCase.strPath).c_str()) &&
                          xml.SaveAs(Wide(saved).c_str()) && xml.OpenFile(Wide(saved).c_str());
  EXPECT_TRUE(bRoundTrip) << testCase.strId << " " << testCase.strPath;
  if (!bRoundTrip) return;
  const std::string original = CanonicalForm(testCase.strPath);
  EXPECT_FALSE(original.empty()) << testCase.strId;
  EXPECT_EQ(CanonicalForm(saved), original) << testCase.strId << " " << testCase.strPath;
}

class Conformance : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FileExists(kSuiteDir + "/xmlconf.xml")) GTEST_SKIP() << "no suite at " << kSuiteDir;
    m_Cases = ReadIndex();
    ASSERT_GT(m_Cases.size(), 1000u) << "index not read";
    m_Deviations = KnownLibxml2Deviations();
  }

  // A listed case: xmllint must still depart from the suite in the same way,
  // and the object must do what xmllint does.
  bool CheckDeviation(iCOrnXml &xml, const ConformanceCase &testCase, const std::string &saved) {
    const auto found = m_Deviations.find(testCase.strId);
    if (found == m_Deviations.end()) return false;
    const std::u16string path = Wide(testCase.strPath);
    if (found->second == kAcceptsNotWellFormed) {
      EXPECT_EQ(testCase.strType, "not-wf") << testCase.strId;
      EXPECT_TRUE(XmllintAccepts(testCase.strPath)) << testCase.strId << ": xmllint changed";
      EXPECT_TRUE(xml.OpenFile(path.c_str())) << testCase.strId;
    } else if (found->second == kDropsInvalidDefault && XmllintSaveReadsBack(testCase.strPath)) {
      // Newer libxml2 releases keep the default, and the case is an ordinary one.
      return false;
    } else {
      EXPECT_NE(testCase.strType, "not-wf") << testCase.strId;
      EXPECT_FALSE(XmllintSaveReadsBack(testCase.strPath)) << testCase.strId << ": xmllint changed";
      EXPECT_TRUE(xml.OpenFile(path.c_str())) << testCase.strId;
      const bool bReadable = found->second == kDropsInvalidDefault;
      std::remove(saved.c_str());
      EXPECT_EQ(xml.SaveAs(Wide(saved).c_str()), bReadable ? TRUE : FALSE) << testCase.strId;
      EXPECT_EQ(FileExists(saved), bReadable) << testCase.strId;
      if (bReadable) {
        EXPECT_TRUE(xml.OpenFile(Wide(saved).c_str())) << testCase.strId;
      }
    }
    xml.Close();
    return true;
  }

  std::vector<ConformanceCase> m_Cases;
  std::map<std::string, Libxml2Deviation> m_Deviations;
  // The suite makes libxml2 report thousands of errors; they are the expected ones.
  QuietLibxmlErrors m_Quiet;
};

// Both forms of OpenFile refuse it with their own error entry, and the object
// then parses a good text.
TEST_F(Conformance, NotWellFormedDocumentsAreRefusedAndLeaveAUsableObject) {
  TempDir dir;
  XmlObject xml = NewObject();
  std::u16string good = u"<ok><after/></ok>";
  int iChecked = 0;
  for (const ConformanceCase &testCase : m_Cases) {
    if (testCase.strType != "not-wf" || CheckDeviation(*xml, testCase, dir.File("saved.xml")))
      continue;
    const std::u16string path = Wide(testCase.strPath);
    xml->Close();
    {
      LogCapture log;
      EXPECT_FALSE(xml->OpenFile(path.c_str())) << testCase.strId << " " << testCase.strPath;
      EXPECT_EQ(log.Entries(),
                RefusedOpenFileTrace(path))
          << testCase.strId;
    }
    {
      LogCapture log;
      EXPECT_FALSE(xml->OpenFile(path.c_str(), nullptr, 0)) << testCase.strId;
      EXPECT_EQ(log.Entries(),
                RefusedOpenFileWithOptionsTrace(path))
          << testCase.strId;
    }
    EXPECT_TRUE(xml->ParseMemory(good.data(), static_cast<int>(good.size()))) << testCase.strId;
    ++iChecked;
  }
  EXPECT_GT(iChecked, 500);
}

// Saved and opened again, the document has the canonical form of the original.
TEST_F(Conformance, WellFormedDocumentsSurviveASaveUnchanged) {
  TempDir dir;
  const std::string saved = dir.File("saved.xml");
  XmlObject xml = NewObject();
  int iChecked = 0;
  for (const ConformanceCase &testCase : m_Cases) {
    if ((testCase.strType != "valid" && testCase.strType != "invalid") ||
        (testCase.strEntities != "none" && !testCase.strEntities.empty()) ||
        CheckDeviation(*xml, testCase, saved))
      continue;
    ExpectSavedUnchanged(*xml, testCase, saved);
    ++iChecked;
  }
  EXPECT_GT(iChecked, 500);
}

}  // namespace

// OpenFile names nodes from the parser's dictionary and keeps short texts in
// their nodes, yet builds the tree xmlParseFile builds, for every document of
// the suite, well-formed or not.
TEST_F(Conformance, OpenFileBuildsTheTreeXmlParseFileBuilds) {
  for (const ConformanceCase &testCase : m_Cases) ExpectTreeOfParseFile(testCase.strPath);
}
