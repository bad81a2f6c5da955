// Parser: the engine's batch entry and generator factory.
//
// A batch caller sets the project file (and optionally the output override, the secondary
// log and the log level) and calls ProcessProject, which loads the saved project, checks the
// machine, drives one HTMLGenerator through the whole run without any user interface and
// compiles the help. An interactive host calls HTML instead and drives the returned
// generator itself. Every failure of the batch path is logged and raised as an EngineError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/attributes.h"
#include "engine/frame/html_generator.h"
#include "engine/frame/project_file.h"
#include "engine/frame/project_run.h"

namespace quillet {

class Parser {
 public:
  // Names the log "Quillet".
  Parser();

  // The generator of this parser, created at the first call (which also reads the log level
  // from the registry and sets the engine-wide compiler folder and XML document identifier);
  // later calls return the same generator and ignore their arguments.
  std::shared_ptr<HTMLGenerator> HTML(std::wstring_view compiler_folder,
                                      std::wstring_view xml_prog_id);

  // Runs the saved project end to end. Raises on every failure; returns true otherwise.
  bool ProcessProject();

  void SetDisplayHelpFile(bool display) { display_help_file_ = display; }
  // Quotes removed, trimmed, one trailing separator dropped; empty means no override.
  void SetOutputPath(std::wstring_view path);
  // Trimmed, quotes removed.
  void SetProjectFile(std::wstring_view path);
  // Trimmed, quotes removed, then used as the secondary log.
  void SetLogFile(std::wstring_view path);
  void SetLoggingLevel(int32_t level);
  // What the host watches a run with: before_step, before_file and after_file are called as
  // ProcessProject takes the steps (after the parser's own work for each); the other hooks are
  // the parser's.
  void SetProgressHooks(RunHooks hooks) { progress_hooks_ = std::move(hooks); }

 private:
  void RunProject(BatchProject& project);
  void ApplyOutputOverride(BatchSettings& settings) const;
  // The project path resolved as the run uses it, or empty when no such file exists.
  std::wstring ResolveProjectPath() const;

  bool display_help_file_ = false;
  bool logging_level_given_ = false;
  std::wstring output_path_;
  std::wstring project_file_;
  std::wstring log_file_;
  bool any_user_default_ = false;
  std::shared_ptr<HTMLGenerator> generator_;
  RunHooks progress_hooks_;
};

}  // namespace quillet
