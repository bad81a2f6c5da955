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
#include <unordered_set>
#include <vector>

#include "engine/analysis/file.h"
#include "engine/analysis/file_events.h"
#include "engine/analysis/files.h"
#include "engine/analysis/methods.h"
#include "engine/common/attributes.h"
#include "engine/common/attributes_pool.h"
#include "engine/common/keyed_collection.h"
#include "engine/elements/client_script_parser.h"
#include "engine/elements/state_variable_parser.h"
#include "engine/frame/generator_events.h"
#include "engine/frame/generator_options.h"
#include "engine/model/html_items.h"
#include "engine/output/object_usage.h"
#include "engine/output/page_writer_context.h"
#include "engine/output/site_writer.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_section_index.h"
#include "engine/output/toc_sections.h"
#include "engine/output/written_files.h"
#include "platform/xml/xml_document.h"

namespace quillet {

class File;
class Files;
class InlineHTMLParser;
class PageKeys;
class WebPages;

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
  // Keys compare in exact letter case: a copy of a site may hold "Case.asp" and "case.asp";
  // keys and values are kept whole, however long.
  Attributes& ProjectFiles();
  // Adds one file to document; an existing key is replaced and moves to the end. A path
  // that names no file in its own letter case, while a file listed in another letter case
  // stands for it, is the same file again: it is logged and left out.
  void ProjectFile(std::wstring_view path);

  // Reads the site definitions file `ini_file` ("Quillet.ini", then "global.asa") in the
  // source folder: project description, copyright, virtual directories, global variable
  // descriptions and link methods. A missing file is not applied; every failure is ignored.
  // When the source folder holds "Quillet.xml", that XML project configuration is read
  // instead (once per generator) and the definitions file is not.
  void ProcessIni(std::wstring_view ini_file);
  // Reads the XML project configuration `config_file` in the source folder: footer, style
  // sheet, page header, project description, option overrides, virtual directories, global
  // variable descriptions, link methods and both tables of contents. A file that is missing
  // or not well-formed is reported (a message box unless silent) and changes nothing. A
  // failing step is skipped where it fails, the later steps still run, and one closing report
  // follows. Paths from the file are normalised; an output folder that would lie outside the
  // current one is refused with a log line. Never raises.
  void ProcessXMLIni(std::wstring_view config_file);
  // True once the XML configuration or the standard definition has been read.
  bool XMLConfigLoaded() const { return xml_config_loaded_; }
  // The "toc" nodes of the chapter style sheets (null before they are made).
  const XmlNode& StandardChapters() const { return standard_chapters_; }
  const XmlNode& CustomChapters() const { return custom_chapters_; }

  // Analyses the file named by options().FileName and adds one page. Never raises: a failure
  // is logged and, in silent mode, the file is skipped; otherwise the host is asked whether
  // to go on (AbortProcessing(true) when not).
  void ProcessFile(std::wstring_view project);
  // Gathers the includes of one project file. Never raises (as ProcessFile).
  void GetIncludes(std::wstring_view file_name);
  // Drops every project file that another file includes: it is documented as an include.
  void RemoveIncludesFromFiles();
  // The files whose analysis (ProcessFile) or include gathering (GetIncludes) an error cut
  // short in this run, each once, as the generator names them.
  const std::vector<std::wstring>& FailedFiles() const { return failed_files_; }
  // The pages ProcessFile found no readable file for, as the generator names them.
  const std::vector<std::wstring>& UnreadPages() const { return unread_pages_; }
  // The pages ProcessFile read.
  size_t PagesRead() const { return pages_read_; }
  // The include references of the documented pages that lead to no file, as written, each
  // once in the order met.
  const std::vector<std::wstring>& MissingIncludes() const { return missing_includes_; }
  // At the end of a run: logs the files whose text reached the include expansion limit and
  // the pages that could not be read, then raises an EngineError when the run documented no
  // page at all (naming the source folder) or when there are FailedFiles, because such a run
  // lost part of the help.
  void ReportRunOutcome();
  // Records the include references of `file` that lead to no file (MissingIncludes).
  void NoteMissingIncludes(const File& file);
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
  const WrittenFiles& TempFiles() const { return temp_files_; }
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
  // Remembers a file that an error cut short (FailedFiles).
  void AddFailedFile(const std::wstring& name);
  // The user's continue/abort choice after a failed unit of work.
  void AskToContinue(const std::wstring& first_part, const std::wstring& description,
                     const std::wstring& step_part);

