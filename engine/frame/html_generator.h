// HTMLGenerator: turns a set of web source files into help pages, help project files and a
// compiled help file.
//
// It owns the option set, the collections the analysis fills and the writers read, and
// reports progress to its host through HTMLGeneratorEvents. The host fixes the order of the
// calls (set options and paths, ProcessIni, ProjectFile per file, GetIncludes and
// RemoveIncludesFromFiles, ProcessFile per file, the writers, CompileOutput, CleanupFiles,
// DisplayOutput); the generator never decides it. A generator is meant for one run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/analysis/file.h"
#include "engine/analysis/file_events.h"
#include "engine/analysis/files.h"
#include "engine/analysis/methods.h"
#include "engine/common/attributes.h"
#include "engine/common/keyed_collection.h"
#include "engine/elements/html_items.h"
#include "engine/elements/state_variable_parser.h"
#include "engine/frame/generator_events.h"
#include "engine/frame/generator_options.h"

namespace quillet {

class HTMLGenerator {
 public:
  // Loads the five templates from the install folder; InitOK() tells whether they and a
  // help compiler folder were found. `events` may be null and may be set later.
  explicit HTMLGenerator(HTMLGeneratorEvents* events = nullptr);
  // Records the last file list in "ProjectSettings.ini" in the install folder.
  ~HTMLGenerator();
  HTMLGenerator(const HTMLGenerator&) = delete;
  HTMLGenerator& operator=(const HTMLGenerator&) = delete;

  void SetEvents(HTMLGeneratorEvents* events) { events_ = events; }

  // Options. Plain options are set through options(); these have side effects.
  GeneratorOptions& options() { return options_; }
  const GeneratorOptions& options() const { return options_; }
  void SetColorize(bool on);
  // An empty name stores "Project.chm".
  void SetProjectFileName(std::wstring_view name);
  // An empty name turns the database linkage off; a trailing ".chm" is cut off.
  void SetSQLProjectName(std::wstring_view name);
  // An empty location turns the linkage through the sibling project off.
  void SetSQLXMLLocation(std::wstring_view location);
  void SetSourcePath(std::wstring_view path);

  bool InitOK() const { return init_ok_; }
  // The files to document: key "/" + path with "/" separators, value the path as given.
  Attributes& ProjectFiles();
  // Adds one file to document; an existing key is replaced and moves to the end.
  void ProjectFile(std::wstring_view path);

  // Reads the site definitions file `ini_file` ("Quillet.ini", then "global.asa") in the
  // source folder: project description, copyright, virtual directories, global variable
  // descriptions and link methods. A missing file is not applied; every failure is ignored.
  void ProcessIni(std::wstring_view ini_file);

  // Analyses the file named by options().FileName and adds one page. Never raises: a failure
  // is logged and, in silent mode, the file is skipped; otherwise the host is asked whether
  // to go on (AbortProcessing(true) when not).
  void ProcessFile(std::wstring_view project);
  // Gathers the includes of one project file. Never raises (as ProcessFile).
  void GetIncludes(std::wstring_view file_name);
  // Drops every project file that another file includes: it is documented as an include.
  void RemoveIncludesFromFiles();
  // Deletes every generated auxiliary file; errors are ignored.
  void CleanupFiles();

  // Runs the help compiler on the written project through the install folder's build
  // script and logs its report. Without a known compiler it only reports that (a message
  // box unless silent). Raises, logged, when the script cannot be written or run, or when
  // the compiler produced no help file.
  void CompileOutput();
  // Opens the compiled help with the registered viewer when LaunchHelp is on and the
  // compilation succeeded.
  void DisplayOutput();

  // Generated auxiliary files that CleanupFiles deletes, keyed by full path.
  void AddTempFile(std::wstring_view path);
  const KeyedCollection<std::wstring>& TempFiles() const { return temp_files_; }
  bool CompileSucceeded() const { return compile_succeeded_; }

  // What the analysis gathers for the whole project.
  Files& ProjectIncludes() { return *files_; }
  const std::shared_ptr<Attributes>& GlobalDescriptions() const { return global_descriptions_; }
  const std::shared_ptr<Methods>& GlobalMethods() const { return global_methods_; }
  // The file ProcessFile analysed last, and what it found.
  const std::shared_ptr<File>& CurrentFile() const { return current_file_; }
  const std::shared_ptr<HTMLItems>& FoundItems() const { return found_items_; }
  const StateVariableParser& StateVariables() const { return state_variables_; }

  // The text of a template loaded at creation ("template.nhtml", "template.nhhk",
  // "template_at.nhtml", "template.nhhc", "template.nhhp").
  const std::wstring& Template(std::wstring_view name) const;

 private:
  void Step(std::wstring_view text, int32_t percent);      // CurrentStep, then FilePercentage
  void Progress(int32_t percent, std::wstring_view text);  // FilePercentage, then CurrentStep
  void Percent(int32_t percent);
  std::wstring TemplateLoader(std::wstring_view name);
  // The user's continue/abort choice after a failed unit of work.
  void AskToContinue(const std::wstring& first_part, const std::wstring& description,
                     const std::wstring& step_part);

  // Relays the progress of the current File and of the include catalogue to the host.
  class FileRelay : public FileEvents, public FilesEvents {
   public:
    explicit FileRelay(HTMLGenerator& generator) : generator_(generator) {}
    void FilePercentage(int32_t step, int32_t total) override;
    void CurrentInclude(const std::wstring& include_name) override;
    void CurrentStatus(const std::wstring& text) override;
    void CurrentInclude(const std::wstring& prefix, const std::wstring& include_name) override;
    int32_t scale = 100;  // 45 while a page loads, 100 while includes are gathered

   private:
    HTMLGenerator& generator_;
  };

  HTMLGeneratorEvents* events_;
  HTMLGeneratorEvents no_events_;
  HTMLGeneratorEvents& Events() { return events_ != nullptr ? *events_ : no_events_; }

  GeneratorOptions options_;
  bool init_ok_ = true;
  bool compile_succeeded_ = false;
  std::unique_ptr<Attributes> project_files_;
  KeyedCollection<std::wstring> temp_files_;
  KeyedCollection<std::wstring> templates_;
  std::wstring last_step_;

  FileRelay file_relay_{*this};
  std::unique_ptr<Files> files_ = std::make_unique<Files>();
  std::shared_ptr<File> current_file_ = std::make_shared<File>();
  std::shared_ptr<HTMLItems> found_items_ = std::make_shared<HTMLItems>();
  std::shared_ptr<Attributes> global_descriptions_ = std::make_shared<Attributes>();
  std::shared_ptr<Methods> global_methods_ = std::make_shared<Methods>();
  StateVariableParser state_variables_;
  std::wstring global_help_text_;
  std::wstring page_description_;
};

}  // namespace quillet
