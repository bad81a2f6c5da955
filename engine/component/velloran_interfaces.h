// The public component surface of the engine library (libVelloran.so): the class and
// interface identifiers, the ProgIDs, and the interfaces of its four public classes, shared
// by the library and its hosts (the console runner, the wizard).
//
// Member order is the binding order of each interface and part of its contract; a property
// with a get and a put is two methods, get first. Booleans are automation Booleans (true is
// -1; any non-zero value passed in counts as true). Every method returns kOk or a failure
// code and then sets the thread's error record (platform/component/error_record.h).
// Interface pointers returned through out-parameters carry a reference for the caller.
#pragma once

#include <cstdint>
#include <string>

#include "platform/component/unknown.h"

namespace quillet {

using AutomationBool = int16_t;
constexpr AutomationBool kAutomationTrue = -1;
constexpr AutomationBool kAutomationFalse = 0;

constexpr AutomationBool ToAutomationBool(bool value) {
  return value ? kAutomationTrue : kAutomationFalse;
}

// ProgIDs of the public classes.
constexpr wchar_t kParserProgId[] = L"MorvaneVelloran.Parser";
constexpr wchar_t kHTMLGeneratorProgId[] = L"MorvaneVelloran.HTMLGenerator";
constexpr wchar_t kAttributesProgId[] = L"MorvaneVelloran.Attributes";
constexpr wchar_t kAttributeItemProgId[] = L"MorvaneVelloran.AttributeItem";

// Class identifiers.
constexpr Guid kParserClsid{
    0xDF5CC9A8, 0xA280, 0x46D5, {0xA8, 0xF4, 0x78, 0x98, 0x0C, 0x37, 0xCF, 0x31}};
constexpr Guid kHTMLGeneratorClsid{
    0x2644D388, 0x0A5E, 0x4CF7, {0x91, 0x6C, 0xD5, 0xC7, 0xA7, 0xD6, 0x8C, 0x99}};
constexpr Guid kAttributesClsid{
    0x4D0697F7, 0x3FEA, 0x452E, {0x93, 0xE2, 0x44, 0x8B, 0x57, 0x44, 0x4B, 0x4A}};
constexpr Guid kAttributeItemClsid{
    0xA757A0F1, 0x8E38, 0x4C8B, {0x82, 0x62, 0x93, 0xC1, 0xB9, 0xBD, 0x10, 0x12}};

// enumSortOrder of IAttributes::SortByKey.
constexpr int32_t kSortAscending = 1;
constexpr int32_t kSortDescending = 2;

// `_AttributeItem`: one key/value pair.
class IAttributeItem : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x384C03F9, 0x764E, 0x4975, {0xAD, 0x16, 0x88, 0x73, 0x62, 0xFC, 0x40, 0x02}};

  virtual HResult GetCollectionKey(std::wstring* key) = 0;
  virtual HResult SetCollectionKey(const std::wstring& key) = 0;
  // The key; read-only.
  virtual HResult GetKey(std::wstring* key) = 0;
  // The value associated with the key; the default member.
  virtual HResult GetValue(std::wstring* value) = 0;
  virtual HResult SetValue(const std::wstring& value) = 0;

 protected:
  ~IAttributeItem() = default;
};

// A disconnected, client-side table with the text columns "Key" and "Value", as
// IAttributes::RecordSet returns it, so that a script client can sort and filter it.
class IRecordSet : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x4822966C, 0xC81A, 0x407E, {0xBE, 0xEB, 0x37, 0x74, 0x7F, 0x7A, 0x55, 0x51}};

  virtual HResult GetRecordCount(int32_t* count) = 0;
  // True when the cursor is past the last visible row.
  virtual HResult GetEOF(AutomationBool* eof) = 0;
  virtual HResult MoveFirst() = 0;
  virtual HResult MoveNext() = 0;
  // The text of a field of the current row; fails without a current row.
  virtual HResult GetField(const std::wstring& name, std::wstring* value) = 0;
  // "Key ASC", "Value DESC", ...; moves to the first row.
  virtual HResult SetSort(const std::wstring& sort) = 0;
  // "Key LIKE 'a%'", ...; moves to the first row.
  virtual HResult SetFilter(const std::wstring& filter) = 0;

 protected:
  ~IRecordSet() = default;
};

// The enumerator of an attribute collection: its items in order, over a snapshot taken when
// it was made.
class IAttributeEnumerator : public IUnknown {
 public:
  static constexpr Guid kIid{
      0xE4773AA0, 0x68B8, 0x4FDD, {0xA3, 0x15, 0xD5, 0x3C, 0xE2, 0xB3, 0xF9, 0xF1}};

  // The next item, or kFalse with a null item at the end.
  virtual HResult Next(IAttributeItem** item) = 0;
  virtual HResult Reset() = 0;

 protected:
  ~IAttributeEnumerator() = default;
};

// `_Attributes`: the engine's public key/value collection.
class IAttributes : public IUnknown {
 public:
  static constexpr Guid kIid{
      0xB45996C5, 0x2CF6, 0x4573, {0xAE, 0x27, 0x25, 0x47, 0xAF, 0xE4, 0xF9, 0x13}};

