// The run of step 4: the engine's generator, reached through the component registry, driven
// through the shared run order (ProjectRun) with the processing view's hooks, and the
// generator's events.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "engine/common/log.h"
#include "engine/component/component_run_generator.h"
#include "engine/component/velloran_interfaces.h"
#include "engine/frame/linked_project.h"
#include "engine/frame/project_run.h"
#include "platform/component/activation.h"
#include "platform/component/object.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "wizard/file_tree.h"
#include "wizard/processing_view.h"
#include "wizard/progress_math.h"
#include "wizard/wizard_rules.h"
#include "wizard/wizard_window.h"

namespace quillet::wizard {

// The window's handlers of the generator's events, and its events served where the engine
// yields (at most every 20 ms, so that a long run does not spend its time in the event loop).
class RunEventSink final : public ComObject<IHTMLGeneratorEvents, IHostYieldEvents> {
 public:
  // The sink keeps a plain pointer to the window, so the window must outlive every call the
  // generator makes into it. The timer starts here, so the first Yield also waits a full 20 ms.
  explicit RunEventSink(Wizard* wizard) : wizard_(wizard) { since_yield_.start(); }

  // The percentage goes to the processing view unchanged. Every handler here returns kOk, so the
  // generator never sees a failure from the window.
  HResult FilePercentage(int32_t lngPercent) override {
    wizard_->processing_->OnFilePercentage(lngPercent);
    return kOk;
  }
  HResult CurrentStep(const std::wstring& strStepName) override {
    wizard_->processing_->OnCurrentStep(QString::fromStdWString(strStepName));
    return kOk;
  }
  // Any nonzero value counts as true. This writes the same abort_ that the run's aborted hook and
  // the tree build poll, so the generator can stop the run itself.
  HResult AbortProcessing(AutomationBool bln) override {
    wizard_->abort_ = bln != 0;
    return kOk;
  }
  HResult ShowFileProgress(AutomationBool blnShow) override {
    wizard_->processing_->OnShowFileProgress(blnShow != 0);
    return kOk;
  }
  // The prompt's answer goes back through the out pointer only when the generator passes one; a
  // null pointer drops the answer.
  HResult MessageBox(const std::wstring& strMessage, int32_t lngOptions,
                     const std::wstring& strTitle, int32_t* answer) override {
    const int given = wizard_->prompts_->MessageBox(wizard_, QString::fromStdWString(strMessage),
                                                    lngOptions, QString::fromStdWString(strTitle));
    if (answer != nullptr) *answer = given;
    return kOk;
  }
  // Events are processed only once at least 20 ms have passed since the last time. For example,
  // yields at 5, 12 and 21 ms process events once, at 21 ms, and the timer restarts from there.
  HResult Yield() override {
    if (since_yield_.elapsed() >= 20) {
      QCoreApplication::processEvents();
      since_yield_.restart();
    }
    return kOk;
  }

