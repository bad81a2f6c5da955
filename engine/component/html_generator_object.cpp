/*
 * Implements the HTML generator component's automation methods by forwarding each one to a shared
 * engine HTMLGenerator inside Invoke, whose HResult each method returns. Plain option setters go
 * through the SetOption template, which writes a field of the generator's options. Other methods
 * call generator methods directly. Events the generator raises reach EventRelay, which passes them
 * to the sinks registered through Advise. Yield sinks sit in a separate list whose cookies carry a
 * high bit, so Unadvise can route any cookie back to its list, and each change to that list
 * re-points the engine's yield callback.
 */
#include "engine/component/html_generator_object.h"

#include <type_traits>

#include "engine/common/yield.h"
#include "engine/component/attributes_object.h"
#include "engine/component/component_support.h"
#include "platform/error/error.h"

namespace quillet {
namespace {

// Source name given to NoResultSlot when a caller passes a null out-pointer.
const std::wstring kSource = L"Velloran::HTMLGenerator";

// Marks the cookies of yield sinks.
constexpr uint32_t kYieldCookieBit = 0x80000000u;

}  // namespace

// Events

void HTMLGeneratorObject::EventRelay::FilePercentage(int32_t percent) {
  // Fire runs the lambda for the registered sinks; the percentage goes through unchanged.
  sinks_->Fire([&](IHTMLGeneratorEvents& sink) { sink.FilePercentage(percent); });
}

void HTMLGeneratorObject::EventRelay::CurrentStep(const std::wstring& step_name) {
  sinks_->Fire([&](IHTMLGeneratorEvents& sink) { sink.CurrentStep(step_name); });
}

void HTMLGeneratorObject::EventRelay::AbortProcessing(bool abort) {
  // Engine bools are converted with ToAutomationBool before they reach a sink.
  sinks_->Fire([&](IHTMLGeneratorEvents& sink) { sink.AbortProcessing(ToAutomationBool(abort)); });
}

void HTMLGeneratorObject::EventRelay::ShowFileProgress(bool show) {
  sinks_->Fire([&](IHTMLGeneratorEvents& sink) { sink.ShowFileProgress(ToAutomationBool(show)); });
}

// Asks every sink and keeps a single answer, falling back to yes.
int32_t HTMLGeneratorObject::EventRelay::MessageBox(const std::wstring& message, int32_t options,
                                                    const std::wstring& title) {
  // Zero means no answer yet. A later sink's non-zero answer replaces an earlier one: if the first
  // sink answers 7 and the second answers 6, the result is 6.
  int32_t answer = 0;
  sinks_->Fire([&](IHTMLGeneratorEvents& sink) {
    int32_t given = 0;
    // Given starts at zero for each sink, so a sink that fails, or succeeds without writing,
    // leaves the previous answer in place.
    if (Succeeded(sink.MessageBox(message, options, title, &given)) && given != 0) answer = given;
  });
  // When no sink gave a non-zero answer, the engine sees kIdYes.
  return answer != 0 ? answer : kIdYes;
}

// Only IHostYieldEvents goes to the yield list. Any other interface id goes to sinks_, which
// decides whether to accept it.
HResult HTMLGeneratorObject::Advise(const Guid& events_iid, IUnknown* sink, uint32_t* cookie) {
  if (!(events_iid == IHostYieldEvents::kIid)) return sinks_.Advise(events_iid, sink, cookie);
  const HResult hr = yield_sinks_.Advise(events_iid, sink, cookie);
  // The bit is added only on success. For example, yield-list cookie 3 becomes 0x80000003. The
  // callback is recomputed either way, since it depends only on the count.
  if (Succeeded(hr)) *cookie |= kYieldCookieBit;
  UpdateYieldCallback();
  return hr;
}

// A cookie with the high bit is stripped before it goes to the yield list, so 0x80000003 unadvises
// cookie 3 there.
HResult HTMLGeneratorObject::Unadvise(uint32_t cookie) {
  if ((cookie & kYieldCookieBit) == 0) return sinks_.Unadvise(cookie);
  const HResult hr = yield_sinks_.Unadvise(cookie & ~kYieldCookieBit);
  // Removing the last yield sink clears the engine callback here.
  UpdateYieldCallback();
  return hr;
}

// Derives the callback purely from the current count, so calling it repeatedly gives the same
// state.
void HTMLGeneratorObject::UpdateYieldCallback() {
  if (yield_sinks_.Count() == 0) {
    SetYieldCallback(nullptr);
  } else {
    // The callback captures this, which is why the destructor clears it while yield sinks remain.
    SetYieldCallback([this] { yield_sinks_.Fire([](IHostYieldEvents& sink) { sink.Yield(); }); });
  }
}

// Life

HTMLGeneratorObject::HTMLGeneratorObject() : generator_(std::make_shared<HTMLGenerator>(&relay_)) {}

// relay_ is declared before generator_, so it is already constructed when its address is handed to
// the generator, here and in the default constructor.
HTMLGeneratorObject::HTMLGeneratorObject(std::shared_ptr<HTMLGenerator> generator)
    : generator_(std::move(generator)) {
  generator_->SetEvents(&relay_);
}

HTMLGeneratorObject::~HTMLGeneratorObject() {
  // The generator may outlive this object (its Parser or a ProjectFiles view holds it).
  generator_->SetEvents(nullptr);
  // A non-zero count means UpdateYieldCallback last installed the lambda that captures this.
  if (yield_sinks_.Count() != 0) SetYieldCallback(nullptr);
}

// Owner and Field are deduced from the member pointer, so each setter names only the field. Bool
// fields take the AutomationBool through FromAutomationBool, and other fields such as strings are
// assigned as given.
template <typename Value, typename Field, typename Owner>
HResult HTMLGeneratorObject::SetOption(Field Owner::*field, Value value) {
  // Owner may be GeneratorOptions or any base of it, which lets a field of the options it extends
  // be set through the same derived object.
  static_assert(std::is_base_of_v<Owner, GeneratorOptions>);
  return Invoke([&] {
    // if constexpr keeps the conversion out of instantiations whose field is not bool.
    if constexpr (std::is_same_v<Field, bool>) {
      generator_->options().*field = FromAutomationBool(value);
    } else {
      generator_->options().*field = value;
    }
  });
}

// Members in interface order

HResult HTMLGeneratorObject::SetClassicOutput(AutomationBool value) {
  return SetOption(&GeneratorOptions::ClassicOutput, value);
}

HResult HTMLGeneratorObject::SetColorize(AutomationBool value) {
  // Calls the generator's own setter rather than writing an options field through SetOption.
  return Invoke([&] { generator_->SetColorize(FromAutomationBool(value)); });
}

HResult HTMLGeneratorObject::ProcessXMLIni(const std::wstring& strConfigFile) {
  return Invoke([&] { generator_->ProcessXMLIni(strConfigFile); });
}

HResult HTMLGeneratorObject::SetProjectName(const std::wstring& value) {
  return SetOption(&GeneratorOptions::ProjectName, value);
}

HResult HTMLGeneratorObject::SetProjectFileName(const std::wstring& value) {
  return Invoke([&] { generator_->SetProjectFileName(value); });
}

HResult HTMLGeneratorObject::WriteHHC() {
  return Invoke([&] { generator_->WriteHHC(); });
}

HResult HTMLGeneratorObject::WriteAppliesTo() {
  return Invoke([&] { generator_->WriteAppliesTo(); });
}

HResult HTMLGeneratorObject::SetAnyUser(AutomationBool value) {
  return SetOption(&GeneratorOptions::AnyUser, value);
}

HResult HTMLGeneratorObject::SetSQLViaLedgerist(AutomationBool value) {
  return SetOption(&GeneratorOptions::SQLViaLedgerist, value);
}

HResult HTMLGeneratorObject::SetSQLEnabled(AutomationBool value) {
  return SetOption(&GeneratorOptions::SQLEnabled, value);
}

HResult HTMLGeneratorObject::SetSQLCaseSenstive(AutomationBool value) {
  return SetOption(&GeneratorOptions::SQLCaseSenstive, value);
}

HResult HTMLGeneratorObject::SetSQLProjectName(const std::wstring& value) {
  return Invoke([&] { generator_->SetSQLProjectName(value); });
}

HResult HTMLGeneratorObject::SetSQLXMLLocation(const std::wstring& value) {
  return Invoke([&] { generator_->SetSQLXMLLocation(value); });
}

HResult HTMLGeneratorObject::SetOutputObjects(AutomationBool value) {
  return SetOption(&GeneratorOptions::OutputObjects, value);
}

HResult HTMLGeneratorObject::SetOutputMethods(AutomationBool value) {
  return SetOption(&GeneratorOptions::OutputMethods, value);
}

HResult HTMLGeneratorObject::SetParseClientScript(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseClientScript, value);
}

