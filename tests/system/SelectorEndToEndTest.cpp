// The shipped selector with the shipped back-end, in one process with the
// engine's own factory.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LogCapture.h"
#include "OrnCoreXml.h"
#include "OrnXml.h"
#include "TempDir.h"

namespace {

// One call with the libxml type must produce exactly one log entry: the trace line of the
// no-argument factory. The document it hands out must parse, save, and reopen.
TEST(SelectorEndToEnd, ShippedBackEndHandsOutEngineDocuments) {
  TempDir dir;
  LogCapture log;
  iCOrnXml *pXml = GetOrnXmlInterface(XML_TYPE_LIBXML);
  ASSERT_NE(pXml, nullptr);
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Info(u"iCOrnXml *GetOrnXmlInterface(void)")}));

  // The length counts UTF-16 units without the terminator, giving 32 here.
  TCHAR text[] = u"<Config><Item>42</Item></Config>";
  EXPECT_TRUE(pXml->ParseMemory(text, static_cast<int>(std::char_traits<TCHAR>::length(text))));
  EXPECT_TRUE(pXml->SaveAs(dir.WideFile("saved.xml").c_str()));
  // The object is released before the file is read back. The saved bytes must contain the element
  // text unchanged on one line.
  pXml->Release();
  EXPECT_NE(ReadFile(dir.File("saved.xml")).find("<Config><Item>42</Item></Config>"), std::string::npos);

  // A second object from the selector must open the file the first one wrote.
  iCOrnXml *pReader = GetOrnXmlInterface(XML_TYPE_LIBXML);
  ASSERT_NE(pReader, nullptr);
  EXPECT_TRUE(pReader->OpenFile(dir.WideFile("saved.xml").c_str()));
  pReader->Release();
}

TEST(SelectorEndToEnd, BackEndIsFoundBesideTheSelector) {
  iCOrnXml *pXml = GetOrnXmlInterface(XML_TYPE_LIBXML);
  ASSERT_NE(pXml, nullptr);
  pXml->Release();

  // RTLD_NOLOAD makes dlopen succeed only for a file already loaded. A non-null handle therefore
  // shows the back-end came from the selector's own folder.
  const std::filesystem::path besideSelector =
      std::filesystem::path(ORNXML_OrnCoreXml).parent_path() / "libOrnLibXml.so";
  void *hModule = dlopen(besideSelector.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(hModule, nullptr);
  // dlopen with RTLD_NOLOAD still takes a reference, so it is dropped again.
  if (hModule != nullptr) dlclose(hModule);
}

// Two calls must give two distinct objects. Each object is released only when it is not NULL.
TEST(SelectorEndToEnd, EachCallGivesANewObject) {
  iCOrnXml *pFirst = GetOrnXmlInterface(XML_TYPE_LIBXML);
  iCOrnXml *pSecond = GetOrnXmlInterface(XML_TYPE_LIBXML);
  EXPECT_NE(pFirst, nullptr);
  EXPECT_NE(pFirst, pSecond);
  if (pFirst != nullptr) pFirst->Release();
  if (pSecond != nullptr) pSecond->Release();
}

#ifdef ORNXML_HAVE_PUGIXML_ENGINE
// Type 0 is answered by the pugixml module beside the selector: its objects
// trace the factory's line, and what one saves the other engine reads.
TEST(SelectorEndToEnd, TypeZeroHandsOutPugixmlDocuments) {
  TempDir dir;
  LogCapture log;
  iCOrnXml *pXml = GetOrnXmlInterface(XML_TYPE_MSXML);
  ASSERT_NE(pXml, nullptr);
  EXPECT_EQ(log.Entries(), (std::vector<LogEntry>{Info(u"iCOrnXml *GetOrnXmlInterface(void)")}));
  TCHAR text[] = u"<Config><Item>42</Item></Config>";
  EXPECT_TRUE(pXml->ParseMemory(text, static_cast<int>(std::char_traits<TCHAR>::length(text))));
  EXPECT_TRUE(pXml->SaveAs(dir.WideFile("saved.xml").c_str()));
  pXml->Release();

  // The reader uses the other engine's type, so it reads what the pugixml object saved.
  iCOrnXml *pReader = GetOrnXmlInterface(XML_TYPE_LIBXML);
  ASSERT_NE(pReader, nullptr);
  COrnString strText;
  EXPECT_TRUE(pReader->OpenFile(dir.WideFile("saved.xml").c_str()));
  EXPECT_TRUE(pReader->GetElementText(u"Config/Item", strText));
  EXPECT_EQ(strText, COrnString(u"42"));
  pReader->Release();

  const std::filesystem::path besideSelector =
      std::filesystem::path(ORNXML_OrnCoreXml).parent_path() / "libOrnMsXml.so";
  void *hModule = dlopen(besideSelector.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(hModule, nullptr);
  if (hModule != nullptr) dlclose(hModule);
}
#else
// Without the pugixml engine, type XML_TYPE_MSXML must find no module and give NULL.
TEST(SelectorEndToEnd, NoModuleShipsForTypeZeroWithoutPugixml) {
  EXPECT_EQ(GetOrnXmlInterface(XML_TYPE_MSXML), nullptr);
}
#endif

// Looks the symbol up in the global scope and maps its address to the file that holds it. Only the
// file name is returned. The result is empty when the symbol is missing or dladdr finds no file.
std::string FileNameOfSymbol(const char *pSymbol) {
  Dl_info info{};
  void *pAddress = dlsym(RTLD_DEFAULT, pSymbol);
  if (pAddress == nullptr || dladdr(pAddress, &info) == 0) return {};
  return std::filesystem::path(info.dli_fname).filename().string();
}

// The two factories share a name, not a symbol: each resolves into its own
// library, and both serve documents side by side.
TEST(SelectorEndToEnd, EngineAndSelectorFactoriesLiveInOneProcess) {
  // These are the mangled names of the no-argument factory and the XML_TYPE_LIBRARY overload. Each
  // must resolve into its own library.
  EXPECT_EQ(FileNameOfSymbol("_Z18GetOrnXmlInterfacev"), ORNXML_ENGINE_SONAME);
  EXPECT_EQ(FileNameOfSymbol("_Z18GetOrnXmlInterface16XML_TYPE_LIBRARY"), ORNXML_SELECTOR_SONAME);

  iCOrnXml *pEngineObject = GetOrnXmlInterface();
  iCOrnXml *pSelectedObject = GetOrnXmlInterface(XML_TYPE_LIBXML);
  ASSERT_NE(pSelectedObject, nullptr);
  TCHAR first[] = u"<A/>";
  TCHAR second[] = u"<B><C/></B>";
  // 4 and 11 are the character counts of the two literals without their terminators.
  EXPECT_TRUE(pEngineObject->ParseMemory(first, 4));
  EXPECT_TRUE(pSelectedObject->ParseMemory(second, 11));
  pEngineObject->Release();
  pSelectedObject->Release();
}

}  // namespace
