/*
 * Builds the component check dialog and drives it from CheckComponents results. The constructor
 * lays out a white header band, a grid with one row per ComponentRows entry (caption, Missing and
 * Installed marks, Locate button), a remedy label and the Refresh, Continue and Cancel buttons.
 * Start and OnRefresh store the check in result_ and call ShowMarks to switch the marks on.
 * components_ok_ records whether the latest check found nothing missing, and OnContinue warns only
 * while it is false. Start, when nothing is missing, and OnContinue pass result_ to open_wizard_.
 */
#include "wizard/component_check_form.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "engine/common/log.h"
#include "wizard/wizard_rules.h"

namespace quillet::wizard {
namespace {

// Makes one bold, coloured status label. Each row gets two of these, and ShowMarks keeps exactly
// one of them visible.
QLabel* Mark(const QString& text, const QColor& color, const QString& name, const QString& tip,
             QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setToolTip(tip);
  return label;
}

}  // namespace

// Object names are built from each row's name ("lbl", "lblMissing", "lblInstalled", "btnDownload"
// plus the name), and the tests find the widgets by these names.
ComponentCheckForm::ComponentCheckForm(ComponentProbes probes, UserPrompts* prompts,
                                       QString troubleshooting_page,
                                       std::function<void(const ComponentCheckResult&)> open_wizard,
                                       QWidget* parent)
    : QDialog(parent),
      probes_(std::move(probes)),
      prompts_(prompts),
      troubleshooting_page_(std::move(troubleshooting_page)),
      open_wizard_(std::move(open_wizard)) {
  setObjectName(QStringLiteral("Test"));
  setWindowTitle(QStringLiteral("Quillet Test Installed Components"));
  // A fixed-size dialog with only a title and a close button, so there are no minimize or maximize
  // buttons.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  // Zero top and side margins let the white band span the full width; only the bottom keeps a
  // 10-pixel gap.
  layout->setContentsMargins(0, 0, 0, 10);

  auto* band = new QWidget(this);
  band->setAutoFillBackground(true);
  QPalette palette = band->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  band->setPalette(palette);
  auto* band_layout = new QVBoxLayout(band);
  band_layout->setContentsMargins(14, 14, 14, 14);
  auto* header = new QLabel(
      QStringLiteral("The following status check lists your installed components."), band);
  header->setObjectName(QStringLiteral("lblHeader"));
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  band_layout->addWidget(header);
  layout->addWidget(band);

  auto* frame = new QGroupBox(QStringLiteral("Components"), this);
  frame->setObjectName(QStringLiteral("frmComponents"));
  auto* grid = new QGridLayout(frame);
  grid->setColumnStretch(0, 1);
  // The grid row and the rows_ slot both use the enum value of info.row, not the loop position, so
  // a row's widgets and ShowMarks agree even if ComponentRows lists the rows in another order.
  for (const ComponentRowInfo& info : ComponentRows()) {
    const int i = static_cast<int>(info.row);
    const QString name = QLatin1String(info.name);
    auto* label = new QLabel(QLatin1String(info.label), frame);
    label->setObjectName(QStringLiteral("lbl") + name);
    label->setToolTip(QLatin1String(info.tip));
    RowWidgets& row = rows_[i];
    row.missing =
        Mark(QStringLiteral("Missing"), QColor(255, 0, 0), QStringLiteral("lblMissing") + name,
             QStringLiteral("This item is not installed on the system"), frame);
    row.installed =
        Mark(QStringLiteral("Installed"), QColor(0, 160, 0), QStringLiteral("lblInstalled") + name,
             QStringLiteral("This item is installed on the system"), frame);
    row.locate = new QPushButton(QStringLiteral("Locate"), frame);
    row.locate->setObjectName(QStringLiteral("btnDownload") + name);
    // For example, a row's tip reads "<locate_tip> (<remedy>)", so the Linux remedy can be seen by
    // hovering over the button.
    row.locate->setToolTip(QLatin1String(info.locate_tip) + QStringLiteral(" (") +
                           QLatin1String(info.remedy) + QLatin1Char(')'));
    // Only Continue is the default button, so pressing Enter never triggers a Locate, Refresh or
    // Cancel.
    row.locate->setAutoDefault(false);
    // The row is copied into the lambda so each button locates its own row.
    const ComponentRow which = info.row;
    connect(row.locate, &QPushButton::clicked, this, [this, which] { LocateComponent(which); });
    grid->addWidget(label, i, 0);
    grid->addWidget(row.missing, i, 1);
    grid->addWidget(row.installed, i, 2);
    grid->addWidget(row.locate, i, 3);
  }
  auto* frame_box = new QVBoxLayout();
  frame_box->setContentsMargins(10, 10, 10, 0);
  frame_box->addWidget(frame);
  // Plain and selectable text, so the user can copy the remedy commands; ShowMarks fills it and
  // hides it when nothing is missing.
  lblRemedy_ = new QLabel(this);
  lblRemedy_->setObjectName(QStringLiteral("lblRemedy"));
  lblRemedy_->setWordWrap(true);
  lblRemedy_->setTextFormat(Qt::PlainText);
  lblRemedy_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  frame_box->addWidget(lblRemedy_);
  layout->addLayout(frame_box);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(10, 6, 10, 0);
  buttons->addStretch(1);
  auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
  refresh->setObjectName(QStringLiteral("btnRefresh"));
  refresh->setToolTip(QStringLiteral("Click to refresh the installed componentes status"));
  refresh->setAutoDefault(false);
  auto* go_on = new QPushButton(QStringLiteral("Continue"), this);
  go_on->setObjectName(QStringLiteral("btnContinue"));
  go_on->setToolTip(
      QStringLiteral("Continue to the application without installing missing components"));
  go_on->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setToolTip(QStringLiteral("Cancel from the application"));
  cancel->setAutoDefault(false);
  buttons->addWidget(refresh);
  buttons->addWidget(go_on);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(refresh, &QPushButton::clicked, this, &ComponentCheckForm::OnRefresh);
  connect(go_on, &QPushButton::clicked, this, &ComponentCheckForm::OnContinue);
  connect(cancel, &QPushButton::clicked, this, &ComponentCheckForm::OnCancel);
  resize(520, 400);
}

// components_ok_ is cleared first so a repeated Start does not keep an earlier success. It returns
// true only after open_wizard_ has already run with the fresh result; the form itself is never
// shown in that case.
bool ComponentCheckForm::Start() {
  components_ok_ = false;
  result_ = CheckComponents(probes_, false);
  ShowMarks();
  if (result_.AnyMissing()) {
    show();
    return false;
  }
  components_ok_ = true;
  open_wizard_(result_);
  QCoreApplication::processEvents();
  close();
  return true;
}

// For each row, Missing and Locate are shown only when the row is missing, and Installed
// otherwise. The remedy label lists one "label: remedy" line per missing row, for example a single
// line for a missing help compiler.
void ComponentCheckForm::ShowMarks() {
  QStringList remedies;
  for (const ComponentRowInfo& info : ComponentRows()) {
    const bool missing = result_.Missing(info.row);
    RowWidgets& row = rows_[static_cast<int>(info.row)];
    row.missing->setVisible(missing);
    row.installed->setVisible(!missing);
    row.locate->setVisible(missing);
    if (missing)
      remedies << QLatin1String(info.label) + QStringLiteral(": ") + QLatin1String(info.remedy);
  }
  lblRemedy_->setText(remedies.join(QLatin1Char('\n')));
  lblRemedy_->setVisible(!remedies.isEmpty());
}

// Passes refresh=true, so the query starts with "&Refresh=1". This only raises components_ok_; a
// refresh that still finds gaps leaves the flag as it was.
void ComponentCheckForm::OnRefresh() {
  result_ = CheckComponents(probes_, true);
  ShowMarks();
  if (!result_.AnyMissing()) components_ok_ = true;
}

// The warning and the log line appear only while the latest check has found something missing. The
// form is hidden before open_wizard_ runs, which receives the latest result_.
void ComponentCheckForm::OnContinue() {
  if (!components_ok_) {
    prompts_->MessageBox(this,
                         QStringLiteral("If you continue without installing these missing "
                                        "components, errors may occur."),
                         kMbOk, QStringLiteral("Quillet Component Check"));
    WriteLog(L"User  selected \"continue\" when components are missing.");
  }
  hide();
  open_wizard_(result_);
  QCoreApplication::processEvents();
  close();
}

void ComponentCheckForm::OnCancel() {
  close();
}

// When the browser is missing, or the row has no locate type, it shows the browser message and
// opens nothing, whichever row's button was pressed.
void ComponentCheckForm::LocateComponent(ComponentRow row) {
  const ComponentRowInfo& info = ComponentRows()[static_cast<int>(row)];
  if (result_.browser_missing || QLatin1String(info.locate_type).isEmpty()) {
    prompts_->MessageBox(this,
                         QStringLiteral("You do not appear to have a recent version of Internet "
                                        "Explorer installed on this system.\r\n\r\nPlease install "
                                        "the desktop's opener of web pages (apt-get install "
                                        "xdg-utils) to read the troubleshooting pages."),
                         kMbOk, QLatin1String(kProgramName));
    return;
  }
  // The project's own troubleshooting page, at the section of the component; the query of
  // the check goes with it for reference.
  QUrl url = QUrl::fromLocalFile(troubleshooting_page_);
  url.setFragment(QLatin1String(info.locate_type));
  WriteLog((QStringLiteral("Locating component ") + QLatin1String(info.locate_type) +
            QStringLiteral(": ?App=Quillet&Ver=") + VersionText() +
            QStringLiteral("&ComponentType=") + QLatin1String(info.locate_type) + result_.query)
               .toStdWString());
  prompts_->OpenDocument(url.toString());
}

}  // namespace quillet::wizard