HResult HTMLGeneratorObject::SetProjectFile(const std::wstring& value) {
  // Forwards to the generator's ProjectFile method.
  return Invoke([&] { generator_->ProjectFile(value); });
}

// The out-pointer is checked and cleared before Invoke, so a failure inside leaves the caller with
// null.
HResult HTMLGeneratorObject::GetProjectFiles(IAttributes** files) {
  if (files == nullptr) return NoResultSlot(kSource);
  *files = nullptr;
  return Invoke([&] {
    // The view shares the generator's ownership, so the collection stays valid as long as
    // the host holds it.
    std::shared_ptr<Attributes> view(generator_, &generator_->ProjectFiles());
    // ReturnInterface hands the new wrapper to the caller through files.
    ReturnInterface(new AttributesObject(std::move(view)), files);
  });
}

HResult HTMLGeneratorObject::GetInitOK(AutomationBool* init_ok) {
  // Unlike GetProjectFiles, init_ok is not cleared first; it is written only inside Invoke.
  if (init_ok == nullptr) return NoResultSlot(kSource);
  return Invoke([&] { *init_ok = ToAutomationBool(generator_->InitOK()); });
}

HResult HTMLGeneratorObject::SetGuessHyperLinks(AutomationBool value) {
  return SetOption(&GeneratorOptions::GuessHyperLinks, value);
}

