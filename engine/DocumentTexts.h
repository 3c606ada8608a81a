// The trace texts of the document operations other than the element,
// attribute and list ones, shared by every engine behind the document
// interface: callers see the same lines whichever engine answers.
#pragma once

#include "OrnTypes.h"

// The trace texts of one loading operation: its entry format, its exit line
// and its error line when nothing was read.
struct LoadingTexts {
  // A printf-style format: each %s or %d placeholder takes one of the arguments named in the line,
  // in order.
  LPCTSTR strEntry;
  LPCTSTR strExit;
  // Only kOpenFile's failure line keeps a %s for the file name; the other three take no argument.
  LPCTSTR strFailure;
};

inline constexpr LoadingTexts kOpenFile{u"COrnXml::OpenFile(LPCTSTR strFilename = %s)",
                                 u"COrnXml::OpenFile(LPCTSTR strFilename)",
                                 u"COrnXml::OpenFile(LPCTSTR strFilename = %s) FAILED"};
// Its placeholders take a file name, an encoding and an integer option set, in that order.
inline constexpr LoadingTexts kOpenFileWithOptions{
    u"BOOL COrnXml::OpenFile(LPCTSTR strFilename = %s, LPCTSTR strEncoding = %s, int iOptions = "
    u"%d)",
    u"BOOL COrnXml::OpenFile(...)",
    u"COrnXml::OpenFile FAILED m_Document = NULL Invalid XML Document ?"};
inline constexpr LoadingTexts kParseMemory{
    u"BOOL COrnXml::ParseMemory(TCHAR *pBuffer = %s, int iSize = %d)",
    u"BOOL COrnXml::ParseMemory(...)",
    u"COrnXml::ParseMemory FAILED m_Document = NULL Invalid XML Document ?"};
// The file attributes are formatted with %d, as a signed number.
inline constexpr LoadingTexts kCreateXMLFile{
    u"BOOL COrnXml::CreateXMLFile(LPCTSTR strFilename = %s, DWORD dwFileAttributes = %d, LPCTSTR "
    u"strRoot = %s)",
    u"BOOL COrnXml::CreateXMLFile(...)", u"COrnXml::CreateXMLFile CreateXMLFile FAILED"};


// Close passes this text to TraceScope as both its exit and its entry line.
inline constexpr LPCTSTR kCloseTrace = u"COrnXml::Close(void)";
// AddInfo fills the %s with the document name. The trailing space is part of the logged line.
inline constexpr LPCTSTR kCloseInfo = u"COrnXml::Close m_strDocumentName = %s ";
inline constexpr LPCTSTR kReleaseInfo = u"void COrnXml::Release(void)";
inline constexpr LPCTSTR kFactoryInfo = u"iCOrnXml *GetOrnXmlInterface(void)";
// It differs from kOpenFileWithOptionsOk only by its trailing space, so log lines of the two forms
// are not byte-identical.
inline constexpr LPCTSTR kOpenFileOk = u"COrnXml::OpenFile OK m_strDocumentName = %s ";
inline constexpr LPCTSTR kOpenFileWithOptionsOk = u"COrnXml::OpenFile OK m_strDocumentName = %s";
inline constexpr LPCTSTR kSaveTrace = u"BOOL COrnXml::Save(void)";
inline constexpr LPCTSTR kSaveNothing = u"COrnXml::Save m_bOpen = FALSE Nothing to save";
inline constexpr LPCTSTR kSaveFailed = u"COrnXml::Save xmlSaveFormatFile FAILED";
// As in the validation traces, TraceScope takes the exit line first and the entry format second.
inline constexpr LPCTSTR kSaveAsExit = u"BOOL COrnXml::SaveAs(...)";
inline constexpr LPCTSTR kSaveAsEntry = u"BOOL COrnXml::SaveAs(LPCTSTR strFileName = %s)";
inline constexpr LPCTSTR kSaveAsNothing = u"COrnXml::SaveAs m_bOpen = FALSE Nothing to save";
inline constexpr LPCTSTR kSaveAsFailed = u"COrnXml::SaveAs xmlSaveFormatFile FAILED";
inline constexpr LPCTSTR kXPathExit = u"BOOL COrnXml::XPath(...)";
// Only the expression fills a placeholder; the result list is not formatted.
inline constexpr LPCTSTR kXPathEntry = u"BOOL COrnXml::XPath(LPCTSTR strXpathExpression = %s, XpathResult& List)";
inline constexpr LPCTSTR kDtdExit = u"BOOL COrnXml::ValidXmlByDTD(...)";
inline constexpr LPCTSTR kDtdEntry = u"BOOL COrnXml::ValidXmlByDTD(LPCTSTR strDTDFilename = %s)";
// The DTD validation logs this both when the file name cannot be made into a DTD name and when the
// DTD does not parse.
inline constexpr LPCTSTR kDtdParseFailed = u"COrnXml::ValidXmlByDTD xmlParseDTD FAILED";
inline constexpr LPCTSTR kDtdContextFailed = u"COrnXml::ValidXmlByDTD xmlNewValidCtxt FAILED";
inline constexpr LPCTSTR kXsdExit = u"BOOL COrnXml::ValidXmlByXSD(...)";
inline constexpr LPCTSTR kXsdEntry = u"BOOL COrnXml::ValidXmlByXSD(LPCTSTR strXSDFilename = %s)";
// A schema that does not parse logs no line of this set; only a parser context that cannot be made
// does.
inline constexpr LPCTSTR kXsdParserContextFailed = u"COrnXml::ValidXmlByXSD xmlSchemaNewParserCtxt FAILED";
inline constexpr LPCTSTR kXsdContextFailed = u"COrnXml::ValidXmlByXSD xmlSchemaNewValidCtxt FAILED";
// Unlike the other entry texts, this one has no placeholder.
inline constexpr LPCTSTR kReleaseListExit = u"void COrnXml::ReleaseList(...)";
inline constexpr LPCTSTR kReleaseListEntry = u"void COrnXml::ReleaseList(ElementList &List)";