 private:
  // Not owned; set once by the constructor and never changed.
  Wizard* wizard_;
  // Measures the time since events were last processed through Yield.
  QElapsedTimer since_yield_;
};

namespace {

// The generator's options from the window's settings, in the order the run sets them.
void SetOptions(IHTMLGenerator& g, const ProjectSettings& s, const QString& output_folder,
                const QString& source_folder) {
  // Every flag passes through ToAutomationBool, so the generator receives its own boolean form
  // rather than a C++ bool.
  auto b = [](bool value) { return ToAutomationBool(value); };
  // Each setter's result goes through RaiseOnFailure, so the first setter the generator refuses
  // ends SetOptions, leaves the later options unset and reaches StartRun's catch.
  RaiseOnFailure(g.SetDestinationPath(output_folder.toStdWString()));
  RaiseOnFailure(g.SetSourcePath(source_folder.toStdWString()));
  RaiseOnFailure(g.SetForceOverride(b(s.Override)));
  RaiseOnFailure(g.SetIncludeSource(b(s.Source)));
  RaiseOnFailure(g.SetLaunchHelp(b(s.Launch)));
  RaiseOnFailure(g.SetParseAnchor(b(s.Anchor)));
  RaiseOnFailure(g.SetParseApplication(b(s.Application)));
  RaiseOnFailure(g.SetParseCookies(b(s.Cookies)));
  RaiseOnFailure(g.SetParseHTMLForm(b(s.HTMLForm)));
  RaiseOnFailure(g.SetParseRedirect(b(s.Redirect)));
  RaiseOnFailure(g.SetParseRequestForm(b(s.ReqForm)));
  RaiseOnFailure(g.SetParseRequestGeneric(b(s.RequestItem)));
  RaiseOnFailure(g.SetParseRequestQueryString(b(s.QueryString)));
  RaiseOnFailure(g.SetParseSession(b(s.Session)));
  RaiseOnFailure(g.SetParseFrames(b(s.Frames)));
  RaiseOnFailure(g.SetParseImageMaps(b(s.ImageMaps)));
  RaiseOnFailure(g.SetGuessHyperLinks(b(s.GuessHyperlink)));
  RaiseOnFailure(g.SetExpandProcs(b(s.Procs)));
  RaiseOnFailure(g.SetParseClientScript(b(s.ClientScript)));
  RaiseOnFailure(g.SetOutputMethods(b(s.OutputMethods)));
  RaiseOnFailure(g.SetOutputObjects(b(s.OutputObjects)));
  RaiseOnFailure(g.SetSiteGraphs(b(s.SiteGraphs)));
  // Classic output is the opposite of the modern layout box: Modern checked gives classic false.
  RaiseOnFailure(g.SetClassicOutput(b(!s.Modern)));
  RaiseOnFailure(g.SetColorize(b(s.Colorize)));
  RaiseOnFailure(g.SetRecurseIncludes(b(s.RecurseIncludes)));
  // Included files are written only when includes are also recursed; IncludeIncludes on with
  // RecurseIncludes off gives false.
  RaiseOnFailure(g.SetIncludeIncludes(b(s.RecurseIncludes && s.IncludeIncludes)));
  // With the linkage on, the SQL options come from the project file named in DatabaseFile, read
  // through LoadLinkedProject. With it off, they are all switched off with an empty project name,
  // and the XML location is not set.
  if (s.EnableDatabase) {
    LinkedProject linked;
    LoadLinkedProject(s.DatabaseFile, linked);
    RaiseOnFailure(g.SetSQLCaseSenstive(b(linked.CaseSensitive)));
    RaiseOnFailure(g.SetSQLEnabled(kAutomationTrue));
    RaiseOnFailure(g.SetSQLProjectName(linked.ProjectName));
    RaiseOnFailure(g.SetSQLViaLedgerist(b(linked.ViaLedgerist)));
    RaiseOnFailure(g.SetSQLXMLLocation(linked.XMLLocation));
  } else {
    RaiseOnFailure(g.SetSQLCaseSenstive(kAutomationFalse));
    RaiseOnFailure(g.SetSQLEnabled(kAutomationFalse));
    RaiseOnFailure(g.SetSQLViaLedgerist(kAutomationFalse));
    RaiseOnFailure(g.SetSQLProjectName(L""));
  }
  // The intrinsic session object gets fixed lower-case names; a custom one uses the typed object
  // name and property, lowered with LCase.
  if (s.ASPSession) {
    RaiseOnFailure(g.SetSessionDefaultProperty(L"contents"));
    RaiseOnFailure(g.SetSessionName(L"session"));
  } else {
    RaiseOnFailure(g.SetSessionDefaultProperty(LCase(s.SessionProp)));
    RaiseOnFailure(g.SetSessionName(LCase(s.SessionName)));
  }
}

}  // namespace

// The summary is shown before anything is deleted or run.
void Wizard::StartRun() {
  processing_->ShowSummary(output_file_, output_folder_, source_folder_);

  // The previous output goes first; a locked one asks.
  const std::wstring old_output =
      BuildPath(output_folder_.toStdWString(), output_file_.toStdWString());
  // The loop repeats while the old file exists and can't be deleted. Retry tries the delete again.
  // Abort hides and closes the window before any run state is set. Any other answer leaves the
  // loop, and the run goes on with the old file still there.
  while (FileExists(old_output) && !DeleteFile(old_output, false)) {
    const int answer = prompts_->MessageBox(
        this,
        QStringLiteral("The output file %1 is currently either read-only or open.\r\nQuillet will "
                       "not be able to compile a new version until this is resolved.\r\n\r\nPress "
                       "Abort to exit, Ignore to continue, or Retry if you have resolved the "
                       "situation.")
            .arg(QString::fromStdWString(old_output)),
        kMbAbortRetryIgnore, QStringLiteral("Output File Locked"));
    if (answer == kIdAbort) {
      hide();
      close();
      return;
    }
    if (answer != kIdRetry) break;
  }

  // abort_ is cleared so that a request left over from an earlier run or tree build does not stop
  // this run at its first check.
  busy_ = true;
  abort_ = false;
  processing_->BeginRun();
  // The wait cursor is pushed once here. It is popped at the display step or, for any count still
  // left, by the loops after the run.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  btnBack_->setEnabled(false);
  btnFinish_->setEnabled(false);
  lblHeader_->setText(QStringLiteral("Reading source files ..."));

  // The ending stays kStopped only when the try block throws, which sends the window back to step
  // 2. kCompleted leads to step 5, and kAborted closes the window.
  enum class Ending { kCompleted, kAborted, kStopped };
  Ending ending = Ending::kStopped;
  ObjectRef<IParser> parser;
  ObjectRef<IHTMLGenerator> generator;
  // The sink is held by this reference, so it stays alive until StartRun returns, after the
  // generator has been released.
  ObjectRef<RunEventSink> sink(new RunEventSink(this));
  uint32_t events_cookie = 0, yield_cookie = 0;
  ObjectRef<IEventSource> source;
  try {
    // The parser is created from the component registry by its ProgId. It builds the generator
    // from the compiler folder and the XML ProgId held in env_.
    RaiseOnFailure(CreateObject(kParserProgId, IParser::kIid, parser.Out()));
    RaiseOnFailure(parser->HTML(nullptr, env_.compiler_folder.toStdWString(),
                                env_.xml_prog_id.toStdWString(), generator.TypedOut()));
    source = generator.As<IEventSource>();
    // Without an event source the run still goes on, but no progress, prompt or yield events reach
    // the window; both cookies then stay 0 and nothing is unadvised.
    if (source) {
      source->Advise(IHTMLGeneratorEvents::kIid, static_cast<IHTMLGeneratorEvents*>(sink.get()),
                     &events_cookie);
      source->Advise(IHostYieldEvents::kIid, static_cast<IHostYieldEvents*>(sink.get()),
                     &yield_cookie);
    }
    AutomationBool init_ok = kAutomationFalse;
    RaiseOnFailure(generator->GetInitOK(&init_ok));
    // A generator that failed to initialise is never run; only the message is shown.
    if (init_ok == kAutomationFalse) {
      prompts_->MessageBox(this,
                           QStringLiteral("One or more required configuration files is missing.  "
                                          "Quillet cannot continue.\r\nPlease reinstall, or "
                                          "contact technical support."),
                           kMbOk | kMbIconError, QStringLiteral("Quillet Configuration Error"));
      // Nothing was run; the window goes on to the completion step's choices.
      ending = Ending::kCompleted;
    } else {
      // The log counts the tree's selected files, or the whole file list when nothing is selected;
      // for example, 0 selected with 12 files listed logs 12.
      const int selected = tree_->SelectedCount();
      WriteLog(L"Processing started on " + ToText(selected > 0 ? selected : file_list_.Count()) +
               L" file(s).");
      // The settings are read from the controls once and used both for the generator's options and
      // for the run's own settings, so both see the same values.
      const ProjectSettings s = SettingsFromControls();
      SetOptions(*generator.get(), s, output_folder_, source_folder_);

      RunSettings settings;
      // The run gets the list's values in the list's order; the keys are not passed.
      for (const auto& [key, item] : file_list_)
        settings.files.push_back(item->Value());
      settings.recurse_includes = s.RecurseIncludes;
      settings.write_includes = s.IncludeIncludes;
      settings.includes_first = false;
      settings.cleanup = s.Cleanup;
      settings.process_file_argument = output_file_.toStdWString();

      // The generator is wrapped as the run's target. ProjectRun drives it and calls the hooks
      // below around each step and each file.
      ComponentRunGenerator target(generator.get());
      auto header = [this](const char* text) { lblHeader_->setText(QLatin1String(text)); };
      RunHooks hooks;
      // The run's own yield processes events on every call, unlike the sink's Yield, which is
      // limited to once per 20 ms.
      hooks.yield = [] { QCoreApplication::processEvents(); };
      hooks.aborted = [this] { return abort_; };
      // The first switch prepares the view before the step's overall position and header are
      // applied, and the second switch adjusts it after them. kIncludes sets its phase range
      // before the header, and its base and per-file share after.
      hooks.before_step = [&](RunStep step) {
        ProcessingView& v = *processing_;
        const StepDisplay display = DisplayOfStep(step);
        switch (step) {
          case RunStep::kProjectFiles:
            v.ShowFileFrame(true);
            v.ShowInput(true);
            v.ShowPhaseFrame(true);
            break;
          case RunStep::kIncludes:
            v.SetPhaseRange(kIncludesPhase.start, kIncludesPhase.end);
            break;
          // The file list is rebuilt from the target's project file keys, each named through
          // FileNameOfKey, so from here on the list holds only those files.
          case RunStep::kFiles: {
            // A later save stores the list without the pages documented as includes.
            file_list_.RemoveAll();
            for (const std::wstring& key : target.ProjectFileKeys())
              file_list_.Add(key, ProjectRun::FileNameOfKey(key));
            v.SetFilesPhase(true);
            v.SetPhase(0);
            v.SetPhaseRange(kFilesPhase.start, kFilesPhase.end);
            break;
          }
          case RunStep::kOutput:
            // From the output step on, Cancel is disabled and the input, phase, step text and file
            // frames are hidden.
            btnCancel_->setEnabled(false);
            WriteLog(L"Assembling CHM components...");
            v.ShowInput(false);
            v.ShowPhaseFrame(false);
            v.ShowStepText(false);
            v.ShowFileFrame(false);
            v.SetFilesPhase(false);
            break;
          default:
            break;
        }
        // A step without an overall position leaves the overall bar as it is, and an empty header
        // text leaves the header unchanged.
        if (display.overall) v.SetOverall(*display.overall);
        if (*display.header != '\0') header(display.header);
        switch (step) {
          case RunStep::kIncludes:
            v.SetPhaseBase(0);
            // The per-file share is derived from the number of project files the target holds when
            // the includes step starts.
            v.SetPerFileShare(PerFileShare(static_cast<int64_t>(target.ProjectFileKeys().size())));
            v.SetFilesPhase(false);
            break;
          case RunStep::kFiles:
            v.SetPhaseBase(0);
            break;
          case RunStep::kCompileOutput:
            WriteLog(L"Performing HTML Help Workshop operations.");
            break;
          case RunStep::kDisplayOutput:
            // The wait cursor is released before the output is displayed.
            QApplication::restoreOverrideCursor();
            WriteLog(L"Processing completed.");
            break;
          default:
            break;
        }
      };
      // The third argument is unused; only the phase, the index and the file name matter here.
      hooks.before_file = [&](RunStep phase, size_t index, size_t, const std::wstring& file) {
        // The generator's name of the file, shown with the host's separators.
        processing_->SetCurrentFile(
            QStringLiteral("File: ") +
            QString::fromStdWString(file).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (phase == RunStep::kIncludes) {
          processing_->SetStepText(QStringLiteral("Scanning for includes ... "));
        }
        // The optional on_run_file callback gets 0 for the includes phase and 1 for every other
        // phase, together with the file's index.
        if (on_run_file) on_run_file(phase == RunStep::kIncludes ? 0 : 1, static_cast<int>(index));
      };
      // PhaseAfterFiles turns done and count into a phase position. In the includes phase it moves
      // the phase bar; in the other phases the overall position is traced first and the result
      // becomes the phase bar's new base.
      hooks.after_file = [&](RunStep phase, size_t done, size_t count) {
        const int reached =
            PhaseAfterFiles(static_cast<int64_t>(done), static_cast<int64_t>(count));
        if (phase == RunStep::kIncludes) {
          processing_->SetPhase(reached);
        } else {
          processing_->TraceOverall();
          processing_->SetPhaseBase(reached);
        }
      };
      const RunResult result = ProjectRun(std::move(settings), std::move(hooks)).Run(target);
      // Any result other than kCompleted is treated as an abort, which closes the window.
      ending = result == RunResult::kCompleted ? Ending::kCompleted : Ending::kAborted;
    }
  } catch (const EngineError& error) {
    // The engine's own failure (a failed compile, an unreadable template, ...): reported, and
    // the window goes back to the options.
    WriteLog(L"Wizard::StartRun::" + error.Description());
    // Only EngineError is caught here. This loop pops every override cursor still pushed, so the
    // error message appears with the normal cursor. The ending stays kStopped.
    while (QApplication::overrideCursor() != nullptr)
      QApplication::restoreOverrideCursor();
    prompts_->MessageBox(this,
                         QStringLiteral("Quillet encountered an error while processing the "
                                        "project.\r\n\r\n") +
                             QString::fromStdWString(error.Description()),
                         kMbOk | kMbIconError, QLatin1String(kProgramName));
  }
  // The connections come off before the generator reference is dropped; a cookie still at 0 means
  // that connection was never made.
  if (source) {
    if (events_cookie != 0) source->Unadvise(events_cookie);
    if (yield_cookie != 0) source->Unadvise(yield_cookie);
  }
  // The references are released in the reverse order of their creation: source, then generator,
  // then parser.
  source.Reset();
  generator.Reset();
  parser.Reset();
  // After a full run the display step has already popped the cursor; this loop covers the
  // configuration error, an abort and the error path.
  while (QApplication::overrideCursor() != nullptr)
    QApplication::restoreOverrideCursor();

  switch (ending) {
    case Ending::kAborted:
      busy_ = false;
      close();
      return;
    case Ending::kCompleted:
      // LeaveStep(true) runs before the step changes, and step 5 is set directly and shown rather
      // than reached through GoToStep.
      LeaveStep(true);
      step_ = 5;
      ShowStep();
      return;
    case Ending::kStopped:
      LeaveStep(true);
      GoToStep(2);
      return;
  }
}

}  // namespace quillet::wizard
