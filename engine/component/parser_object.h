// The component class of the batch interface: Parser, which runs a saved project and hands
// interactive hosts their generator. A host that shows the run's progress advises an
// IRunProgressEvents sink.
#pragma once

#include "engine/component/velloran_interfaces.h"
#include "engine/frame/parser.h"
#include "platform/component/object.h"

namespace quillet {

class ParserObject final : public ComObject<IParser, IEventSource> {
 public:
  ParserObject();

  HResult HTML(IUnknown* obj, const std::wstring& strCHM, const std::wstring& strXML,
               IHTMLGenerator** generator) override;
  HResult ProcessProject(AutomationBool* result) override;
  HResult SetDisplayHelpFile(AutomationBool value) override;
  HResult SetOutputPath(const std::wstring& value) override;
  HResult SetProjectFile(const std::wstring& value) override;
  HResult SetLogFile(const std::wstring& value) override;
  HResult SetLoggingLevel(int32_t value) override;
  HResult Advise(const Guid& events_iid, IUnknown* sink, uint32_t* cookie) override;
  HResult Unadvise(uint32_t cookie) override;

 private:
  Parser parser_;
  // The component object of the parser's generator, made at the first HTML call, so that
  // every call returns the same object.
  ObjectRef<IHTMLGenerator> generator_;
  EventSinks<IRunProgressEvents> progress_sinks_;
};

}  // namespace quillet
