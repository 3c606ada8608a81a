// A caller of the installed selector: gets a document object of the shipped
// back-end by type, parses a text into it and saves it to the file named on
// the command line, then reads that file back through a second object; the
// same through type 0 when the second argument is "with-type-0", else type 0
// must answer NULL.
#include <OrnCoreXml.h>
#include <OrnXml.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::u16string WidenAscii(const std::string &text) { return std::u16string(text.begin(), text.end()); }

bool SavesAndReadsBack(XML_TYPE_LIBRARY eType, const std::string &strFile) {
  iCOrnXml *pWriter = GetOrnXmlInterface(eType);
  if (pWriter == nullptr) return false;
  TCHAR text[] = u"<Config><Item>42</Item></Config>";
  const std::u16string strWideFile = WidenAscii(strFile);
  const bool bSaved = pWriter->ParseMemory(text, sizeof text / sizeof text[0] - 1) &&
                      pWriter->SaveAs(strWideFile.c_str());
  pWriter->Release();

  std::ostringstream content;
  content << std::ifstream(strFile).rdbuf();
  iCOrnXml *pReader = GetOrnXmlInterface(eType);
  if (pReader == nullptr) return false;
  const bool bRead = pReader->OpenFile(strWideFile.c_str());
  pReader->Release();
  return bSaved && bRead && content.str().find("<Item>42</Item>") != std::string::npos;
}

}  // namespace

int main(int argc, char **argv) {
  const bool bTypeZero = argc == 3 && std::string(argv[2]) == "with-type-0";
  const bool ok = argc == 3 && SavesAndReadsBack(XML_TYPE_LIBXML, argv[1]) &&
                  (bTypeZero ? SavesAndReadsBack(XML_TYPE_MSXML, std::string(argv[1]) + ".0")
                             : GetOrnXmlInterface(XML_TYPE_MSXML) == nullptr) &&
                  GetOrnXmlInterface(static_cast<XML_TYPE_LIBRARY>(1)) == nullptr;
  puts(ok ? "installed selector caller: ok" : "installed selector caller: FAILED");
  return ok ? 0 : 1;
}
