/*
 * Exposes the engine parser as an automation component. The constructor installs run hooks that
 * turn each step start, file start and file finish into IRunProgressEvents calls on the registered
 * sinks. Setters forward to the parser inside Invoke. HTML creates the generator component once
 * and returns that same object afterwards.
 */
#include "engine/component/parser_object.h"

#include "engine/component/component_support.h"
#include "engine/component/html_generator_object.h"

namespace quillet {

ParserObject::ParserObject() {
  RunHooks hooks;
  // The step enum is passed to sinks as its integer value.
  hooks.before_step = [this](RunStep step) {
    progress_sinks_.Fire(
        [&](IRunProgressEvents& sink) { sink.StepStarted(static_cast<int32_t>(step)); });
  };
  // Index and count are narrowed from size_t to int32_t for the sinks.
  hooks.before_file = [this](RunStep step, size_t index, size_t count, const std::wstring& file) {
    progress_sinks_.Fire([&](IRunProgressEvents& sink) {
      sink.FileStarted(static_cast<int32_t>(step), static_cast<int32_t>(index),
                       static_cast<int32_t>(count), file);
    });
  };
  hooks.after_file = [this](RunStep step, size_t done, size_t count) {
    progress_sinks_.Fire([&](IRunProgressEvents& sink) {
      sink.FileDone(static_cast<int32_t>(step), static_cast<int32_t>(done),
                    static_cast<int32_t>(count));
    });
  };
  parser_.SetProgressHooks(std::move(hooks));
}

HResult ParserObject::HTML(IUnknown* obj, const std::wstring& strCHM, const std::wstring& strXML,
                           IHTMLGenerator** generator) {
  if (generator == nullptr) return NoResultSlot(L"Velloran::Parser");
  *generator = nullptr;
  return Invoke([&] {
    // Built on the first call only. Later calls return the cached object, and their strCHM and
    // strXML are not used.
    if (!generator_) {
      // The engine generator from parser_.HTML is shared with the wrapper, whose constructor
      // attaches its own event relay.
      generator_ = ObjectRef<IHTMLGenerator>(new HTMLGeneratorObject(parser_.HTML(strCHM, strXML)));
    }
    ReturnInterface(generator_.get(), generator);
  });
}

HResult ParserObject::ProcessProject(AutomationBool* result) {
  return Invoke([&] {
    bool done = parser_.ProcessProject();
    // Result is optional here, whereas HTML rejects a null out-pointer.
    if (result != nullptr) *result = ToAutomationBool(done);
  });
}

HResult ParserObject::SetDisplayHelpFile(AutomationBool value) {
  return Invoke([&] { parser_.SetDisplayHelpFile(FromAutomationBool(value)); });
}

HResult ParserObject::SetOutputPath(const std::wstring& value) {
  return Invoke([&] { parser_.SetOutputPath(value); });
}

HResult ParserObject::SetProjectFile(const std::wstring& value) {
  return Invoke([&] { parser_.SetProjectFile(value); });
}

HResult ParserObject::SetLogFile(const std::wstring& value) {
  return Invoke([&] { parser_.SetLogFile(value); });
}

HResult ParserObject::SetLoggingLevel(int32_t value) {
  return Invoke([&] { parser_.SetLoggingLevel(value); });
}

// Every interface id goes to the progress sink list, which decides whether to accept it.
HResult ParserObject::Advise(const Guid& events_iid, IUnknown* sink, uint32_t* cookie) {
  return progress_sinks_.Advise(events_iid, sink, cookie);
}

HResult ParserObject::Unadvise(uint32_t cookie) {
  return progress_sinks_.Unadvise(cookie);
}

}  // namespace quillet
