// The component class of the processing pipeline: HTMLGenerator, with its outgoing events.
//
// The object drives one engine generator (engine/frame/html_generator.h), which it may share
// with the Parser that made it, and relays the generator's events to every sink a host
// registered through IEventSource::Advise. A message box that asks Yes/No takes its answer
// from the sinks.
#pragma once

#include <memory>

#include "engine/component/velloran_interfaces.h"
#include "engine/frame/generator_events.h"
#include "engine/frame/html_generator.h"
#include "platform/component/object.h"

namespace quillet {

class HTMLGeneratorObject final : public ComObject<IHTMLGenerator, IEventSource> {
 public:
  // A new generator of its own (the creatable class).
  HTMLGeneratorObject();
  // Drives `generator`, made elsewhere (by a Parser); its events come to this object.
  explicit HTMLGeneratorObject(std::shared_ptr<HTMLGenerator> generator);
  ~HTMLGeneratorObject() override;

  HResult SetClassicOutput(AutomationBool value) override;
  HResult SetColorize(AutomationBool value) override;
  HResult ProcessXMLIni(const std::wstring& strConfigFile) override;
  HResult SetProjectName(const std::wstring& value) override;
  HResult SetProjectFileName(const std::wstring& value) override;
  HResult WriteHHC() override;
  HResult WriteAppliesTo() override;
  HResult SetAnyUser(AutomationBool value) override;
  HResult SetSQLViaLedgerist(AutomationBool value) override;
  HResult SetSQLEnabled(AutomationBool value) override;
  HResult SetSQLCaseSenstive(AutomationBool value) override;
  HResult SetSQLProjectName(const std::wstring& value) override;
  HResult SetSQLXMLLocation(const std::wstring& value) override;
  HResult SetOutputObjects(AutomationBool value) override;
  HResult SetOutputMethods(AutomationBool value) override;
  HResult SetParseClientScript(AutomationBool value) override;
  HResult SetProjectFile(const std::wstring& value) override;
  HResult GetProjectFiles(IAttributes** files) override;
  HResult GetInitOK(AutomationBool* init_ok) override;
  HResult SetGuessHyperLinks(AutomationBool value) override;
  HResult SetExpandProcs(AutomationBool value) override;
  HResult SetIncludeIncludes(AutomationBool value) override;
  HResult SetRecurseIncludes(AutomationBool value) override;
  HResult SetSessionName(const std::wstring& value) override;
  HResult SetSessionDefaultProperty(const std::wstring& value) override;
  HResult SetForceOverride(AutomationBool value) override;
  HResult SetParseAnchor(AutomationBool value) override;
  HResult SetParseApplication(AutomationBool value) override;
  HResult SetParseCookies(AutomationBool value) override;
  HResult SetParseHTMLForm(AutomationBool value) override;
  HResult SetParseRedirect(AutomationBool value) override;
  HResult SetParseRequestForm(AutomationBool value) override;
  HResult SetParseRequestGeneric(AutomationBool value) override;
  HResult SetParseRequestQueryString(AutomationBool value) override;
  HResult SetParseSession(AutomationBool value) override;
  HResult SetIncludeSource(AutomationBool value) override;
  HResult SetParseFrames(AutomationBool value) override;
  HResult SetParseImageMaps(AutomationBool value) override;
  HResult SetLaunchHelp(AutomationBool value) override;
  HResult ProcessIni(const std::wstring& strIniFile) override;
  HResult SetFileName(const std::wstring& value) override;
  HResult SetSourcePath(const std::wstring& value) override;
  HResult SetDestinationPath(const std::wstring& value) override;
  HResult ProcessFile(const std::wstring& strProject) override;
  HResult WriteHHK() override;
  HResult WriteHHP() override;
  HResult WriteOutput() override;
  HResult WriteDefault() override;
  HResult CompileOutput() override;
  HResult DisplayOutput() override;
  HResult WriteIncludes() override;
  HResult GetIncludes(const std::wstring& strFileName) override;
  HResult RemoveIncludesFromFiles() override;
  HResult CleanupFiles() override;
  HResult SetSilentMode(AutomationBool value) override;
  HResult SetSiteGraphs(AutomationBool value) override;

  HResult Advise(const Guid& events_iid, IUnknown* sink, uint32_t* cookie) override;
  HResult Unadvise(uint32_t cookie) override;

  // The events the engine generator raises, as it sees them (for tests).
  HTMLGeneratorEvents& GeneratorEvents() { return relay_; }

 private:
  // Relays the engine generator's events to the registered sinks.
  class EventRelay final : public HTMLGeneratorEvents {
   public:
    explicit EventRelay(EventSinks<IHTMLGeneratorEvents>* sinks) : sinks_(sinks) {}
    void FilePercentage(int32_t percent) override;
    void CurrentStep(const std::wstring& step_name) override;
    void AbortProcessing(bool abort) override;
    void ShowFileProgress(bool show) override;
    // The answer of the last sink that gave one; yes when none did.
    int32_t MessageBox(const std::wstring& message, int32_t options,
                       const std::wstring& title) override;

   private:
    EventSinks<IHTMLGeneratorEvents>* sinks_;
  };

  // Points the engine's yield callback at the yield sinks, or clears it when there are none.
  void UpdateYieldCallback();

  // Sets a plain option of the generator (one of GeneratorOptions or of the writer options
  // it extends).
  template <typename Value, typename Field, typename Owner>
  HResult SetOption(Field Owner::*field, Value value);

  EventSinks<IHTMLGeneratorEvents> sinks_;
  // Sinks of IHostYieldEvents; while there are any, the engine's yields go to them. Their
  // cookies carry kYieldCookieBit, so one Unadvise serves both lists.
  EventSinks<IHostYieldEvents> yield_sinks_;
  EventRelay relay_{&sinks_};
  std::shared_ptr<HTMLGenerator> generator_;
};

}  // namespace quillet
