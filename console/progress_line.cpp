/*
 * Keeps the phase, the files done of the total and the overall percent reported by the run's step
 * and file events, and redraws one terminal line from them. StepStarted, FileStarted and FileDone
 * each update that state and then call Draw. Draw builds the text through Text and writes it only
 * when it differs from what is already shown. Clear erases the line. Text fits the line into width
 * - 1 characters, first by cutting the file name from the left, then by cutting the whole text.
 */
#include "console/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <ctime>
#include <optional>

#include "engine/frame/run_progress.h"
#include "platform/text/text.h"

namespace quillet::console {
namespace {

// The header without the trailing " ..." the wizard shows after it.
std::string PhaseName(const char* header) {
  // Drops every trailing space and dot, so "Processing Files ..." becomes "Processing Files".
  std::string name = header;
  while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
    name.pop_back();
  return name;
}

std::string ClockTime(double seconds) {
  // The cast drops any fraction of a second; the time is formatted in the local time zone.
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// Characters of a UTF-8 text (its lead bytes).
size_t Characters(const std::string& text) {
  size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character is
  // counted once whatever its length.
  for (unsigned char c : text)
    n += (c & 0xC0) != 0x80;
  return n;
}

// The last `keep` characters of `text`, after "...".
std::string KeepEnd(const std::string& text, size_t keep) {
  size_t cut = text.size();
  // Walks back from the end and counts lead bytes until `keep` characters are inside. `cut` then
  // rests on a lead byte, so the kept part starts on a character boundary.
  for (size_t kept = 0; cut > 0 && kept < keep;) {
    --cut;
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) ++kept;
  }
  return "..." + text.substr(cut);
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* out, int width, std::function<double()> now)
    : out_(out), width_(width), now_(std::move(now)), start_(now_()) {}

int ProgressLine::TerminalWidth(std::FILE* out) {
  winsize size{};
  // The ioctl fails when `out` is not a terminal, and it can report 0 columns; both cases give 80.
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void ProgressLine::StepStarted(RunStep step) {
  const StepDisplay display = DisplayOfStep(step);
  // A step without an overall value keeps the last percent, and a step with an empty header keeps
  // the last phase name.
  if (display.overall) overall_ = *display.overall;
  if (*display.header != '\0') phase_ = PhaseName(display.header);
  // The count and file name are shown only in the includes and files phases. Entering either phase
  // resets them, so nothing from a previous phase shows.
  in_files_ = step == RunStep::kIncludes || step == RunStep::kFiles;
  if (in_files_) {
    file_.clear();
    done_ = count_ = 0;
  }
  Draw();
}

void ProgressLine::FileStarted(RunStep, size_t index, size_t count, const std::wstring& file) {
  std::string name = ToUtf8(file);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  file_ = std::move(name);
  done_ = index;
  count_ = count;
  Draw();
}

void ProgressLine::FileDone(RunStep phase, size_t done, size_t count) {
  done_ = done;
  count_ = count;
  // The percent is placed inside the phase's share of the whole run. The test's 1 of 4 files in
  // the files phase gives 35%.
  const PhaseRange range = phase == RunStep::kIncludes ? kIncludesPhase : kFilesPhase;
  overall_ =
      OverallOfPhase(range.start, range.end,
                     PhaseAfterFiles(static_cast<int64_t>(done), static_cast<int64_t>(count)));
  Draw();
}

std::string ProgressLine::Text() const {
  std::string head = phase_;
  if (in_files_ && count_ > 0) {
    head += ": " + std::to_string(done_) + " of " + std::to_string(count_);
  }
  std::string tail;
  const double now = now_();
  // The tail is shown only when an estimate exists. The finish time is the start plus the
  // estimated length of the whole run, not the time left.
  if (const std::optional<int64_t> seconds = EstimatedRunSeconds(now - start_, overall_)) {
    tail = "  " + std::to_string(overall_) + "%, finish about " +
           ClockTime(start_ + static_cast<double>(*seconds));
  }
  // Leaves the last column unused so the line never wraps; a width of 0 or 1 leaves no room at
  // all.
  const size_t room = width_ > 1 ? static_cast<size_t>(width_ - 1) : 0;
  std::string file = in_files_ ? file_ : std::string();
  // The 2 is for the two spaces written before a file name.
  const size_t fixed = Characters(head) + Characters(tail) + (file.empty() ? 0 : 2);
  if (!file.empty() && fixed + Characters(file) > room) {
    // At width 80, room is 79. Head "Determining includes: 2 of 9" (28) plus tail (28) plus 2
    // gives fixed 58, so 79-58-3 = 18 characters follow "...", for 79 in all.
    file = fixed + 4 < room ? KeepEnd(file, room - fixed - 3) : std::string();
  }
  std::string text = head;
  if (!file.empty()) text += "  " + file;
  text += tail;
  if (Characters(text) > room) text = text.substr(0, room);  // a very narrow terminal
  return text;
}

void ProgressLine::Draw() {
  std::string text = Text();
  // Unchanged text writes nothing, so repeated events with the same state cost no output.
  if (text == shown_) return;
  shown_ = std::move(text);
  // "\r" returns to column 0, and "\x1b[K" erases what is left of a longer previous line.
  const std::string line = "\r" + shown_ + "\x1b[K";
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

void ProgressLine::Clear() {
  // When nothing is shown, nothing is written, and a second Clear in a row is a no-op.
  if (shown_.empty()) return;
  shown_.clear();
  const std::string erase = "\r\x1b[K";
  std::fwrite(erase.data(), 1, erase.size(), out_);
  std::fflush(out_);
}

}  // namespace quillet::console
