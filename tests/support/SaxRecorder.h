// A streaming handler that records every event it receives, in order, with
// its texts and numbers, and deletes the attribute records it is given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "OrnTextConversion.h"
#include "OrnXml.h"

struct SaxEvent {
  std::string strKind;  // the handler operation, e.g. "StartElement"
  // The text arguments as UTF-8, in order; for StartElement the name and then
  // each attribute's name and value.
  std::vector<std::string> Texts;
  int iNumber = 0;  // the length of Characters and CDataBlock, the type of EntityDecl
  bool bHasNumber = false;
};

class SaxRecorder : public COrnXmlSAXHandler {
 public:
  std::vector<SaxEvent> Events;
  // Called after each event is recorded, to let a test act during the parse.
  std::function<void(const SaxEvent &)> OnEvent;

  // Each event as one line: Kind(text, text, ..., number).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const SaxEvent &event : Events) {
      std::string line = event.strKind + "(";
      for (size_t i = 0; i < event.Texts.size(); ++i) {
        if (i > 0) line += ", ";
        line += event.Texts[i];
      }
      if (event.bHasNumber) line += (event.Texts.empty() ? "" : ", ") + std::to_string(event.iNumber);
      lines.push_back(line + ")");
    }
    return lines;
  }

  void StartDocument() override { Record({"StartDocument", {}}); }
  void EndDocument() override { Record({"EndDocument", {}}); }
  void StartElement(LPCTSTR strElementName, AttributeList &List) override {
    SaxEvent event{"StartElement", {Utf8(strElementName)}};
    for (unsigned int i = 0; i < List.Size(); ++i) {
      event.Texts.push_back(Utf8(List[i].strName));
      event.Texts.push_back(Utf8(List[i].strValue));
      delete List.GetAt(i);
    }
    Record(event);
  }
  void EndElement(LPCTSTR strElementName) override {
    Record({"EndElement", {Utf8(strElementName)}});
  }
  void Characters(LPCTSTR strText, int iLength) override {
    Record({"Characters", {Utf8(strText)}, iLength, true});
  }
  void Comment(LPCTSTR strText) override { Record({"Comment", {Utf8(strText)}}); }
  void Warning(LPCTSTR strMessage) override { Record({"Warning", {Utf8(strMessage)}}); }
  void Error(LPCTSTR strMessage) override { Record({"Error", {Utf8(strMessage)}}); }
  void FatalError(LPCTSTR strMessage) override { Record({"FatalError", {Utf8(strMessage)}}); }
  void CDataBlock(LPCTSTR strText, int iLength) override {
    Record({"CDataBlock", {Utf8(strText)}, iLength, true});
  }
  void InternalSubset(LPCTSTR strRootName, LPCTSTR strExternalID, LPCTSTR strSystemID) override {
    Record({"InternalSubset", {Utf8(strRootName), Utf8(strExternalID), Utf8(strSystemID)}});
  }
  void EntityDecl(LPCTSTR strEntityName, int iType, LPCTSTR strPublicID, LPCTSTR strSystemID,
                  LPCTSTR strContent) override {
    Record({"EntityDecl",
            {Utf8(strEntityName), Utf8(strPublicID), Utf8(strSystemID), Utf8(strContent)},
            iType,
            true});
  }

 private:
  static std::string Utf8(LPCTSTR strText) { return WideToUtf8(strText); }
  void Record(const SaxEvent &event) {
    Events.push_back(event);
    if (OnEvent) OnEvent(Events.back());
  }
};
