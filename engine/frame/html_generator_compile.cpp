// HTMLGenerator: compiling the written help project and opening the result.
#include "engine/common/engine_values.h"
#include "engine/common/log.h"
#include "engine/common/output_file.h"
#include "engine/common/registry_access.h"
#include "engine/common/yield.h"
#include "engine/frame/help_compiler.h"
#include "engine/frame/html_generator.h"
#include "engine/output/topic_sink.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/shell/shell.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Prefix of the context text that the catch block puts in front of every error this compilation
// raises.
constexpr std::wstring_view kCompileContext = L"HTMLGenerator::CompileOutput::";
// Read from the install folder, filled in with the compiler folder, output folder and project
// name, and written to the output folder under kBuildScript.
constexpr std::wstring_view kBuildTemplate = L"BuildOutput.sh";
constexpr std::wstring_view kBuildScript = L"Build.sh";
// Run from the install folder on the finished help file only when options_.AnyUser is on; its
// outcome is not checked.
constexpr std::wstring_view kPermissionScript = L"SetACLS.sh";

// Raises an EngineError whose description ends with the offending path in brackets; the callers
// here pass 53 for a file that is missing or could not be started.
[[noreturn]] void FileError(int32_t number, std::wstring_view what, std::wstring_view path) {
  throw EngineError(number, L"HTMLGenerator",
                    std::wstring(what) + L" [" + std::wstring(path) + L"]");
}

// The compiler's report lines that say what went wrong.
std::wstring ErrorLines(std::wstring_view log) {
  // Keeps only the report lines that start with "Error: " or "An unhandled exception", joined by
  // single spaces. Example: "Note: a\r\nError: b\r\n" gives "Error: b".
  std::wstring lines;
  for (std::wstring line : Split(log, L"\n")) {
    // A trailing carriage return is dropped so reports with CRLF line ends match the same way.
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (StartsWith(line, L"Error: ") || StartsWith(line, L"An unhandled exception")) {
      if (!lines.empty()) lines += L" ";
      lines += line;
    }
  }
  return lines;
}

}  // namespace

