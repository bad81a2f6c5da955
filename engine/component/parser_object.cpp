#include "engine/component/parser_object.h"

#include "engine/common/log.h"

#include "engine/component/component_support.h"
#include "engine/component/html_generator_object.h"

namespace quillet {

HResult ParserObject::HTML(IUnknown* obj, const std::wstring& strCHM, const std::wstring& strXML,
                           IHTMLGenerator** generator) {
  if (generator == nullptr) return NoResultSlot(L"Velloran::Parser");
  *generator = nullptr;
  return Invoke([&] {
    if (!generator_) {
      generator_ = ObjectRef<IHTMLGenerator>(new HTMLGeneratorObject(parser_.HTML(strCHM, strXML)));
    }
    ReturnInterface(generator_.get(), generator);
  });
}

HResult ParserObject::ProcessProject(AutomationBool* result) {
  return Invoke([&] {
    bool done = parser_.ProcessProject();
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

HResult ParserObject::GetRunSummary(RunSummary* summary) {
  return Invoke([&] {
    if (summary == nullptr) return;
    *summary = RunSummary{};
    summary->LogFile = LogPath();
    const std::shared_ptr<HTMLGenerator>& run = parser_.LastRun();
    if (!run) return;
    summary->Ran = true;
    summary->PagesDocumented = static_cast<int32_t>(run->PagesRead());
    summary->UnreadPages = run->UnreadPages();
    summary->MissingIncludes = run->MissingIncludes();
  });
}

}  // namespace quillet
