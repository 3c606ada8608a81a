// A caller's first program: open a document, read its root element's name and
// save a copy, with the library's trace written to standard error.
#include <OrnXml.h>

#include <cstdio>

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : "config.xml";
  COrnLog::GetInstance()->SetSink(OrnLogFileSink, stderr);  // optional: see the trace

  iCOrnXml *pXml = GetOrnXmlInterface();
  if (!pXml->OpenFile(COrnString::FromUtf8(path))) {
    fprintf(stderr, "cannot open %s\n", path);
    pXml->Release();
    return 1;
  }
  COrnString strRoot;
  pXml->GetRoot(strRoot);
  printf("root element: %s\n", strRoot.ToUtf8().c_str());
  const BOOL bSaved = pXml->SaveAs(u"first_program_copy.xml");
  printf("saved a copy: %s\n", bSaved ? "yes" : "no");
  pXml->Release();
  return bSaved ? 0 : 1;
}