  // The steps of ProcessFile, in their order.
  // Takes the project name and help file name from `project` ("name" or "name.ext").
  void SetProjectName(std::wstring_view project);
  // A new current File for `file_name`, loaded with its includes and procedures expanded;
  // a new set of found items.
  File& LoadPage(const std::wstring& file_name);
  // The page's element parser, set up with the options, the page's mode and the name
  // pattern the page's comments choose.
  std::shared_ptr<InlineHTMLParser> NewElementParser(const std::wstring& file_name,
                                                     const std::wstring& comment_text,
                                                     bool annotate_only);
  // The request and state variables of the page's code (50..60); redirections go to `html`.
  void ScanStateVariables(const std::wstring& file_name, const std::wstring& code,
                          InlineHTMLParser& html);
  // The state variable families the options turn on, with the session object.
  StateVariableOptions StateOptions() const;
  // The request and state items each catalogued include's own code reads, kept on the
  // include for its topic (script libraries for the client are not server code).
  void ScanIncludeVariables();
  // The client navigation of the page (with ParseClientScript on): the script blocks of
  // `client_text`, then its dialogs, location changes and window openings, described by the
  // window tags of `comment_text`; an annotate-only page takes its windows from the tags alone.
  std::shared_ptr<ClientScriptParser> ParseClientScript(std::wstring_view file_name,
                                                        std::wstring_view client_text,
                                                        std::wstring_view comment_text,
                                                        bool annotate_only);
  // Anchors, image maps, frames and forms of the page (63..68); returns the masked page
  // text the scans ran over (empty when none runs).
  std::wstring ParseElements(InlineHTMLParser& html, const File& file);
  // The documentation steps (70..75): the page's own tags, its items' tags, and the comments
  // of its procedures.
  void AddDocumentation(InlineHTMLParser& html, File& file, const std::wstring& comment_text,
                        bool annotate_only, Attributes& sql_objects);
  // The page description ("##BD") and the variable and database object tags of the comment
  // text; names no scan found are added on an annotate-only page.
  void AddHelp(const std::wstring& comment_text, bool annotate_only, Attributes& sql_objects);
  // Files the analysed page among the project's pages; returns the stored page (null when
  // it could not be stored).
  WebPage* AddPage(const std::wstring& page_key, const std::shared_ptr<InlineHTMLParser>& html,
                   std::shared_ptr<Attributes> sql_objects,
                   std::shared_ptr<ClientScriptParser> client_script);

  // Applies site definitions to the generator's collections (html_generator.cpp).
  class DefinitionsSink;
  // Gives the include catalogue the options every file it adds is documented with.
  void ShareFileOptions();
  // Loads the standard chapters from the install folder's "xml/Standard.xml" once.
  void LoadStandardDefinitions();
  // The steps of ProcessXMLIni (html_generator_xml_config.cpp).
  void ApplyXMLPlacement();
  void ApplyXMLBooleanSettings();
  void ApplyXMLMethods(std::wstring& failure);
  void ApplyXMLTextSettings();
  void SetDestinationFromXML(const std::wstring& path);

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
  std::shared_ptr<const PageKeys> known_pages_;  // of ProjectFiles at
  uint64_t known_pages_revision_ = 0;            // this revision
  WrittenFiles temp_files_;
  KeyedCollection<std::wstring> templates_;
  std::wstring last_step_;
  std::vector<std::wstring> failed_files_;
  std::vector<std::wstring> unread_pages_;
  size_t pages_read_ = 0;
  std::vector<std::wstring> missing_includes_;
  std::unordered_set<std::wstring> missing_seen_;  // case-folded

  FileRelay file_relay_{*this};
  std::unique_ptr<Files> files_ = std::make_unique<Files>();
  std::shared_ptr<File> current_file_ = std::make_shared<File>();
  std::shared_ptr<HTMLItems> found_items_ = std::make_shared<HTMLItems>();
  std::shared_ptr<Attributes> global_descriptions_ = std::make_shared<Attributes>();
  std::shared_ptr<Methods> global_methods_ = std::make_shared<Methods>();
  StateVariableParser state_variables_;
  // The pages' variable and database object collections, one for each distinct content: most
  // pages of a site find the same few names (or none) in the code their includes share. A
  // page's collections are complete when it is added, and only read after.
  AttributesPool page_lists_;
  std::wstring global_help_text_;
  std::wstring page_description_;
  // The standard and custom chapter descriptions ("toc" nodes of the chapter style sheets).
  bool xml_config_loaded_ = false;
  XmlNode standard_chapters_;
  XmlNode custom_chapters_;

