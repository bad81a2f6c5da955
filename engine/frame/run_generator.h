// What a whole run asks of a generator: the operations of HTMLGenerator that ProjectRun calls,
// in a form that both the engine's own generator (EngineRunGenerator) and a host's generator
// reached through the component interface (ComponentRunGenerator) implement.
//
// Header only and free of engine code, so that a host that reaches the engine only through
// its component interface can include it without linking the engine. Each operation raises
// what the generator raises (an EngineError).
#pragma once

#include <string>
#include <vector>

namespace quillet {

class RunGenerator {
 public:
  virtual ~RunGenerator() = default;

  virtual void ProcessIni(const std::wstring& ini_file) = 0;
  virtual void ProjectFile(const std::wstring& path) = 0;
  // The keys of the generator's ProjectFiles ("/" + path with "/" separators), in order.
  virtual std::vector<std::wstring> ProjectFileKeys() = 0;
  virtual void GetIncludes(const std::wstring& file_name) = 0;
  virtual void RemoveIncludesFromFiles() = 0;
  virtual void SetFileName(const std::wstring& file_name) = 0;
  virtual void ProcessFile(const std::wstring& project) = 0;
  virtual void WriteOutput() = 0;
  virtual void WriteIncludes() = 0;
  virtual void WriteHHC() = 0;
  virtual void WriteHHK() = 0;
  virtual void WriteHHP() = 0;
  virtual void WriteDefault() = 0;
  virtual void WriteAppliesTo() = 0;
  virtual void CompileOutput() = 0;
  virtual void CleanupFiles() = 0;
  virtual void DisplayOutput() = 0;
};

}  // namespace quillet
