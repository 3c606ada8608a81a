// A caller built against an installed copy: creates a document file in the
// folder given as its argument and opens it again, and prints the version of
// the headers it was built with.
#include <OrnXml.h>
#include <OrnXmlVersion.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  const COrnString strFile = COrnString::FromUtf8((std::string(argv[1]) + "/created.xml").c_str());
  iCOrnXml *pXml = GetOrnXmlInterface();
  const bool ok = pXml->CreateXMLFile(strFile, FILE_ATTRIBUTE_NORMAL, u"Config") &&
                  pXml->OpenFile(strFile);
  pXml->Release();
  printf("installed caller %s: %s\n", ORNXML_VERSION_STRING, ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
