// A generator reached through the engine's component interface (IHTMLGenerator), as
// ProjectRun drives it: the wizard's processing view runs the same order of calls as the
// batch entry.
//
// Header only: a host includes it with project_run.h and links nothing of the engine. A
// failure code of the generator is raised as the EngineError it stands for (RaiseOnFailure).
#pragma once

#include <string>
#include <vector>

#include "engine/component/velloran_interfaces.h"
#include "engine/frame/run_generator.h"
#include "platform/component/error_record.h"
#include "platform/component/unknown.h"

namespace quillet {

class ComponentRunGenerator final : public RunGenerator {
 public:
  // `generator` must outlive this object.
  explicit ComponentRunGenerator(IHTMLGenerator* generator) : g_(generator) {}

  void ProcessIni(const std::wstring& ini_file) override {
    RaiseOnFailure(g_->ProcessIni(ini_file));
  }
  void ProjectFile(const std::wstring& path) override { RaiseOnFailure(g_->SetProjectFile(path)); }
  std::vector<std::wstring> ProjectFileKeys() override {
    ObjectRef<IAttributes> files;
    RaiseOnFailure(g_->GetProjectFiles(files.TypedOut()));
    ObjectRef<IAttributeEnumerator> items;
    RaiseOnFailure(files->NewEnum(items.TypedOut()));
    std::vector<std::wstring> keys;
    for (;;) {
      ObjectRef<IAttributeItem> item;
      RaiseOnFailure(items->Next(item.TypedOut()));
      if (!item) break;
      std::wstring key;
      RaiseOnFailure(item->GetKey(&key));
      keys.push_back(key);
    }
    return keys;
  }
  void GetIncludes(const std::wstring& file_name) override {
    RaiseOnFailure(g_->GetIncludes(file_name));
  }
  void RemoveIncludesFromFiles() override { RaiseOnFailure(g_->RemoveIncludesFromFiles()); }
  void SetFileName(const std::wstring& file_name) override {
    RaiseOnFailure(g_->SetFileName(file_name));
  }
  void ProcessFile(const std::wstring& project) override {
    RaiseOnFailure(g_->ProcessFile(project));
  }
  void WriteOutput() override { RaiseOnFailure(g_->WriteOutput()); }
  void WriteIncludes() override { RaiseOnFailure(g_->WriteIncludes()); }
  void WriteHHC() override { RaiseOnFailure(g_->WriteHHC()); }
  void WriteHHK() override { RaiseOnFailure(g_->WriteHHK()); }
  void WriteHHP() override { RaiseOnFailure(g_->WriteHHP()); }
  void WriteDefault() override { RaiseOnFailure(g_->WriteDefault()); }
  void WriteAppliesTo() override { RaiseOnFailure(g_->WriteAppliesTo()); }
  void CompileOutput() override { RaiseOnFailure(g_->CompileOutput()); }
  void CleanupFiles() override { RaiseOnFailure(g_->CleanupFiles()); }
  void DisplayOutput() override { RaiseOnFailure(g_->DisplayOutput()); }

 private:
  IHTMLGenerator* g_;
};

}  // namespace quillet
