// The selector against fake back-end modules put beside a fresh copy of it.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "SelectorInstall.h"

namespace {

const std::string kMsXmlFile = "libOrnMsXml.so";
const std::string kLibXmlFile = "libOrnLibXml.so";

XML_TYPE_LIBRARY Type(int32_t iValue) { return static_cast<XML_TYPE_LIBRARY>(iValue); }

struct EntryCase {
  const char *pName;
  const char *pBuiltModule;
  std::string strInstalledAs;
  XML_TYPE_LIBRARY eType;
  bool bAnswered;  // the module's own object comes back; else NULL
  bool bLoaded;
};

void PrintTo(const EntryCase &c, std::ostream *out) { *out << c.pName; }

class SelectorEntry : public testing::TestWithParam<EntryCase> {};

// Each case puts one fake build under one file name and asks for one type. IsLoaded is asserted
// first, so the remaining checks run only when the load state matches. An answered case needs the
// module's own object and needs that module to have received exactly the requested type. An
// unanswered case needs NULL, and a loaded module must report -1 from ReceivedType, meaning it was
// handed no type.
TEST_P(SelectorEntry, TypeNamesModuleAndEntry) {
  const EntryCase &c = GetParam();
  SelectorInstall install;
  install.Put(c.pBuiltModule, c.strInstalledAs);

  IOrnXml *pResult = install.GetOrnXmlInterface(c.eType);

  ASSERT_EQ(install.IsLoaded(c.strInstalledAs), c.bLoaded);
  if (c.bAnswered) {
    EXPECT_EQ(pResult, install.InterfaceOf(c.strInstalledAs));
    EXPECT_EQ(install.ReceivedType(c.strInstalledAs), c.eType);
  } else {
    EXPECT_EQ(pResult, nullptr);
    if (c.bLoaded) {
      EXPECT_EQ(install.ReceivedType(c.strInstalledAs), -1);
    }
  }
}

// The cases name the build and the file name separately, so a mismatch shows what the selector
// goes by. In "TypeTwoIgnoresMsXmlEntry" the MsXml fake sits under the LibXml file name: the file
// is loaded but the answer is NULL. The two "LeavesAlone" cases put the both-entries build only
// under the other type's name, so nothing is loaded at all. The lambda names each instance by
// pName, so these names must be valid test names.
INSTANTIATE_TEST_SUITE_P(
    Modules, SelectorEntry,
    testing::Values(
        EntryCase{"LibXmlEntryAnswersTypeTwo", ORNXML_SelectorFakeLibXml, kLibXmlFile,
                  XML_TYPE_LIBXML, true, true},
        EntryCase{"MsXmlEntryAnswersTypeZero", ORNXML_SelectorFakeMsXml, kMsXmlFile,
                  XML_TYPE_MSXML, true, true},
        EntryCase{"TypeTwoIgnoresMsXmlEntry", ORNXML_SelectorFakeMsXml, kLibXmlFile,
                  XML_TYPE_LIBXML, false, true},
        EntryCase{"TypeZeroIgnoresLibXmlEntry", ORNXML_SelectorFakeLibXml, kMsXmlFile,
                  XML_TYPE_MSXML, false, true},
        EntryCase{"TypeTwoLeavesMsXmlModuleAlone", ORNXML_SelectorFakeBothEntries, kMsXmlFile,
                  XML_TYPE_LIBXML, false, false},
        EntryCase{"TypeZeroLeavesLibXmlModuleAlone", ORNXML_SelectorFakeBothEntries, kLibXmlFile,
                  XML_TYPE_MSXML, false, false}),
    [](const testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.pName); });

// The fake's entry returns NULL. The selector must pass that NULL on, and the module must still
// have received the type.
TEST(Selector, NullAnswerOfEntryIsPassedOn) {
  SelectorInstall install;
  install.Put(ORNXML_SelectorFakeNullAnswer, kLibXmlFile);

  EXPECT_EQ(install.GetOrnXmlInterface(XML_TYPE_LIBXML), nullptr);
  EXPECT_EQ(install.ReceivedType(kLibXmlFile), XML_TYPE_LIBXML);
}

// The module exports no entry, so both calls give NULL. A load count of 1 after two calls shows
// that the handle from the first load is kept and reused.
TEST(Selector, ModuleWithoutEntryGivesNullAndStaysCached) {
  SelectorInstall install;
  install.Put(ORNXML_SelectorFakeNoEntry, kLibXmlFile);

  EXPECT_EQ(install.GetOrnXmlInterface(XML_TYPE_LIBXML), nullptr);
  EXPECT_EQ(install.GetOrnXmlInterface(XML_TYPE_LIBXML), nullptr);
  EXPECT_EQ(install.TakeLoadCount(kLibXmlFile), 1);
}

// Both calls fail while no file exists. After Put, both types are answered, so an earlier failure
// to find the file does not stop a later load.
TEST(Selector, MissingModuleIsLoadedOnceItAppears) {
  SelectorInstall install;

  EXPECT_EQ(install.GetOrnXmlInterface(XML_TYPE_LIBXML), nullptr);
  EXPECT_EQ(install.GetOrnXmlInterface(XML_TYPE_MSXML), nullptr);
  install.Put(ORNXML_SelectorFakeLibXml, kLibXmlFile);
  install.Put(ORNXML_SelectorFakeMsXml, kMsXmlFile);

  IOrnXml *pLibXml = install.GetOrnXmlInterface(XML_TYPE_LIBXML);
  IOrnXml *pMsXml = install.GetOrnXmlInterface(XML_TYPE_MSXML);
  EXPECT_EQ(pLibXml, install.InterfaceOf(kLibXmlFile));
  EXPECT_EQ(pMsXml, install.InterfaceOf(kMsXmlFile));
}

