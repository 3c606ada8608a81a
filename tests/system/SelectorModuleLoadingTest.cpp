// The platform's module loading, which the selector is written against.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "OrnModule.h"
#include "TempDir.h"
#include "WideText.h"

namespace {

// A name gains the "lib" prefix. A trailing ".dll" in either case becomes ".so", and a name with
// no suffix gets ".so" appended. The folder part is kept. "Orn.Xml.dll" changes only its last
// suffix, and a name already of the form "libxml2.so.2" passes through unchanged. Non-ASCII UTF-16
// comes out as UTF-8 bytes.
TEST(SelectorModuleLoading, ModuleNamesDesignateLinuxFiles) {
  const struct {
    std::u16string strName;
    std::string strFile;
  } cases[] = {
      {u"OrnLibXml.dll", "libOrnLibXml.so"},
      {u"OrnMsXml.dll", "libOrnMsXml.so"},
      {u"OrnMsXml.DLL", "libOrnMsXml.so"},
      {u"OrnLog64", "libOrnLog64.so"},
      {u"Orn.Xml.dll", "libOrn.Xml.so"},
      {u"/opt/orn/OrnLibXml.dll", "/opt/orn/libOrnLibXml.so"},
      {u"modules.d/OrnLibXml", "modules.d/libOrnLibXml.so"},
      {u"libxml2.so.2", "libxml2.so.2"},
      {u"Gr\u00fcn.dll", "libGr\xc3\xbcn.so"},
  };
  // The expected file is streamed so a failure names the case.
  for (const auto &c : cases) EXPECT_EQ(ModuleFileName(c.strName.c_str()), c.strFile) << c.strFile;
}

// A null name, an empty name, and a name with no file behind it must each give a null handle.
TEST(SelectorModuleLoading, NoNameLoadsNothing) {
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(LoadLibraryW(u""), nullptr);
  EXPECT_EQ(LoadLibraryW(u"OrnNoSuchModule.dll"), nullptr);
}

// The file name of the libxml2 this program runs with: its soname differs
// between releases (libxml2.so.2, libxml2.so.16).
std::u16string LoadedLibxml2FileName() {
  // Empty when xmlReadMemory cannot be found or dladdr reports no file. The caller's prefix
  // assertion then fails.
  Dl_info info{};
  const void *pEntry = dlsym(RTLD_DEFAULT, "xmlReadMemory");
  if (pEntry == nullptr || dladdr(pEntry, &info) == 0 || info.dli_fname == nullptr) return u"";
  return Wide(std::filesystem::path(info.dli_fname).filename().string());
}

TEST(SelectorModuleLoading, NameWithoutFolderFallsBackToLoaderSearch) {
  const std::u16string strName = LoadedLibxml2FileName();
  ASSERT_EQ(strName.rfind(u"libxml2.so.", 0), 0u);
  HMODULE hModule = LoadLibraryW(strName.c_str());
  ASSERT_NE(hModule, nullptr);
  // Loading the same name again must give back the same handle.
  EXPECT_EQ(LoadLibraryW(strName.c_str()), hModule);
  EXPECT_NE(GetProcAddress(hModule, "xmlReadMemory"), nullptr);
}

// Only libOrnFake.so exists in the temporary folder. A name for a missing file gives NULL even
// though the loader search could look elsewhere. "OrnFake.dll" and "OrnFake" name the same file
// and share one handle. The copy is the LibXml fake, so only GetLibXmlInterface resolves.
TEST(SelectorModuleLoading, NameWithFolderLoadsThatFileOnly) {
  TempDir dir;
  std::filesystem::copy_file(ORNXML_SelectorFakeLibXml, dir.File("libOrnFake.so"));
  EXPECT_EQ(LoadLibraryW(dir.WideFile("OrnMissing.dll").c_str()), nullptr);

  HMODULE hModule = LoadLibraryW(dir.WideFile("OrnFake.dll").c_str());
  ASSERT_NE(hModule, nullptr);
  EXPECT_EQ(LoadLibraryW(dir.WideFile("OrnFake").c_str()), hModule);
  EXPECT_NE(GetProcAddress(hModule, "GetLibXmlInterface"), nullptr);
  EXPECT_EQ(GetProcAddress(hModule, "GetMsXmlInterface"), nullptr);
}

// The dependency exports GetLibXmlInterface, and dlsym on its handle finds it. GetProcAddress on
// the module must look only at the module's own symbols. A null module must give NULL rather than
// a global lookup.
TEST(SelectorModuleLoading, EntriesOfDependenciesAreNotTheModules) {
  const std::string strFolder = std::filesystem::path(ORNXML_SelectorFakeNoEntry).parent_path().string();
  HMODULE hModule = LoadLibraryW(Wide(strFolder + "/SelectorFakeNoEntry.dll").c_str());
  ASSERT_NE(hModule, nullptr);
  void *hDependency = dlopen(ORNXML_SelectorFakeDependency, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(hDependency, nullptr);
  EXPECT_NE(dlsym(hDependency, "GetLibXmlInterface"), nullptr);
  dlclose(hDependency);

  EXPECT_EQ(GetProcAddress(hModule, "GetLibXmlInterface"), nullptr);
  EXPECT_NE(GetProcAddress(hModule, "FakeNoEntryLoaded"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "FakeNoEntryLoaded"), nullptr);
}

}  // namespace
