// The fixed order of a whole run, in one place for every host: the site definitions, the
// project files, the include pre-pass, the analysis of every file, the writers, compilation,
// clean-up and display.
//
// The hosts differ only in what they show and log around the steps (headers, overall
// percentages, log lines), in whether include topics are written before or after the page
// topics, and in how they yield and stop; ProjectRun takes those as settings and hooks. The
// batch entry (Parser) drives the engine's generator through EngineRunGenerator, the wizard
// drives its component generator through ComponentRunGenerator.
//
// Header only and free of engine code (see run_generator.h). Errors that an operation raises
// pass through Run unchanged; what was written so far stays on disk.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame/run_generator.h"
#include "engine/frame/run_step.h"

namespace quillet {

struct RunSettings {
  // The paths given to ProjectFile, in order (relative to the source folder).
  std::vector<std::wstring> files;
  // Gather includes first and document an included page as an include only.
  bool recurse_includes = false;
  // Write include topics (kWriteIncludes), before the page topics when `includes_first`.
  bool write_includes = false;
  bool includes_first = false;
  bool cleanup = false;
  // The argument of every ProcessFile (the output file name, or empty).
  std::wstring process_file_argument;
};

// What the host does around the steps; every hook may be empty.
struct RunHooks {
  // Before each step: headers, overall percentages, log lines.
  std::function<void(RunStep step)> before_step;
  // Before GetIncludes (kIncludes) or ProcessFile (kFiles) of the file `index` (from 0) of
  // `count`, named as the generator takes it ("shop\cart.asp").
  std::function<void(RunStep phase, size_t index, size_t count, const std::wstring& file)>
      before_file;
  // After that call, with `done` files of `count` handled.
  std::function<void(RunStep phase, size_t done, size_t count)> after_file;
  // Asked after every GetIncludes and ProcessFile: true ends the run there.
  std::function<bool()> aborted;
  // Lets the host serve its pending events; called between the operations.
  std::function<void()> yield;
};

enum class RunResult { kCompleted, kAborted };

class ProjectRun {
 public:
  ProjectRun(RunSettings settings, RunHooks hooks)
      : settings_(std::move(settings)), hooks_(std::move(hooks)) {}

  // Runs every step on `generator`; kAborted when the host stopped it after a file.
  RunResult Run(RunGenerator& generator) {
    Before(RunStep::kSiteDefinitions);
    generator.ProcessIni(L"Quillet.ini");
    generator.ProcessIni(L"global.asa");

    Before(RunStep::kProjectFiles);
    for (const std::wstring& file : settings_.files) {
      Yield();
      generator.ProjectFile(file);
    }

    Before(RunStep::kIncludes);
    if (settings_.recurse_includes) {
      if (!EachProjectFile(generator, RunStep::kIncludes,
                           [&](const std::wstring& file) { generator.GetIncludes(file); })) {
        return RunResult::kAborted;
      }
      generator.RemoveIncludesFromFiles();
    }

    Before(RunStep::kFiles);
    if (!EachProjectFile(generator, RunStep::kFiles, [&](const std::wstring& file) {
          generator.SetFileName(file);
          generator.ProcessFile(settings_.process_file_argument);
        })) {
      return RunResult::kAborted;
    }

    Before(RunStep::kOutput);
    if (settings_.write_includes && settings_.includes_first) {
      Step(RunStep::kWriteIncludes, [&] { generator.WriteIncludes(); });
    }
    Step(RunStep::kWriteOutput, [&] { generator.WriteOutput(); });
    if (settings_.write_includes && !settings_.includes_first) {
      Step(RunStep::kWriteIncludes, [&] { generator.WriteIncludes(); });
    }
    Step(RunStep::kWriteHHC, [&] { generator.WriteHHC(); });
    Step(RunStep::kWriteHHK, [&] { generator.WriteHHK(); });
    Step(RunStep::kWriteHHP, [&] { generator.WriteHHP(); });
    Step(RunStep::kWriteDefault, [&] { generator.WriteDefault(); });
    Step(RunStep::kWriteAppliesTo, [&] { generator.WriteAppliesTo(); });
    Step(RunStep::kCompileOutput, [&] { generator.CompileOutput(); });
    Before(RunStep::kCleanupFiles);
    if (settings_.cleanup) generator.CleanupFiles();
    Before(RunStep::kDisplayOutput);
    generator.DisplayOutput();
    return RunResult::kCompleted;
  }

  // The path a ProjectFiles key stands for, as GetIncludes and FileName take it: the key
  // without its leading "/", with "\" separators.
  static std::wstring FileNameOfKey(const std::wstring& key) {
    std::wstring name = key.empty() ? key : key.substr(1);
    for (wchar_t& c : name) {
      if (c == L'/') c = L'\\';
    }
    return name;
  }

 private:
  void Before(RunStep step) {
    if (hooks_.before_step) hooks_.before_step(step);
  }
  void Yield() {
    if (hooks_.yield) hooks_.yield();
  }
  bool Aborted() { return hooks_.aborted && hooks_.aborted(); }

  // One output step, then a yield.
  template <typename Operation>
  void Step(RunStep step, Operation operation) {
    Before(step);
    operation();
    Yield();
  }

  // Calls `operation` for every project file (the generator's list as it stands when the
  // phase begins), with a yield before and after; false when the host aborted after one.
  template <typename Operation>
  bool EachProjectFile(RunGenerator& generator, RunStep phase, Operation operation) {
    const std::vector<std::wstring> keys = generator.ProjectFileKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::wstring file = FileNameOfKey(keys[i]);
      if (hooks_.before_file) hooks_.before_file(phase, i, keys.size(), file);
      Yield();
      operation(file);
      if (Aborted()) return false;
      if (hooks_.after_file) hooks_.after_file(phase, i + 1, keys.size());
      Yield();
    }
    return true;
  }

  RunSettings settings_;
  RunHooks hooks_;
};

}  // namespace quillet
