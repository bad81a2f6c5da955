// The steps of a whole run (see project_run.h), named on their own so that what shows a
// run's progress needs nothing else of the run. Header only.
#pragma once

namespace quillet {

// The steps of a run, in the order they are taken (WriteIncludes comes before WriteOutput
// when RunSettings::includes_first is set).
enum class RunStep {
  kSiteDefinitions,  // ProcessIni("Quillet.ini"), ProcessIni("global.asa")
  kProjectFiles,     // ProjectFile for every file of the project
  kIncludes,         // GetIncludes per project file, RemoveIncludesFromFiles (when recursing)
  kFiles,            // FileName and ProcessFile per project file
  kOutput,           // the output phase begins (no operation of its own)
  kWriteOutput,
  kWriteIncludes,  // only when include topics are wanted
  kWriteHHC,
  kWriteHHK,
  kWriteHHP,
  kWriteDefault,
  kWriteAppliesTo,
  kCompileOutput,
  kCleanupFiles,  // before_step is called; the operation only when clean-up is wanted
  kDisplayOutput,
};

}  // namespace quillet
