// The trace texts of the element, attribute and list operations, shared by
// every engine behind the document interface: callers see the same lines
// whichever engine answers.
#pragma once

#include "OrnTypes.h"

// The trace texts of one operation: the entry formats of its indexed and
// slash-path forms, its exit line and its error line when no document is open.
struct OperationTexts {
  // Format of the indexed entry line: its %s take the path and then the operation's arguments, and
  // its last %d the element index, as EnterOperation passes them.
  LPCTSTR strIndexedEntry;
  // Format of the slash-path entry line: the same %s as the indexed one, without the index.
  LPCTSTR strPlainEntry;
  // The exit line, written when the operation's trace scope ends.
  LPCTSTR strExit;
  // Logged as an error by ReachAddressedElement when no document is open, before the path or
  // arguments are looked at.
  LPCTSTR strNotOpen;
};

// A read: only the path is formatted, and the output text has no placeholder.
inline constexpr OperationTexts kGetElementText{
    u"BOOL COrnXml::GetElementText(LPCTSTR strNodePath = %s,COrnString& strText, DWORD "
    u"dwIndexElement = %d)",
    u"BOOL COrnXml::GetElementText(LPCTSTR strNodePath = %s,COrnString& strText)",
    u"BOOL COrnXml::GetElementText(...)",
    u"COrnXml::GetElementText m_bOpen = FALSE No XML Document open"};

// A change: path and text are formatted; bAutoSave appears in the line but takes no value.
inline constexpr OperationTexts kSetElementText{
    u"BOOL COrnXml::SetElementText(LPCTSTR strNodePath = %s,LPCTSTR strText = %s,DWORD "
    u"dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::SetElementText(LPCTSTR strNodePath = %s,LPCTSTR strText = %s,BOOL "
    u"bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::SetElementText(...)",
    u"COrnXml::SetElementText m_bOpen = FALSE No XML Document open"};

// Two %s, the path and the new element's name, then the index in the indexed form.
inline constexpr OperationTexts kAddElement{
    u"BOOL COrnXml::AddElement(LPCTSTR strNodePath = %s,LPCTSTR strElementName = %s,DWORD "
    u"dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::AddElement(LPCTSTR strNodePath = %s,LPCTSTR strElementName = %s,BOOL "
    u"bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::AddElement(...)", u"COrnXml::AddElement m_bOpen = FALSE No XML Document open"};

// Same placeholders as kAddElement, with the new name second; the two entry lines differ in
// spacing around "=", and traces show each as written.
inline constexpr OperationTexts kRenameElement{
    u"BOOL COrnXml::RenameElement(LPCTSTR strNodePath = %s,LPCTSTR strNewElementName = %s,DWORD "
    u"dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::RenameElement(LPCTSTR strNodePath=%s,LPCTSTR strNewElementName=%s,BOOL "
    u"bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::RenameElement(...)",
    u"COrnXml::RenameElement m_bOpen = FALSE No XML Document open"};

// Only the path is formatted, plus the index in the indexed form.
inline constexpr OperationTexts kDeleteElement{
    u"BOOL COrnXml::DeleteElement(LPCTSTR strNodePath = %s,DWORD dwIndexElement = %d,BOOL "
    u"bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::DeleteElement(LPCTSTR strNodePath = %s,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::DeleteElement(...)",
    u"COrnXml::DeleteElement m_bOpen = FALSE No XML Document open"};

// The path and attribute name fill the %s; the value read back has no placeholder.
inline constexpr OperationTexts kReadAttribut{
    u"BOOL COrnXml::ReadAttribut(COrnString strNodePath = %s, COrnString strAttributName = %s, "
    u"COrnString& strValue, DWORD dwIndexElement = %d)",
    u"BOOL COrnXml::ReadAttribut(COrnString strNodePath = %s, COrnString strAttributName = %s, "
    u"COrnString& strValue)",
    u"BOOL COrnXml::ReadAttribut(...)",
    u"COrnXml::ReadAttribut m_bOpen = FALSE No XML Document open"};

// Three %s in order, path, attribute name and value, so the arguments handed to EnterOperation
// must follow this order.
inline constexpr OperationTexts kSetAttributeValue{
    u"BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath = %s, LPCTSTR strAttibuteName = %s, "
    u"LPCTSTR strValue = %s,DWORD dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::SetAttributeValue(LPCTSTR strNodePath = %s, LPCTSTR strAttibuteName = %s, "
    u"LPCTSTR strValue = %s,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::SetAttributeValue(...)",
    u"COrnXml::SetAttributeValue m_bOpen = FALSE No XML Document open"};

// Same three %s as kSetAttributeValue: path, attribute name, value.
inline constexpr OperationTexts kAddAttribute{
    u"BOOL COrnXml::AddAttribute(LPCTSTR strNodePath = %s, LPCTSTR strAttibuteName = %s, "
    u"LPCTSTR strValue = %s,DWORD dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::AddAttribute(LPCTSTR strNodePath = %s, LPCTSTR strAttibuteName = %s, "
    u"LPCTSTR strValue = %s,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::AddAttribute(...)",
    u"COrnXml::AddAttribute m_bOpen = FALSE No XML Document open"};

// Path, old name and new name fill the three %s, in that order.
inline constexpr OperationTexts kRenameAttribute{
    u"BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath = %s,LPCTSTR strOldAttributeName = "
    u"%s,LPCTSTR strNewAttributeName = %s,DWORD dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::RenameAttribute(LPCTSTR strNodePath = %s,LPCTSTR strOldAttributeName = "
    u"%s,LPCTSTR strNewAttributeName = %s,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::RenameAttribute(...)",
    u"COrnXml::RenameAttribute m_bOpen = FALSE No XML Document open"};

// Path and attribute name; the index closes the indexed form.
inline constexpr OperationTexts kDeleteAttribute{
    u"BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath = %s, LPCTSTR strAttributeName = "
    u"%s,DWORD dwIndexElement = %d,BOOL bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::DeleteAttribute(LPCTSTR strNodePath = %s, LPCTSTR strAttributeName = %s,BOOL "
    u"bAutoSave/* = FALSE*/)",
    u"BOOL COrnXml::DeleteAttribute(...)",
    u"COrnXml::DeleteAttribute m_bOpen = FALSE No XML Document open"};

// Only the path is formatted; the list filled has no placeholder.
inline constexpr OperationTexts kReadElementList{
    u"BOOL COrnXml::ReadElementList(COrnString strNodePath = %s, ElementList& List, DWORD "
    u"dwIndexElement = %d)",
    u"BOOL COrnXml::ReadElementList(COrnString strNodePath = %s, ElementList& List)",
    u"BOOL COrnXml::ReadElementList(...)",
    u"COrnXml::ReadElementList m_bOpen = FALSE No XML Document open"};

// As kReadElementList, for the list of attributes.
inline constexpr OperationTexts kReadAttributeList{
    u"BOOL COrnXml::ReadAttributeList(COrnString strNodePath = %s, AttributeList& List, DWORD "
    u"dwIndexElement = %d)",
    u"BOOL COrnXml::ReadAttributeList(COrnString strNodePath = %s, AttributeList& List)",
    u"BOOL COrnXml::ReadAttributeList(...)",
    u"COrnXml::ReadAttributeList m_bOpen = FALSE No XML Document open"};
