/*
 * Runs one project through the engine from the console. The arguments are parsed, a message thread
 * is started, and the parser object is created and given the options. ProcessProject is then
 * called, with progress events relayed to an optional one-line display. The outcome and the
 * optional log echo are printed before the message thread is ended. The `line` counter records how
 * far the run got, so that an unknown exception can report it, and the progress line is cleared
 * before any text that follows it.
 */
#include "console/console_runner.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "console/console_options.h"
#include "console/message_thread.h"
#include "console/progress_line.h"
#include "engine/component/velloran_interfaces.h"
#include "platform/component/activation.h"
#include "platform/component/error_record.h"
#include "platform/text/text.h"

namespace quillet::console {
namespace {

// The log echo reads the file in pieces of this many bytes.
constexpr size_t kEchoPiece = 1024;

// Progress markers of the internal exception message.
constexpr long kLineSettingProperties = 3;
// A `line` of 0 in the exception message means the failure came before the properties were set,
// for example while the parser was being created.
constexpr long kLineRunningProject = 4;
constexpr long kLineReadingError = 6;
constexpr long kLineReadingErrorDetails = 9;
constexpr long kLineReleasingEngine = 10;

// Writes exactly text.size() bytes and adds no newline; every message here carries its own "\n\r"
// separators.
void Print(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

void PrintUsage(std::FILE* out) {
  for (const char* line : kUsageLines)
    Print(out, line);
}

// Copies the file to `out` exactly as it is, piece by piece, until a piece comes back short.
void EchoFile(std::FILE* file, std::FILE* out) {
  char piece[kEchoPiece];
  for (;;) {
    // A short read means end of file or a read error, and either one ends the copy. The short
    // piece is still written before the loop stops.
    size_t read = std::fread(piece, 1, sizeof piece, file);
    std::fwrite(piece, 1, read, out);
    if (read < sizeof piece) break;
  }
}

// Relays the parser's progress events to the progress line.
class ProgressSink final : public ComObject<IRunProgressEvents> {
 public:
  // Holds the line without owning it. RunConsole declares the line outside the try block that
  // holds the sink, so the line outlives the sink.
  explicit ProgressSink(ProgressLine* line) : line_(line) {}
  // Each handler returns kOk whatever the line does with the event.
  HResult StepStarted(int32_t step) override {
    line_->StepStarted(static_cast<RunStep>(step));
    return kOk;
  }
  HResult FileStarted(int32_t step, int32_t index, int32_t count,
                      const std::wstring& file) override {
    line_->FileStarted(static_cast<RunStep>(step), static_cast<size_t>(index),
                       static_cast<size_t>(count), file);
    return kOk;
  }
  HResult FileDone(int32_t step, int32_t done, int32_t count) override {
    line_->FileDone(static_cast<RunStep>(step), static_cast<size_t>(done),
                    static_cast<size_t>(count));
    return kOk;
  }

 private:
  ProgressLine* line_;
};

// Seconds since the system clock's epoch, as a fraction, handed to the progress line as its clock.
double WallClockSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int RunConsole(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* progress) {
  const ConsoleOptions options = ParseArguments(arguments);
  if (options.show_usage) {
    PrintUsage(out);
    std::fflush(out);
    // Showing the usage counts as success, and nothing else is done.
    return kExitSuccess;
  }
  // An absent /F becomes an empty name, which is still passed to the engine and quoted in error
  // messages.
  const std::string project_file = options.project_file.value_or("");

  MessageThread message_thread;
  // Start returns only after the thread's loop has signalled that it is ready.
  message_thread.Start();
  // The component runtime needs no per-thread start-up: objects live on the caller's thread.

  // The log echo of /P goes where scripts read the output: no progress line then.
  std::unique_ptr<ProgressLine> progress_line;
  // There is no progress line when no stream is given or when /P is on.
  if (progress != nullptr && !options.pipe_log) {
    progress_line = std::make_unique<ProgressLine>(progress, ProgressLine::TerminalWidth(progress),
                                                   WallClockSeconds);
  }
  auto clear_progress = [&] {
    if (progress_line) progress_line->Clear();
  };

  int exit_code = kExitSuccess;
  bool log_set = false;
  long line = 0;
  try {
    ObjectRef<IParser> parser;
    // A failed result and a success with no object are both reported as not registered.
    if (Failed(CreateObject(kParserProgId, IParser::kIid, parser.Out())) || !parser) {
      Print(out,
            "\n\rQuillet processing engine was not registered.  \n\rThis indicates an error "
            "during installation.  \n\rPlease re-install Quillet and any plug-ins.\n\r");
      exit_code = kExitNotRegistered;
    } else {
      line = kLineSettingProperties;
      // As the batch interface is used, failures of the property calls are not checked.
      parser->SetDisplayHelpFile(ToAutomationBool(options.display_help));
      parser->SetOutputPath(FromUtf8(options.output_path.value_or("")));
      parser->SetProjectFile(FromUtf8(project_file));
      // The logging level is set only when /E was given; otherwise the engine keeps whatever level
      // it had.
      if (options.error_level) parser->SetLoggingLevel(*options.error_level);
      if (options.log_file) {
        try {
          // Creating the file empties it, so the echo shows this run only.
          if (std::FILE* log = std::fopen(options.log_file->c_str(), "w")) {
            std::fclose(log);
            // The engine is told of the log file only after the runner has created it. log_set
            // then allows the closing message and the echo.
            parser->SetLogFile(FromUtf8(*options.log_file));
            log_set = true;
          } else {
            Print(out, "\n\rUnable to set the log file to " + *options.log_file +
                           ".  No log file will be used.");
          }
        } catch (...) {
          // Any exception while the log is being set up is caught here, so the run goes on without
          // a log instead of reaching the outer handlers.
          Print(out, "\n\rError setting log file location.  No log file will be used");
        }
      }

      line = kLineRunningProject;
      ObjectRef<IEventSource> source;
      uint32_t progress_cookie = 0;
      ObjectRef<ProgressSink> progress_sink;
      // Events are subscribed only when a progress line exists and the parser offers an event
      // source. A cookie of zero then means there is nothing to unsubscribe.
      if (progress_line) {
        source = parser.As<IEventSource>();
        progress_sink = ObjectRef<ProgressSink>(new ProgressSink(progress_line.get()));
        if (source) {
          source->Advise(IRunProgressEvents::kIid,
                         static_cast<IRunProgressEvents*>(progress_sink.get()), &progress_cookie);
        }
      }
      AutomationBool result = kAutomationFalse;
      const HResult hr = parser->ProcessProject(&result);
      // The sink is unsubscribed before the line is cleared, so that the line is cleared after the
      // last subscribed event.
      if (progress_cookie != 0) source->Unadvise(progress_cookie);
      clear_progress();
      if (Failed(hr)) {
        exit_code = kExitProjectFailed;
        line = kLineReadingError;
        std::optional<ErrorRecord> record = GetErrorRecord();
        // Details are printed only when the error record's code equals hr. Otherwise only the exit
        // code reports the failure.
        if (record && record->code == hr) {
          line = kLineReadingErrorDetails;
          char code[16];
          // hr is cast to uint32_t first, so a negative value prints as eight hex digits; for
          // example, -1 prints as 0xffffffff. That is 11 characters with the terminator, which
          // fits in 16.
          std::snprintf(code, sizeof code, "0x%lx",
                        static_cast<unsigned long>(static_cast<uint32_t>(hr)));
          Print(out, "\n\rError processing project [" + project_file +
                         "]: " + ToUtf8(record->description) + "\n\rError code: " + code + "\n\r");
        }
      }
      line = kLineReleasingEngine;
      parser.Reset();
    }
  } catch (const EngineError& error) {
    // A failure the component layer reported while the runner talked to the engine.
    clear_progress();
    Print(out, "\n\rInternal Error: " + ToUtf8(error.Description()) + "\n\r");
    exit_code = kExitInternalError;
  } catch (...) {
    clear_progress();
    // Only the last marker reached is known, not the call that threw.
    Print(out, "\n\rAn internal exception occured while processing line " + std::to_string(line));
    exit_code = kExitInternalError;
  }

  // This runs after the try whatever happened, so the log location and the echo are printed even
  // after an internal error, once the log was set.
  if (log_set) {
    Print(out, "\n\rProcessing log written to: " + *options.log_file + ".");
    if (options.pipe_log) {
      // The log is opened in binary mode so its bytes are echoed unchanged.
      if (std::FILE* log = std::fopen(options.log_file->c_str(), "rb")) {
        Print(out, "\n\rProcessing output: \n\r");
        EchoFile(log, out);
        std::fclose(log);
      } else {
        Print(out, "\n\rUnable to open the log file " + *options.log_file + ".");
      }
    }
  }
  std::fflush(out);

  // The end message lets the loop stop, and Join then waits for the thread, so the thread does not
  // outlive the run.
  message_thread.PostMessage(kEndMessage);
  message_thread.Join();
  return exit_code;
}

}  // namespace quillet::console