  // ===== Writers: pages, includes, summary topics, help project files =====
  // (html_generator_writers.cpp: each a call of the site writer, engine/output/site_writer.h)
 public:
  // Cross-links the pages (calling pages) and writes every page topic (each made as its page
  // was analysed, or now). A failing page is recorded and reported once at the end; any
  // other failure ends the operation. Either report is raised in silent mode and shown in a
  // message box otherwise.
  void WriteOutput();
  // Cross-links the includes with the pages and includes that use them and writes one
  // topic per include; failures are handled as in WriteOutput.
  void WriteIncludes();
  // Writes the summary topic {key}_at.html of every custom section. Raises after logging
  // "HTMLGenerator::WriteAppliesTo::".
  void WriteAppliesTo();
  // Writes "default.html" (unless the project disables it) and copies the style sheet and
  // the formatting script into the output folder; a missing one is only a warning. Raises
  // after logging "HTMLGenerator::WriteDefault::".
  void WriteDefault();
  // The contents file, then the summary topics of the standard sections. Raises after
  // logging "HTMLGenerator::WriteHHC::".
  void WriteHHC();
  // The index file. Raises after logging "HTMLGenerator::WriteHHK::".
  void WriteHHK();
  // The project file. Raises after logging "HTMLGenerator::WriteHHP::".
  void WriteHHP();

  // The standard table of contents (defined by the standard definition file, filled by the
  // writers) and the custom one of the XML configuration.
  TOCSections& PageSections() { return page_sections_; }
  TOCDataGroup& PageData() { return page_data_; }
  TOCSections& CustomSections() { return custom_sections_; }
  TOCDataGroup& CustomData() { return custom_data_; }
  // Placement of the standard contents (set by the XML configuration): leading the custom
  // contents, or inside the top-level custom group SubordinateGroup when that is not "".
  bool StandardOrder() const { return standard_order_; }
  void SetStandardOrder(bool lead) { standard_order_ = lead; }
  const std::wstring& SubordinateGroup() const { return subordinate_group_; }
  void SetSubordinateGroup(std::wstring_view key) { subordinate_group_ = key; }
  // Index entries: page path with "/" separators -> page Name (filled as page topics are made).
  Attributes& IndexEntries() { return index_entries_; }
  // Failures of the last WriteOutput or WriteIncludes: page or include name -> description.
  const Attributes& PageErrors() const { return page_errors_; }
  // SQL object name -> index key in the linked database documentation (WriteOutput).
  Attributes& SQLIndex() { return sql_index_; }
  // The documented pages, one per processed file.
  WebPages& GetWebPages();
  // The project's pages by path, each with its key (page_keys.h): made from ProjectFiles,
  // again whenever that changed. The link targets of the writers and the pages' own keys.
  std::shared_ptr<const PageKeys> KnownPages();

 private:
  // The site writer over the generator's options and collections.
  SiteWriter Writer();
  SiteWriterOptions WriterOptions() const;
  // SQLIndex from the linked database documentation's XML export, when the project links one.
  void LoadSQLIndex();
  // LoadSQLIndex once before the first page topic of a run is made.
  void PrepareSQLIndex();
  // PrepareSQLIndex for a topic made as its page is analysed: false, once for the run, when
  // the index cannot be read; the topics are then made by WriteOutput, which reports why.
  bool SQLIndexForTopics();
  bool sql_index_ready_ = false;
  bool sql_index_failed_ = false;

  TOCSections page_sections_;
  TOCDataGroup page_data_;
  TOCSections custom_sections_;
  TOCDataGroup custom_data_;
  bool standard_order_ = false;
  std::wstring subordinate_group_;
  Attributes index_entries_;
  Attributes page_errors_;
  Attributes sql_index_;
  std::shared_ptr<WebPages> web_pages_;
  // The COM object usage section of page and include topics; empty while the engine has no
  // object analysis.
  ObjectUsageRenderer object_usage_ = RenderObjectUsage;
  // ===== end of the writers' block =====
};

}  // namespace quillet
