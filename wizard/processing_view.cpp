/*
 * Builds step 4's view: a summary label, a finish-time label, and three progress bars, each in its
 * own frame and hidden until a run shows it. A run calls BeginRun first, which resets the start
 * time, both traces and the phase settings. SetPhase maps a phase percentage into the overall
 * range set by SetPhaseRange through OverallOfPhase. In the files phase, OnFilePercentage maps a
 * file's percentage into the phase through PhaseWithinFile, phase_base_ and per_file_share_. Each
 * nonzero overall value refreshes the estimated finish time from the time elapsed since start_.
 */
#include "wizard/processing_view.h"

#include <algorithm>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include "wizard/progress_math.h"

namespace quillet::wizard {
namespace {

// A bar in its frame: the frame carries the name of the system's picture box.
QProgressBar* MakeBar(QFrame* frame, const char* bar_name) {
  // Each bar sits in a styled frame with a 2-pixel margin; callers show or hide the frame, and
  // some also hide the bar itself.
  frame->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QProgressBar(frame);
  bar->setObjectName(QLatin1String(bar_name));
  bar->setRange(0, 100);
  bar->setTextVisible(true);
  layout->addWidget(bar);
  return bar;
}

}  // namespace

ProcessingView::ProcessingView(QWidget* parent) : QWidget(parent) {
  lblOutput_ = new QLabel(this);
  lblOutput_->setObjectName(QStringLiteral("lblOutput"));
  lblFinishTime_ = new QLabel(this);
  lblFinishTime_->setObjectName(QStringLiteral("lblFinishTime"));
  label1_ = new QLabel(QStringLiteral("Progress:"), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  lblInput_ = new QLabel(this);
  lblInput_->setObjectName(QStringLiteral("lblInput"));
  lblInput_->setTextFormat(Qt::PlainText);
  lblFileProgress_ = new QLabel(this);
  lblFileProgress_->setObjectName(QStringLiteral("lblFileProgress"));
  lblFileProgress_->setTextFormat(Qt::PlainText);
  lblOutput_->setTextFormat(Qt::PlainText);
  picture2_ = new QFrame(this);
  picture2_->setObjectName(QStringLiteral("Picture2"));
  pictSystemProgress_ = MakeBar(picture2_, "pictSystemProgress");
  picture1_ = new QFrame(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  pictProjectProgress_ = MakeBar(picture1_, "pictProjectProgress");
  picture3_ = new QFrame(this);
  picture3_->setObjectName(QStringLiteral("Picture3"));
  pictFileProgress_ = MakeBar(picture3_, "pictFileProgress");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblOutput_);
  layout->addSpacing(8);
  layout->addWidget(label1_);
  layout->addWidget(picture2_);
  layout->addWidget(picture1_);
  layout->addSpacing(8);
  layout->addWidget(lblInput_);
  layout->addWidget(picture3_);
  layout->addWidget(lblFileProgress_);
  layout->addStretch(1);
  layout->addWidget(lblFinishTime_);
  // The progress parts start hidden, while lblOutput_ and lblFinishTime_ stay visible so the
  // summary and the estimate can show.
  for (QWidget* w : std::initializer_list<QWidget*>{label1_, picture1_, picture2_, picture3_,
                                                    lblInput_, lblFileProgress_}) {
    w->setVisible(false);
  }
}

void ProcessingView::ShowSummary(const QString& output_file, const QString& output_folder,
                                 const QString& source_folder) {
  lblOutput_->setText(QStringLiteral("Project name: ") + output_file +
                      QStringLiteral("\nDestination: ") + output_folder +
                      QStringLiteral("\nSource: ") + source_folder);
  // Clears the previous estimate and hides the progress parts again, so showing the summary after
  // a run returns the view to its pre-run look.
  lblFinishTime_->clear();
  for (QWidget* w : std::initializer_list<QWidget*>{label1_, picture1_, picture2_, picture3_,
                                                    lblInput_, lblFileProgress_}) {
    w->setVisible(false);
  }
}

void ProcessingView::BeginRun() {
  start_ = Now();
  trace_.clear();
  phase_trace_.clear();
  // Phase range, base and share reset to zero, so nothing is mapped with the previous run's
  // settings until the run sets its own.
  phase_start_ = phase_end_ = phase_base_ = per_file_share_ = 0;
  files_phase_ = false;
  picture1_->setVisible(false);
  ShowFileFrame(false);
  // Overall 0 hides the overall bar and clears the estimate; passing false keeps this reset out of
  // the trace that was just cleared.
  SetOverall(0, false);
  label1_->setVisible(true);
  picture2_->setVisible(true);
  lblFileProgress_->setVisible(true);
}

void ProcessingView::SetPhase(int percent) {
  phase_ = percent;
  phase_trace_.push_back(percent);
  // At 0 the phase bar is hidden. A value outside 0..100 is kept unclamped in phase_ and the trace
  // but shown clamped.
  pictProjectProgress_->setVisible(percent != 0);
  pictProjectProgress_->setValue(std::clamp(percent, 0, 100));
  // The overall value derived from the phase is not traced, so the trace holds only the run's own
  // settings and TraceOverall calls.
  SetOverall(OverallOfPhase(phase_start_, phase_end_, percent), false);
}

void ProcessingView::SetOverall(int percent, bool traced) {
  overall_ = percent;
  if (traced) trace_.push_back(percent);
  // At 0 the bar hides and the estimate clears, while overall_ still records 0.
  if (percent == 0) {
    pictSystemProgress_->setVisible(false);
    lblFinishTime_->clear();
    return;
  }
  pictSystemProgress_->setVisible(true);
  pictSystemProgress_->setValue(std::clamp(percent, 0, 100));
  ShowEstimate();
}

void ProcessingView::ShowEstimate() {
  const QDateTime finish = EstimatedFinish(start_, Now(), overall_);
  // An invalid estimate leaves the last shown text in place.
  if (!finish.isValid()) return;
  lblFinishTime_->setText(QStringLiteral("Est. Finish: ") +
                          QLocale().toString(finish, QLocale::ShortFormat));
}

void ProcessingView::SetCurrentFile(const QString& text) {
  lblInput_->setText(text);
}

void ProcessingView::SetStepText(const QString& text) {
  lblFileProgress_->setText(text);
}

void ProcessingView::ShowFileFrame(bool show) {
  picture3_->setVisible(show);
}

void ProcessingView::ShowPhaseFrame(bool show) {
  picture1_->setVisible(show);
}

void ProcessingView::ShowInput(bool show) {
  lblInput_->setVisible(show);
}

void ProcessingView::ShowStepText(bool show) {
  lblFileProgress_->setVisible(show);
}

void ProcessingView::OnFilePercentage(int percent) {
  if (percent == 0) {
    pictFileProgress_->setVisible(false);
    return;
  }
  pictFileProgress_->setVisible(true);
  pictFileProgress_->setValue(std::clamp(percent, 0, 100));
  // In the files phase the file's percentage moves the phase bar. Otherwise it only refreshes the
  // overall bar and the estimate at the unchanged overall value, untraced.
  if (files_phase_) {
    SetPhase(PhaseWithinFile(phase_base_, percent, per_file_share_));
  } else {
    SetOverall(overall_, false);
  }
}

void ProcessingView::OnCurrentStep(const QString& step) {
  lblFileProgress_->setText(step);
}

void ProcessingView::OnShowFileProgress(bool show) {
  pictFileProgress_->setVisible(show);
  // Shows or hides the file bar, its frame and the step text together; lblInput_ is not touched
  // here.
  picture3_->setVisible(show);
  lblFileProgress_->setVisible(show);
}

}  // namespace quillet::wizard
