// The document object: factory, Release, Close, copying, and calls through
// the interface that a derived class can override.
#include <gtest/gtest.h>
#include <libxml/xmlIO.h>

#include <cstring>
#include <vector>

#include "DocumentProbe.h"
#include "EngineProbe.h"
#include "LogCapture.h"
#include "TempDir.h"

namespace {

// Fixture appends a file name to this compile-time path, made of the build-defined fixture
// directory and "/documents/", and widens the result to the UTF-16 form the interface takes.
const char kFixtures[] = ORNXML_FIXTURE_DIR "/documents/";

std::u16string Fixture(const char *name) { return Wide(std::string(kFixtures) + name); }

class DocumentObjectOnEachEngine : public EngineTest {};
// Each TEST_P on this fixture runs once for every engine type the macro instantiates, and
// GetParam() yields that engine type.
ORNXML_ON_EVERY_ENGINE(DocumentObjectOnEachEngine);

// Through the selector, whose back-end entry calls the engine's factory.
TEST_P(DocumentObjectOnEachEngine, FactoryAndReleaseWriteTheirInformationLines) {
  // The capture starts before GetOrnXmlInterface, so the factory's information line is the first
  // entry; the expected list shows that Release itself runs Close.
  LogCapture log;
  iCOrnXml *pXml = GetOrnXmlInterface(GetParam());
  ASSERT_NE(pXml, nullptr);
  pXml->Release();
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{Info(u"iCOrnXml *GetOrnXmlInterface(void)"),
                                   Info(u"void COrnXml::Release(void)"),
                                   Enter(u"COrnXml::Close(void)"), Exit(u"COrnXml::Close(void)")}));
}

TEST_P(DocumentObjectOnEachEngine, ReleaseOfAnOpenFileClosesIt) {
  iCOrnXml *pXml = GetOrnXmlInterface(GetParam());
  const std::u16string name = Fixture("simple.xml");
  ASSERT_TRUE(pXml->OpenFile(name.c_str()));
  // The capture starts only after OpenFile, so just Release's lines are compared; with a document
  // open, Close adds a line naming it, followed by one trailing space.
  LogCapture log;
  pXml->Release();
  EXPECT_EQ(log.Entries(),
            (std::vector<LogEntry>{Info(u"void COrnXml::Release(void)"), Enter(u"COrnXml::Close(void)"),
                                   Info(u"COrnXml::Close m_strDocumentName = " + name + u" "),
                                   Exit(u"COrnXml::Close(void)")}));
}

// An object that never opened anything can be closed repeatedly: each Close writes only its enter
// and exit pair and leaves no document behind.
TEST(DocumentObject, CloseWithoutDocumentWritesOnlyItsOwnLines) {
  DocumentProbe xml;
  LogCapture log;
  xml.Close();
  xml.Close();
  const std::vector<LogEntry> once = {Enter(u"COrnXml::Close(void)"), Exit(u"COrnXml::Close(void)")};
  std::vector<LogEntry> twice = once;
  // Appending the pair to a copy of itself gives the four entries that two Close calls are
  // expected to write.
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(log.Entries(), twice);
  EXPECT_FALSE(xml.IsOpen());
  EXPECT_EQ(xml.Document(), nullptr);
}

TEST(DocumentObject, CloseOfAMemoryDocumentNamesNoFile) {
  DocumentProbe xml;
  TCHAR text[] = u"<a/>";
  // The size 4 is the number of UTF-16 characters in "<a/>", with the terminator left out.
  ASSERT_TRUE(xml.ParseMemory(text, 4));
  LogCapture log;
  xml.Close();
  // A document parsed from memory still gets the name line, but the name is empty, so two spaces
  // follow the "=".
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Enter(u"COrnXml::Close(void)"),
                                                  Info(u"COrnXml::Close m_strDocumentName =  "),
                                                  Exit(u"COrnXml::Close(void)")}));
  EXPECT_FALSE(xml.IsOpen());
  EXPECT_EQ(xml.Document(), nullptr);
  EXPECT_EQ(xml.DocumentName(), u"");
}

// libxml2's process-wide clean-up would drop input handlers that the program
// registered; closing a document must leave them in place.
int g_iOpened = 0;
int MatchTestScheme(const char *name) { return strncmp(name, "ornxml-test:", 12) == 0; }
// Every open of the test scheme is counted and gets its own read offset on the heap, which
// CloseTestScheme deletes.
void *OpenTestScheme(const char *) {
  ++g_iOpened;
  return new size_t(0);
}
int ReadTestScheme(void *context, char *buffer, int len) {
  static const char kDocument[] = "<scheme>ok</scheme>";
  size_t &offset = *static_cast<size_t *>(context);
  // At most len bytes are copied, and never past the text without its terminator; once the offset
  // reaches the end, 0 is returned, which libxml2 takes as end of input.
  const size_t n = std::min(static_cast<size_t>(len), sizeof kDocument - 1 - offset);
  memcpy(buffer, kDocument + offset, n);
  offset += n;
  return static_cast<int>(n);
}
int CloseTestScheme(void *context) {
  delete static_cast<size_t *>(context);
  return 0;
}

