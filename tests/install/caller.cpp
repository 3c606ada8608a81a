// A caller built against an installed copy: opens a document from memory and
// checks its root element's name.
#include <OrnXml.h>

#include <cstdio>

int main() {
  iCOrnXml *pXml = GetOrnXmlInterface();
  TCHAR text[] = u"<Config><Item>1</Item></Config>";
  COrnString strRoot;
  const bool ok = pXml->ParseMemory(text, sizeof text / sizeof text[0] - 1) &&
                  pXml->GetRoot(strRoot) && strRoot.CompareNoCase(u"config") == 0;
  pXml->Release();
  puts(ok ? "installed caller: ok" : "installed caller: FAILED");
  return ok ? 0 : 1;
}