// Both file names hold a build with both entries. Any NULL here therefore comes from the type
// itself and not from a missing module.
TEST(Selector, TypesWithoutBackEndGiveNullAndLoadNothing) {
  SelectorInstall install;
  install.Put(ORNXML_SelectorFakeBothEntries, kMsXmlFile);
  install.Put(ORNXML_SelectorFakeBothEntries, kLibXmlFile);

  // 256 and 258 are 0 and 2 in their low byte.
  for (int32_t iType : {1, 3, -1, -2, 256, 258, INT32_MAX, INT32_MIN}) {
    // Each value must give NULL. The streamed iType names the failing value in the message.
    EXPECT_EQ(install.GetOrnXmlInterface(Type(iType)), nullptr) << iType;
  }
  // Neither module may be loaded, so an unknown type is refused before any file is opened.
  EXPECT_FALSE(install.IsLoaded(kMsXmlFile));
  EXPECT_FALSE(install.IsLoaded(kLibXmlFile));
}

// Both modules export both entries, so a call answered by the other type's
// module would come back with that module's object.
TEST(Selector, EachTypeIsAnsweredByItsOwnModule) {
  SelectorInstall install;
  install.Put(ORNXML_SelectorFakeBothEntries, kMsXmlFile);
  install.Put(ORNXML_SelectorFakeBothEntries, kLibXmlFile);

  // The second round is answered from the handles kept in the first round and must still route
  // each type to its own module.
  for (int iRound = 0; iRound < 2; ++iRound) {
    IOrnXml *pMsXml = install.GetOrnXmlInterface(XML_TYPE_MSXML);
    IOrnXml *pLibXml = install.GetOrnXmlInterface(XML_TYPE_LIBXML);
    EXPECT_EQ(pMsXml, install.InterfaceOf(kMsXmlFile));
    EXPECT_EQ(pLibXml, install.InterfaceOf(kLibXmlFile));
  }
  // The two module objects must differ, or the two checks above could not tell a swapped answer
  // from a correct one.
  EXPECT_NE(install.InterfaceOf(kMsXmlFile), install.InterfaceOf(kLibXmlFile));
  // Exactly one load per file across four calls.
  EXPECT_EQ(install.TakeLoadCount(kMsXmlFile), 1);
  EXPECT_EQ(install.TakeLoadCount(kLibXmlFile), 1);
}

// ReasonCase is one call of DllMain. bForgets marks the reasons after which the kept module
// handles must be gone.
struct ReasonCase {
  const char *pName;
  DWORD dwReason;
  bool bForgets;
};

// Prints only the case name when gtest shows this parameter in a message.
void PrintTo(const ReasonCase &c, std::ostream *out) { *out << c.pName; }

class SelectorEntryPoint : public testing::TestWithParam<ReasonCase> {};

// A forgotten handle shows as a second load of the same, still loaded module.
TEST_P(SelectorEntryPoint, AttachForgetsCachedModules) {
  // Both types are asked once first, with ASSERT_NE, so both handles are really kept before
  // DllMain runs.
  const ReasonCase &c = GetParam();
  SelectorInstall install;
  install.Put(ORNXML_SelectorFakeBothEntries, kMsXmlFile);
  install.Put(ORNXML_SelectorFakeBothEntries, kLibXmlFile);
  ASSERT_NE(install.GetOrnXmlInterface(XML_TYPE_MSXML), nullptr);
  ASSERT_NE(install.GetOrnXmlInterface(XML_TYPE_LIBXML), nullptr);

  // DllMain must return TRUE for every reason in the table, including the unnamed values.
  EXPECT_EQ(install.DllMain(c.dwReason), TRUE);

  IOrnXml *pLibXml = install.GetOrnXmlInterface(XML_TYPE_LIBXML);
  IOrnXml *pMsXml = install.GetOrnXmlInterface(XML_TYPE_MSXML);
  EXPECT_EQ(pLibXml, install.InterfaceOf(kLibXmlFile));
  EXPECT_EQ(pMsXml, install.InterfaceOf(kMsXmlFile));
  // A forgotten handle makes the next call load the file again, giving 2. A kept handle gives 1.
  const int iExpectedLoads = c.bForgets ? 2 : 1;
  EXPECT_EQ(install.TakeLoadCount(kMsXmlFile), iExpectedLoads);
  EXPECT_EQ(install.TakeLoadCount(kLibXmlFile), iExpectedLoads);
}

// The four named reasons are followed by two values outside them. Only ProcessAttach and
// ThreadAttach are expected to forget the handles.
INSTANTIATE_TEST_SUITE_P(Reasons, SelectorEntryPoint,
                         testing::Values(ReasonCase{"ProcessDetach", DLL_PROCESS_DETACH, false},
                                         ReasonCase{"ProcessAttach", DLL_PROCESS_ATTACH, true},
                                         ReasonCase{"ThreadAttach", DLL_THREAD_ATTACH, true},
                                         ReasonCase{"ThreadDetach", DLL_THREAD_DETACH, false},
                                         ReasonCase{"Unknown", 4, false},
                                         ReasonCase{"Largest", 0xFFFFFFFFu, false}),
                         [](const testing::TestParamInfo<ReasonCase> &info) {
                           return std::string(info.param.pName);
                         });

}  // namespace