TEST(DocumentObject, CloseLeavesLibxml2ProcessStateAlone) {
  const int handler = xmlRegisterInputCallbacks(MatchTestScheme, OpenTestScheme, ReadTestScheme,
                                                CloseTestScheme);
  // A negative handle means the callbacks were not registered.
  ASSERT_GE(handler, 0);
  DocumentProbe xml;
  ASSERT_TRUE(xml.OpenFile(u"ornxml-test:first"));
  xml.Close();
  ASSERT_TRUE(xml.OpenFile(u"ornxml-test:second"));
  EXPECT_EQ(xml.RootName(), "scheme");
  // Two opens through the scheme show that the handler was still registered after the first Close.
  EXPECT_EQ(g_iOpened, 2);
  xml.Close();
  // This removes the most recently registered input handler, so later tests do not match this
  // scheme.
  xmlPopInputCallbacks();
}

TEST(DocumentObject, CopiesOwnTheirOwnTree) {
  DocumentProbe source;
  TCHAR text[] = u"<a>x</a>";
  ASSERT_TRUE(source.ParseMemory(text, 8));
  DocumentProbe copy(source);
  ASSERT_TRUE(copy.IsOpen());
  // The copy holds a different tree pointer, so closing the source cannot free what the copy
  // reads.
  EXPECT_NE(copy.Document(), source.Document());
  EXPECT_EQ(copy.RootText(), "x");
  source.Close();  // the copy's tree outlives the source's
  EXPECT_EQ(copy.RootText(), "x");

  DocumentProbe empty;
  // Copying an object without a document gives another object without one, not an empty tree.
  DocumentProbe copyOfEmpty(empty);
  EXPECT_FALSE(copyOfEmpty.IsOpen());
  EXPECT_EQ(copyOfEmpty.Document(), nullptr);
}

TEST(DocumentObject, AssignmentReplacesTheTargetsDocumentAndSelfAssignmentKeepsIt) {
  DocumentProbe target;
  DocumentProbe source;
  TCHAR first[] = u"<first/>";
  TCHAR second[] = u"<second/>";
  ASSERT_TRUE(target.ParseMemory(first, 8));
  ASSERT_TRUE(source.ParseMemory(second, 9));
  target = source;  // the target's own tree is freed (the sanitizer run shows no leak)
  EXPECT_EQ(target.RootName(), "second");
  EXPECT_NE(target.Document(), source.Document());
  xmlDocPtr before = target.Document();
  DocumentProbe &alias = target;
  // Assigning through a reference to itself must keep the same tree; the pointer comparison below
  // shows it was neither freed nor recopied.
  target = alias;
  EXPECT_EQ(target.Document(), before);
  EXPECT_TRUE(target.IsOpen());
}

// Records which operations the object calls on itself through the interface.
class RecordingXml : public COrnXml {
 public:
  // The names of the overridden calls, in the order they were made.
  std::vector<std::string> calls;
  void Close() override {
    calls.push_back("Close");
    COrnXml::Close();
  }
  BOOL ParseMemory(TCHAR *pBuffer, int iSize) override {
    calls.push_back("ParseMemory");
    return COrnXml::ParseMemory(pBuffer, iSize);
  }
  BOOL SaveAs(LPCTSTR strFileName) override {
    calls.push_back("SaveAs");
    return COrnXml::SaveAs(strFileName);
  }
  using iCOrnXml::OpenFile;
  using iCOrnXml::ParseMemory;
};

TEST(DocumentObject, OperationsCallOverridesThroughTheInterface) {
  TempDir dir;
  RecordingXml xml;
  ASSERT_TRUE(xml.CreateXMLFile(dir.WideFile("new.xml").c_str(), FILE_ATTRIBUTE_NORMAL, u"Root"));
  // CreateXMLFile reaches ParseMemory, Close and SaveAs through virtual dispatch, so a derived
  // class sees every step.
  EXPECT_EQ(xml.calls, (std::vector<std::string>{"ParseMemory", "Close", "SaveAs", "Close"}));
  xml.calls.clear();
  const std::u16string name = Fixture("simple.xml");
  iCOrnXml &interface = xml;
  ASSERT_TRUE(interface.OpenFile(name.c_str()));
  ASSERT_TRUE(interface.OpenFile(name.c_str()));
  ASSERT_TRUE(interface.OpenFile(name.c_str(), nullptr, 0));
  // Three opens record only two Close calls and no ParseMemory, so reading a file does not go
  // through the overridable ParseMemory.
  EXPECT_EQ(xml.calls, (std::vector<std::string>{"Close", "Close"}));
}

}  // namespace