  virtual HResult GetFieldDelimiterToken(std::wstring* token) = 0;
  virtual HResult SetFieldDelimiterToken(const std::wstring& token) = 0;
  virtual HResult GetRecordDelimiterToken(std::wstring* token) = 0;
  virtual HResult SetRecordDelimiterToken(const std::wstring& token) = 0;
  // The marshalled attribute list.
  virtual HResult GetAttributeString(std::wstring* text) = 0;
  virtual HResult SetAttributeString(const std::wstring& text) = 0;
  virtual HResult AppendAttributeString(const std::wstring& sAttributeList) = 0;
  virtual HResult GetAttributeLength(int16_t* length) = 0;
  virtual HResult SetAttributeLength(int16_t length) = 0;
  virtual HResult GetCount(int32_t* count) = 0;
  virtual HResult GetContentsChanged(AutomationBool* changed) = 0;
  // Removes an attribute from the collection.
  virtual HResult Remove(const std::wstring& sKey) = 0;
  virtual HResult SortByKey(int32_t eso) = 0;
  virtual HResult RecordSet(IRecordSet** table) = 0;
  // Empties the collection.
  virtual HResult RemoveAll() = 0;
  virtual HResult NewEnum(IAttributeEnumerator** enumerator) = 0;
  // The default member: the stored item, or a new empty one.
  virtual HResult Item(const std::wstring& sKey, IAttributeItem** item) = 0;
  virtual HResult Exists(const std::wstring& sKey, AutomationBool* exists) = 0;
  // Adds an attribute.
  virtual HResult Add(const std::wstring& sKey, const std::wstring& sValue,
                      IAttributeItem** item) = 0;
  virtual HResult GetCaseSensitive(AutomationBool* case_sensitive) = 0;
  virtual HResult SetCaseSensitive(AutomationBool case_sensitive) = 0;
  virtual HResult Dynamic(const std::wstring& strKey, AutomationBool* dynamic) = 0;
  virtual HResult SetTrimString(AutomationBool trim) = 0;

 protected:
  ~IAttributes() = default;
};

// `__HTMLGenerator`: the outgoing interface of the generator, which a host implements and
// registers through IEventSource::Advise.
class IHTMLGeneratorEvents : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x1AE97566, 0xCD06, 0x4F1F, {0x90, 0x19, 0x7B, 0x53, 0x0C, 0x75, 0x0B, 0x53}};

  virtual HResult FilePercentage(int32_t lngPercent) = 0;
  virtual HResult CurrentStep(const std::wstring& strStepName) = 0;
  virtual HResult AbortProcessing(AutomationBool bln) = 0;
  virtual HResult ShowFileProgress(AutomationBool blnShow) = 0;
  // The host shows the message. For a Yes/No question (options with the style 4) it sets
  // `answer` to 6 (yes) or 7 (no); a sink that leaves it 0 gives no answer, and without any
  // answer the generator goes on as after yes.
  virtual HResult MessageBox(const std::wstring& strMessage, int32_t lngOptions,
                             const std::wstring& strTitle, int32_t* answer) = 0;

 protected:
  ~IHTMLGeneratorEvents() = default;
};

// An optional outgoing interface of the generator for windowed hosts: wherever the engine
// yields to pending events, it calls Yield on every sink advised for it, so the host can
// serve its own events (repaint, take an abort request) in the middle of a long operation.
class IHostYieldEvents : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x9C3E51D2, 0x6B0A, 0x4E7F, {0xB2, 0x58, 0x31, 0xA4, 0x7D, 0x0E, 0x96, 0xC5}};

  virtual HResult Yield() = 0;

 protected:
  ~IHostYieldEvents() = default;
};

// An optional outgoing interface of the Parser for hosts that show a batch run's progress:
// the steps of the run (`step` is a RunStep of engine/frame/project_run.h) and the files of
// its include and file phases, `file` named as the generator takes it ("shop\\cart.asp").
class IRunProgressEvents : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x4F7B2C19, 0x8E3D, 0x4A61, {0x9C, 0x05, 0x6D, 0x1E, 0xB8, 0x42, 0x73, 0xA0}};

  virtual HResult StepStarted(int32_t step) = 0;
  virtual HResult FileStarted(int32_t step, int32_t index, int32_t count,
                              const std::wstring& file) = 0;
  virtual HResult FileDone(int32_t step, int32_t done, int32_t count) = 0;

 protected:
  ~IRunProgressEvents() = default;
};