void HTMLGenerator::CompileOutput() {
  // Returns early when the compiler is unknown or compilation is switched off; only with BuildCHM
  // on is the missing compiler reported.
  if (HelpCompilerFolder().empty() || !options_.BuildCHM) {
    if (options_.BuildCHM) {
      compile_succeeded_ = false;
      if (!options_.SilentMode) {
        Events().MessageBox(
            L"The Microsoft HTMLHelp Workshop compiler is not installed on this system.  Quillet "
            L"was unable to compile the generated help into an HTML Help file.  Please see the "
            L"troubleshooting section of the manual for details on how to obtain the compiler "
            L"from Microsoft.",
            kMbIconStop, L"Compilation Error - Missing Microsoft HTMLHelp Compiler");
      }
    } else {
      WriteLog(L"User has disabled CHM generation.", kLogProgress);
    }
    return;
  }

  const std::wstring& output = options_.DestinationPath;
  // Part of the context of any raised error; once the permission step is reached it names that
  // command instead.
  std::wstring exe_path = HelpCompilerFolder();
  try {
    WriteLog(L"Compiling CHM output ...");
    const std::wstring template_path = InstallFolder() + std::wstring(kBuildTemplate);
    const auto script = ReadFileBytes(template_path);
    if (!script) FileError(53, L"File not found", template_path);
    const std::wstring filled =
        FillBuildScript(FromUtf8(*script), HelpCompilerFolder(), output, options_.ProjectName);

    // Every file the sink writes or copies is registered as a temporary file, so CleanupFiles
    // removes the script and the copied PIF.
    TopicSink sink(output, [this](std::wstring_view path) { AddTempFile(path); });
    const std::wstring build_path = BuildPath(output, kBuildScript);
    // A read-only script left by an earlier run would otherwise block the overwrite.
    if (IsReadOnly(build_path)) ClearReadOnly(build_path);
    const std::wstring pif = InstallFolder() + L"Build.pif";
    if (FileExists(pif)) {
      const std::wstring target = BuildPath(output, L"Build.pif");
      if (IsReadOnly(target)) ClearReadOnly(target);
      // A failed PIF copy is only logged; the build goes on without it.
      if (!sink.Copy(pif, target)) {
        WriteLog(
            L"During output compilation, a PIF file was found but during its copy, the following "
            L"error was returned: Permission denied");
      }
    }
    sink.Write(build_path, filled, TopicSink::Encoding::kUtf8AsIs);

    // The compiler writes its report here through the script's redirection, which would
    // follow a link of that name: whatever is there goes first.
    const std::wstring log_path = BuildPath(output, L"hhc.log");
    if (IsSymbolicLink(log_path) || FileExists(log_path)) DeleteFile(log_path);
    // The script and the compiler end with the run when it is interrupted.
    RunOptions in_own_group;
    in_own_group.own_process_group = true;
    const RunResult run = RunProgram({L"/bin/sh", build_path}, in_own_group);
    if (!run.started) FileError(53, L"File not found: " + run.error, build_path);
    // A non-zero exit is only logged here; the raise waits until the compiler's report has been
    // read and logged.
    if (run.exit_code != 0) {
      WriteLog(L"Compilation returned error code: " + ToText(run.exit_code));
    }

    AddTempFile(log_path);
    const auto log = ReadFileBytes(log_path);
    // A missing report is fatal only after a zero exit; after a failing exit the exit code error
    // below is raised instead.
    if (!log && run.exit_code == 0) FileError(53, L"File not found", log_path);
    YieldToHost();
    const std::wstring log_text = log ? FromUtf8(*log) : std::wstring();
    if (log) WriteLog(log_text, kLogCompilerOutput);

    // A compiler that fails says so with its exit code. That code cannot be trusted the
    // other way round: it may exit 0 without a contents file and leave an empty file when a
    // topic is missing, or stop half-way with a file that starts well. Only a whole help
    // file is a success.
    const std::wstring chm = BuildPath(output, Trim(options_.ProjectFileName));
    if (run.exit_code != 0) {
      throw EngineError(kEngineErrorNumber, L"HTMLGenerator",
                        L"The help compiler failed with error code " + ToText(run.exit_code) +
                            L" [" + chm + L"]; see \"hhc.log\" in the output folder. " +
                            ErrorLines(log_text));
    }
    // Any text returned describes why the file at chm is not a whole help file.
    if (const std::optional<std::wstring> problem = CompiledHelpFileProblem(chm)) {
      throw EngineError(kEngineErrorNumber, L"HTMLGenerator",
                        L"The help compiler produced no help file [" + chm + L"] (" + *problem +
                            L"); see \"hhc.log\" in the output folder. " + ErrorLines(log_text));
    }

    if (options_.AnyUser) {
      const std::wstring permission_script = InstallFolder() + std::wstring(kPermissionScript);
      exe_path = ShellQuote(permission_script) + L" " + ShellQuote(chm);
      RunProgram({L"/bin/sh", permission_script, chm}, in_own_group);
    }
    // Reached only after the exit code and the help file both passed, which DisplayOutput
    // requires.
    compile_succeeded_ = true;
  } catch (...) {
    // Every exception, of any type, is turned into an EngineError, logged with the context and
    // exe_path, and raised again.
    const EngineError e = CurrentError();
    RaiseLoggedError(
        e.Number(), e.Source(),
        std::wstring(kCompileContext) + L"::ExePath: " + exe_path + L": " + e.Description(),
        e.HelpFile(), e.HelpContext());
  }
}

void HTMLGenerator::DisplayOutput() {
  if (!options_.LaunchHelp || !compile_succeeded_) return;
  const std::wstring chm = BuildPath(options_.DestinationPath, Trim(options_.ProjectFileName));
  // The registered open command for help files, split into its arguments.
  std::vector<std::wstring> command = SplitCommandLine(
      GetKeyValue(RegistryRoot::kClassesRoot, L"chm.file\\shell\\open\\command", L""));
  bool placed = false;
  // Every "%1" becomes the help file path; placed records whether any argument held one.
  for (std::wstring& argument : command)
    placed |= ReplaceAll(argument, L"%1", chm) > 0;
  if (command.empty()) command = {L"xdg-open"};
  // Example: a command "viewer %1" gives "viewer out/Project.chm"; a bare "viewer" gets the path
  // appended; no registered command gives "xdg-open out/Project.chm".
  if (!placed) command.push_back(chm);
  RunOptions options;
  // The viewer is started without waiting for it to close.
  options.wait = false;
  RunProgram(command, options);
}

}  // namespace quillet
