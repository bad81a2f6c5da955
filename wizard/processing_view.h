// The processing view of step 4: the project summary, the estimated finish time, and three
// progress bars (overall, phase, current file) with the current file and step, driven by the
// run and by the generator's events through the progress arithmetic.
//
// Every overall percentage the run sets itself, and the one shown after each file, is kept in
// a trace, so that the sequence a run went through can be checked.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QProgressBar;

namespace quillet::wizard {

class ProcessingView : public QWidget {
  Q_OBJECT

 public:
  explicit ProcessingView(QWidget* parent = nullptr);

  // Step 4 shown: the summary of three lines, progress elements hidden.
  void ShowSummary(const QString& output_file, const QString& output_folder,
                   const QString& source_folder);
  // The run begins (start time now): phase bar and file frame hidden, overall 0, "Progress:",
  // the overall frame and the step text shown.
  void BeginRun();
  // The estimate and the trace use `now` for the elapsed time; tests set a fixed clock.
  void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

  // The phase: its start and end as overall percentages; the base and share of the files.
  void SetPhaseRange(int start, int end) {
    phase_start_ = start;
    phase_end_ = end;
  }
  void SetPhaseBase(int base) { phase_base_ = base; }
  void SetPerFileShare(int share) { per_file_share_ = share; }
  void SetFilesPhase(bool on) { files_phase_ = on; }

  // Shows the phase bar at `percent` (hidden at 0) and the overall percentage it stands for.
  void SetPhase(int percent);
  // Shows the overall bar at `percent` and the estimate; 0 hides the bar and clears it. A run
  // step's own setting goes into the trace.
  void SetOverall(int percent, bool traced = true);
  // Adds the overall percentage shown now to the trace (after each file of the files phase).
  void TraceOverall() { trace_.push_back(overall_); }

  void SetCurrentFile(const QString& text);  // lblInput
  void SetStepText(const QString& text);     // lblFileProgress
  void ShowFileFrame(bool show);             // the file bar's frame and lblInput
  void ShowPhaseFrame(bool show);
  void ShowInput(bool show);
  void ShowStepText(bool show);

  // The generator's events.
  void OnFilePercentage(int percent);
  void OnCurrentStep(const QString& step);
  void OnShowFileProgress(bool show);

  int Overall() const { return overall_; }
  int Phase() const { return phase_; }
  const std::vector<int>& OverallTrace() const { return trace_; }
  // Every phase percentage shown, in order (for the files phase of long projects).
  const std::vector<int>& PhaseTrace() const { return phase_trace_; }

 private:
  QDateTime Now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
  void ShowEstimate();

  QLabel* lblOutput_;
  QLabel* lblFinishTime_;
  QLabel* label1_;
  QLabel* lblInput_;
  QLabel* lblFileProgress_;
  QFrame* picture1_;  // phase
  QFrame* picture2_;  // overall
  QFrame* picture3_;  // file
  QProgressBar* pictProjectProgress_;
  QProgressBar* pictSystemProgress_;
  QProgressBar* pictFileProgress_;

  std::function<QDateTime()> clock_;
  QDateTime start_;
  int overall_ = 0;
  int phase_ = 0;
  int phase_start_ = 0;
  int phase_end_ = 0;
  int phase_base_ = 0;
  int per_file_share_ = 0;
  bool files_phase_ = false;
  std::vector<int> trace_;
  std::vector<int> phase_trace_;
};

}  // namespace quillet::wizard
