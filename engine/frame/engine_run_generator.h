// The engine's own generator as ProjectRun drives it in a batch run.
#pragma once

#include <string>
#include <vector>

#include "engine/frame/html_generator.h"
#include "engine/frame/run_generator.h"

namespace quillet {

// Forwards each RunGenerator step to the HTMLGenerator it was built with, one call per step; only
// ProjectFileKeys and SetFileName do more than pass a call on.
class EngineRunGenerator final : public RunGenerator {
 public:
  // Keeps a reference, not a copy: the generator must outlive this object, and every step acts on
  // that one generator, so each step sees the state the one before left behind.
  explicit EngineRunGenerator(HTMLGenerator& generator) : g_(generator) {}

  void ProcessIni(const std::wstring& ini_file) override { g_.ProcessIni(ini_file); }
  void ProjectFile(const std::wstring& path) override { g_.ProjectFile(path); }
  std::vector<std::wstring> ProjectFileKeys() override;
  void GetIncludes(const std::wstring& file_name) override { g_.GetIncludes(file_name); }
  void RemoveIncludesFromFiles() override { g_.RemoveIncludesFromFiles(); }
  // Calls no generator method: the name only goes into the generator's FileName option.
  void SetFileName(const std::wstring& file_name) override { g_.options().FileName = file_name; }
  void ProcessFile(const std::wstring& project) override { g_.ProcessFile(project); }
  void WriteOutput() override { g_.WriteOutput(); }
  void WriteIncludes() override { g_.WriteIncludes(); }
  void WriteHHC() override { g_.WriteHHC(); }
  void WriteHHK() override { g_.WriteHHK(); }
  void WriteHHP() override { g_.WriteHHP(); }
  void WriteDefault() override { g_.WriteDefault(); }
  void WriteAppliesTo() override { g_.WriteAppliesTo(); }
  void CompileOutput() override { g_.CompileOutput(); }
  void CleanupFiles() override { g_.CleanupFiles(); }
  void DisplayOutput() override { g_.DisplayOutput(); }

 private:
  HTMLGenerator& g_;
};

}  // namespace quillet