// `_HTMLGenerator`: the processing pipeline. Options are write-only.
class IHTMLGenerator : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x50001B3C, 0xF5B4, 0x4931, {0xA1, 0xE6, 0x22, 0xC6, 0x14, 0x37, 0xBD, 0x38}};

  virtual HResult SetClassicOutput(AutomationBool value) = 0;
  virtual HResult SetColorize(AutomationBool value) = 0;
  virtual HResult ProcessXMLIni(const std::wstring& strConfigFile) = 0;
  virtual HResult SetProjectName(const std::wstring& value) = 0;
  virtual HResult SetProjectFileName(const std::wstring& value) = 0;
  virtual HResult WriteHHC() = 0;
  virtual HResult WriteAppliesTo() = 0;
  virtual HResult SetAnyUser(AutomationBool value) = 0;
  virtual HResult SetSQLViaLedgerist(AutomationBool value) = 0;
  virtual HResult SetSQLEnabled(AutomationBool value) = 0;
  virtual HResult SetSQLCaseSenstive(AutomationBool value) = 0;
  virtual HResult SetSQLProjectName(const std::wstring& value) = 0;
  virtual HResult SetSQLXMLLocation(const std::wstring& value) = 0;
  virtual HResult SetOutputObjects(AutomationBool value) = 0;
  virtual HResult SetOutputMethods(AutomationBool value) = 0;
  virtual HResult SetParseClientScript(AutomationBool value) = 0;
  // Adds one file to document.
  virtual HResult SetProjectFile(const std::wstring& value) = 0;
  // The files to document: the generator's own collection, not a copy.
  virtual HResult GetProjectFiles(IAttributes** files) = 0;
  virtual HResult GetInitOK(AutomationBool* init_ok) = 0;
  virtual HResult SetGuessHyperLinks(AutomationBool value) = 0;
  virtual HResult SetExpandProcs(AutomationBool value) = 0;
  virtual HResult SetIncludeIncludes(AutomationBool value) = 0;
  virtual HResult SetRecurseIncludes(AutomationBool value) = 0;
  virtual HResult SetSessionName(const std::wstring& value) = 0;
  virtual HResult SetSessionDefaultProperty(const std::wstring& value) = 0;
  virtual HResult SetForceOverride(AutomationBool value) = 0;
  virtual HResult SetParseAnchor(AutomationBool value) = 0;
  virtual HResult SetParseApplication(AutomationBool value) = 0;
  virtual HResult SetParseCookies(AutomationBool value) = 0;
  virtual HResult SetParseHTMLForm(AutomationBool value) = 0;
  virtual HResult SetParseRedirect(AutomationBool value) = 0;
  virtual HResult SetParseRequestForm(AutomationBool value) = 0;
  virtual HResult SetParseRequestGeneric(AutomationBool value) = 0;
  virtual HResult SetParseRequestQueryString(AutomationBool value) = 0;
  virtual HResult SetParseSession(AutomationBool value) = 0;
  virtual HResult SetIncludeSource(AutomationBool value) = 0;
  virtual HResult SetParseFrames(AutomationBool value) = 0;
  virtual HResult SetParseImageMaps(AutomationBool value) = 0;
  virtual HResult SetLaunchHelp(AutomationBool value) = 0;
  virtual HResult ProcessIni(const std::wstring& strIniFile) = 0;
  virtual HResult SetFileName(const std::wstring& value) = 0;
  virtual HResult SetSourcePath(const std::wstring& value) = 0;
  virtual HResult SetDestinationPath(const std::wstring& value) = 0;
  virtual HResult ProcessFile(const std::wstring& strProject) = 0;
  virtual HResult WriteHHK() = 0;
  virtual HResult WriteHHP() = 0;
  virtual HResult WriteOutput() = 0;
  virtual HResult WriteDefault() = 0;
  virtual HResult CompileOutput() = 0;
  virtual HResult DisplayOutput() = 0;
  virtual HResult WriteIncludes() = 0;
  virtual HResult GetIncludes(const std::wstring& strFileName) = 0;
  virtual HResult RemoveIncludesFromFiles() = 0;
  virtual HResult CleanupFiles() = 0;
  virtual HResult SetSilentMode(AutomationBool value) = 0;
  // Site flow pictures (on by default).
  virtual HResult SetSiteGraphs(AutomationBool value) = 0;

 protected:
  ~IHTMLGenerator() = default;
};

// `_Parser`: the batch interface and the generator factory. Properties are write-only.
class IParser : public IUnknown {
 public:
  static constexpr Guid kIid{
      0xBA356A51, 0x199A, 0x47B5, {0x8D, 0xA2, 0x72, 0x55, 0x7F, 0x30, 0x7D, 0xEF}};

  // The generator of this parser: created at the first call with the compiler folder
  // `strCHM` and the XML document ProgID `strXML`; later calls return the same object and
  // ignore their arguments. `obj` is not used.
  virtual HResult HTML(IUnknown* obj, const std::wstring& strCHM, const std::wstring& strXML,
                       IHTMLGenerator** generator) = 0;
  // Runs the saved project; fails with the run's error.
  virtual HResult ProcessProject(AutomationBool* result) = 0;
  virtual HResult SetDisplayHelpFile(AutomationBool value) = 0;
  virtual HResult SetOutputPath(const std::wstring& value) = 0;
  virtual HResult SetProjectFile(const std::wstring& value) = 0;
  virtual HResult SetLogFile(const std::wstring& value) = 0;
  virtual HResult SetLoggingLevel(int32_t value) = 0;

 protected:
  ~IParser() = default;
};

}  // namespace quillet