HResult HTMLGeneratorObject::SetExpandProcs(AutomationBool value) {
  return SetOption(&GeneratorOptions::ExpandProcs, value);
}

HResult HTMLGeneratorObject::SetIncludeIncludes(AutomationBool value) {
  return SetOption(&GeneratorOptions::IncludeIncludes, value);
}

HResult HTMLGeneratorObject::SetRecurseIncludes(AutomationBool value) {
  return SetOption(&GeneratorOptions::RecurseIncludes, value);
}

HResult HTMLGeneratorObject::SetSessionName(const std::wstring& value) {
  return SetOption(&GeneratorOptions::SessionName, value);
}

HResult HTMLGeneratorObject::SetSessionDefaultProperty(const std::wstring& value) {
  return SetOption(&GeneratorOptions::SessionDefaultProperty, value);
}

HResult HTMLGeneratorObject::SetForceOverride(AutomationBool value) {
  return SetOption(&GeneratorOptions::ForceOverride, value);
}

HResult HTMLGeneratorObject::SetParseAnchor(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseAnchor, value);
}

HResult HTMLGeneratorObject::SetParseApplication(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseApplication, value);
}

HResult HTMLGeneratorObject::SetParseCookies(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseCookies, value);
}

HResult HTMLGeneratorObject::SetParseHTMLForm(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseHTMLForm, value);
}

HResult HTMLGeneratorObject::SetParseRedirect(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseRedirect, value);
}

HResult HTMLGeneratorObject::SetParseRequestForm(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseRequestForm, value);
}

HResult HTMLGeneratorObject::SetParseRequestGeneric(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseRequestGeneric, value);
}

HResult HTMLGeneratorObject::SetParseRequestQueryString(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseRequestQueryString, value);
}

HResult HTMLGeneratorObject::SetParseSession(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseSession, value);
}

HResult HTMLGeneratorObject::SetIncludeSource(AutomationBool value) {
  return SetOption(&GeneratorOptions::IncludeSource, value);
}

HResult HTMLGeneratorObject::SetParseFrames(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseFrames, value);
}

HResult HTMLGeneratorObject::SetParseImageMaps(AutomationBool value) {
  return SetOption(&GeneratorOptions::ParseImageMaps, value);
}

HResult HTMLGeneratorObject::SetLaunchHelp(AutomationBool value) {
  return SetOption(&GeneratorOptions::LaunchHelp, value);
}

HResult HTMLGeneratorObject::ProcessIni(const std::wstring& strIniFile) {
  return Invoke([&] { generator_->ProcessIni(strIniFile); });
}

HResult HTMLGeneratorObject::SetFileName(const std::wstring& value) {
  return SetOption(&GeneratorOptions::FileName, value);
}

HResult HTMLGeneratorObject::SetSourcePath(const std::wstring& value) {
  return Invoke([&] { generator_->SetSourcePath(value); });
}

HResult HTMLGeneratorObject::SetDestinationPath(const std::wstring& value) {
  return SetOption(&GeneratorOptions::DestinationPath, value);
}

HResult HTMLGeneratorObject::ProcessFile(const std::wstring& strProject) {
  // Runs inside Invoke like the other methods, so any progress events or message boxes the
  // generator raises meanwhile reach the sinks through relay_.
  return Invoke([&] { generator_->ProcessFile(strProject); });
}

HResult HTMLGeneratorObject::WriteHHK() {
  return Invoke([&] { generator_->WriteHHK(); });
}

HResult HTMLGeneratorObject::WriteHHP() {
  return Invoke([&] { generator_->WriteHHP(); });
}

HResult HTMLGeneratorObject::WriteOutput() {
  return Invoke([&] { generator_->WriteOutput(); });
}

HResult HTMLGeneratorObject::WriteDefault() {
  return Invoke([&] { generator_->WriteDefault(); });
}

HResult HTMLGeneratorObject::CompileOutput() {
  return Invoke([&] { generator_->CompileOutput(); });
}

HResult HTMLGeneratorObject::DisplayOutput() {
  return Invoke([&] { generator_->DisplayOutput(); });
}

HResult HTMLGeneratorObject::WriteIncludes() {
  return Invoke([&] { generator_->WriteIncludes(); });
}

HResult HTMLGeneratorObject::GetIncludes(const std::wstring& strFileName) {
  return Invoke([&] { generator_->GetIncludes(strFileName); });
}

HResult HTMLGeneratorObject::RemoveIncludesFromFiles() {
  return Invoke([&] { generator_->RemoveIncludesFromFiles(); });
}

HResult HTMLGeneratorObject::CleanupFiles() {
  return Invoke([&] { generator_->CleanupFiles(); });
}

HResult HTMLGeneratorObject::SetSilentMode(AutomationBool value) {
  return SetOption(&GeneratorOptions::SilentMode, value);
}

HResult HTMLGeneratorObject::SetSiteGraphs(AutomationBool value) {
  return SetOption(&GeneratorOptions::SiteGraphs, value);
}

}  // namespace quillet
