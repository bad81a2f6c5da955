// The window's layout: the header strip, the five step panels with the option tabs of step 2,
// and the buttons.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "wizard/file_tree.h"
#include "wizard/processing_view.h"
#include "wizard/wizard_rules.h"
#include "wizard/wizard_window.h"

namespace quillet::wizard {
namespace {

// Creates a label owned by parent. The object name is set only when one is passed, so labels that
// no test looks up stay unnamed.
QLabel* Label(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name != nullptr) label->setObjectName(QLatin1String(name));
  return label;
}

// Every line edit gets an object name, because the system's control names are how the tests find
// controls.
QLineEdit* Edit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

// Auto-default is switched off for every button made here. The only button later made the default
// is Load, in BuildStep1.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  return button;
}

// The group box gets its vertical layout at once, so callers can add controls through layout()
// without making one. BuildFileTypesTab relies on that layout being a QVBoxLayout when it casts
// it.
QGroupBox* Frame(const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  new QVBoxLayout(box);
  return box;
}

}  // namespace

// Registers the box in checks_ under its control name, which is the key C() looks up. C() returns
// null for any name not made here, so lookups must come after the tab that makes the box. A
// repeated name replaces the earlier entry in the hash.
QCheckBox* Wizard::Check(const char* name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  checks_.insert(QLatin1String(name), box);
  return box;
}

// Builds the whole window top to bottom: the header strip, a separating rule, the stacked step
// panels and the button row. It then wires the buttons, the option rules and the keyboard
// shortcuts.
void Wizard::BuildWindow() {
  setWindowTitle(QStringLiteral("Welcome"));
  auto* layout = new QVBoxLayout(this);
  // Zero margins and spacing let the white header strip and the rule run from edge to edge.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("picHeader"));
  // Without auto-fill the strip would not paint the white Window colour set in its palette.
  strip->setAutoFillBackground(true);
  QPalette palette = strip->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  strip->setPalette(palette);
  auto* strip_layout = new QVBoxLayout(strip);
  strip_layout->setContentsMargins(14, 12, 14, 12);
  lblHeader_ = Label(QString(), strip, "lblHeader");
  lblHeader_->setWordWrap(true);
  // Plain text keeps header strings from being read as rich text.
  lblHeader_->setTextFormat(Qt::PlainText);
  QFont bold = lblHeader_->font();
  bold.setBold(true);
  lblHeader_->setFont(bold);
  // The minimum height keeps the strip from collapsing when the header text is short or empty.
  lblHeader_->setMinimumHeight(40);
  strip_layout->addWidget(lblHeader_);
  layout->addWidget(strip);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  layout->addWidget(rule);

  // Pages are added in a fixed order whose indices match the picStep(n) object names: 0 to 2 are
  // steps 1 to 3, 3 is the processing view and 4 is the completion page. Inserting a page here
  // shifts every later index.
  steps_ = new QStackedWidget(this);
  steps_->addWidget(BuildStep1());
  steps_->addWidget(BuildStep2());
  steps_->addWidget(BuildStep3());
  // The processing view is created directly with the stack as its parent rather than through a
  // Build function, and it is kept in processing_.
  processing_ = new ProcessingView(steps_);
  processing_->setObjectName(QStringLiteral("picStep(3)"));
  steps_->addWidget(processing_);
  steps_->addWidget(BuildStep5());
  auto* body = new QVBoxLayout();
  body->setContentsMargins(12, 10, 12, 6);
  body->addWidget(steps_);
  // Stretch factor 1 gives the step area all extra height when the window grows.
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(12, 6, 12, 12);
  btnHelp_ = Button("btnHelp", QStringLiteral("?"), this);
  btnHelp_->setFixedWidth(32);
  btnBack_ = Button("btnBack", QStringLiteral("<< Back"), this);
  btnNext_ = Button("btnNext", QStringLiteral("Next >>"), this);
  btnNew_ = Button("btnNew", QStringLiteral("New"), this);
  btnFinish_ = Button("btnFinish", QStringLiteral("Finish"), this);
  btnCancel_ = Button("btnCancel", QStringLiteral("Cancel"), this);
  buttons->addWidget(btnHelp_);
  // The stretch pushes the navigation buttons to the right edge and leaves Help alone on the left.
  buttons->addStretch(1);
  for (QPushButton* b : {btnBack_, btnNext_, btnNew_, btnFinish_, btnCancel_})
    buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(btnNext_, &QPushButton::clicked, this, &Wizard::OnNext);
  connect(btnBack_, &QPushButton::clicked, this, &Wizard::OnBack);
  connect(btnNew_, &QPushButton::clicked, this, &Wizard::OnNew);
  connect(btnFinish_, &QPushButton::clicked, this, &Wizard::OnFinish);
  connect(btnCancel_, &QPushButton::clicked, this, &Wizard::OnCancel);
  connect(btnHelp_, &QPushButton::clicked, this, &Wizard::OnHelp);
  // This must follow the page builders, because it looks up check boxes through C() and uses the
  // edit and radio pointers that those builders fill in.
  ConnectOptionRules();
  // Esc works as Cancel, F1 as the help button, wherever the focus is.
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &Wizard::OnCancel);
  new QShortcut(QKeySequence(Qt::Key_F1), this, this, &Wizard::OnHelp);
  // Starting size only; the layouts still set the minimum size.
  resize(640, 500);
}

// The intro page with the recent-projects box and its Load and Browse buttons.
QWidget* Wizard::BuildStep1() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("picStep(0)"));
  auto* layout = new QVBoxLayout(page);
  lblIntro_ = Label(QStringLiteral("Step 1 - Select previous project, or press new for a new "
                                   "project\n\nStep 2 - Define project options\n\nStep 3 - "
                                   "Select files to process\n\nStep 4 - Generate output"),
                    page, "lblIntro");
  layout->addWidget(lblIntro_);
  layout->addStretch(1);
  auto* recent = new QGroupBox(QStringLiteral("Recent Projects:"), page);
  recent->setObjectName(QStringLiteral("fraPrevious"));
  auto* row = new QHBoxLayout(recent);
  edtPreviousProjects_ = new QComboBox(recent);
  edtPreviousProjects_->setObjectName(QStringLiteral("edtPreviousProjects"));
  // The box is not editable, so its text can only come from the list entries.
  edtPreviousProjects_->setEditable(false);
  edtPreviousProjects_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* load = Button("btnLoadPrevious", QStringLiteral("Load"), recent);
  auto* browse = Button("btnBrowsePrevious", QStringLiteral("Browse"), recent);
  row->addWidget(edtPreviousProjects_, 1);
  row->addWidget(load);
  row->addWidget(browse);
  layout->addWidget(recent);
  // Load is the one default button in the window.
  load->setDefault(true);
  connect(load, &QPushButton::clicked, this, &Wizard::OnLoadPrevious);
  connect(browse, &QPushButton::clicked, this, &Wizard::OnBrowsePrevious);
  // textActivated fires only on a user choice, so previous_text_ is not overwritten when the list
  // is refilled by code.
  connect(edtPreviousProjects_, &QComboBox::textActivated, this,
          [this](const QString& text) { previous_text_ = text; });
  // Routes the box's events through Wizard::eventFilter.
  edtPreviousProjects_->installEventFilter(this);
  return page;
}

// The option tabs of step 2, in a fixed order.
QWidget* Wizard::BuildStep2() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("picStep(1)"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  ctlTabs_ = new QTabWidget(page);
  ctlTabs_->setObjectName(QStringLiteral("ctlTabs"));
  ctlTabs_->addTab(BuildFoldersTab(), QStringLiteral("Project"));
  ctlTabs_->addTab(BuildIncludesTab(), QStringLiteral("Session"));
  ctlTabs_->addTab(BuildParsingTab(), QStringLiteral("Parsing"));
  ctlTabs_->addTab(BuildFileTypesTab(), QStringLiteral("File Types"));
  ctlTabs_->addTab(BuildOutputTab(), QStringLiteral("Output"));
  // Each tab's object name comes from its index, so reordering the addTab calls above changes the
  // picOptions(n) names the tests use.
  for (int i = 0; i < ctlTabs_->count(); ++i)
    ctlTabs_->widget(i)->setObjectName(QStringLiteral("picOptions(%1)").arg(i));
  layout->addWidget(ctlTabs_);
  connect(ctlTabs_, &QTabWidget::currentChanged, this, &Wizard::OnTabChanged);
  return page;
}

// Folder fields, recursion and the all-files / select-files choice.
QWidget* Wizard::BuildFoldersTab() {
  auto* tab = new QWidget();
  auto* grid = new QGridLayout(tab);
  edtDirectory_ = Edit("edtDirectory", tab);
  edtOutputDirectory_ = Edit("edtOutputDirectory", tab);
  edtFileName_ = Edit("edtFileName", tab);
  auto* browse = Button("btnBrowse", QStringLiteral("..."), tab);
  auto* browse_output = Button("btnBrowseOutput", QStringLiteral("..."), tab);
  browse->setFixedWidth(36);
  browse_output->setFixedWidth(36);
  grid->addWidget(Label(QStringLiteral("Directory to process:"), tab, "lblDirectory"), 0, 0);
  grid->addWidget(edtDirectory_, 0, 1);
  grid->addWidget(browse, 0, 2);
  grid->addWidget(Label(QStringLiteral("Output directory:"), tab, "lblOutputDirectory"), 1, 0);
  grid->addWidget(edtOutputDirectory_, 1, 1);
  grid->addWidget(browse_output, 1, 2);
  grid->addWidget(Label(QStringLiteral("Output filename:"), tab, "lblFileName"), 2, 0);
  grid->addWidget(edtFileName_, 2, 1);

  auto* selection = Frame(QStringLiteral("Files"), tab);
  selection->layout()->addWidget(Check(
      "chkRecurse", QStringLiteral("Look in sub folders (recurse from root folder)"), selection));
  chkAllFiles_ =
      new QRadioButton(QStringLiteral("Include all files meeting these criteria"), selection);
  chkAllFiles_->setObjectName(QStringLiteral("chkAllFiles"));
  chkSelectFiles_ =
      new QRadioButton(QStringLiteral("Select the specific files to include"), selection);
  chkSelectFiles_->setObjectName(QStringLiteral("chkSelectFiles"));
  // Select-files is the starting choice. Both radio buttons share a parent and Qt radio buttons
  // are auto-exclusive, so checking one unchecks the other without a button group.
  chkSelectFiles_->setChecked(true);
  selection->layout()->addWidget(chkAllFiles_);
  selection->layout()->addWidget(chkSelectFiles_);
  // The Files frame spans all three grid columns.
  grid->addWidget(selection, 3, 0, 1, 3);
  // Stretching the empty row below keeps the controls packed at the top.
  grid->setRowStretch(4, 1);

  connect(browse, &QPushButton::clicked, this, &Wizard::OnBrowseSource);
  connect(browse_output, &QPushButton::clicked, this, &Wizard::OnBrowseOutput);
  return tab;
}

// Built for the tab captioned "Session": parse options and the session-object fields.
QWidget* Wizard::BuildIncludesTab() {
  auto* tab = new QWidget();
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(
      Check("chkOverride", QStringLiteral("Do not parse code (use only documentation tags)"), tab));
  layout->addWidget(Check("chkRecurseIncludes", QStringLiteral("Recurse includes"), tab));
  layout->addWidget(Check("chkProcs", QStringLiteral("Process procedures (expand as used)"), tab));
  auto* session = new QGroupBox(QStringLiteral("Session object"), tab);
  auto* grid = new QGridLayout(session);
  grid->addWidget(
      Check("chkASPSession", QStringLiteral("Use intrinsic ASP session object"), session), 0, 0, 1,
      2);
  // The session labels are kept as members so the chkASPSession rule can disable them together
  // with their edits.
  lblSessionName_ = Label(QStringLiteral("Object name:"), session, "lblSessionName");
  lblSessionProp_ = Label(QStringLiteral("Default property:"), session, "lblSessionProp");
  edtSessionName_ = Edit("edtSessionName", session);
  edtSessionProp_ = Edit("edtSessionProp", session);
  grid->addWidget(lblSessionName_, 1, 0);
  grid->addWidget(edtSessionName_, 1, 1);
  grid->addWidget(lblSessionProp_, 2, 0);
  grid->addWidget(edtSessionProp_, 2, 1);
  layout->addWidget(session);
  layout->addStretch(1);
  return tab;
}

// Parsing options in four framed groups on a two-by-two grid.
QWidget* Wizard::BuildParsingTab() {
  auto* tab = new QWidget();
  auto* grid = new QGridLayout(tab);
  auto* asp = Frame(QStringLiteral("ASP"), tab);
  asp->layout()->addWidget(Check("chkApplication", QStringLiteral("Application variables"), asp));
  asp->layout()->addWidget(Check("chkSession", QStringLiteral("Session variables"), asp));
  asp->layout()->addWidget(Check("chkRedirect", QStringLiteral("Redirections"), asp));
  asp->layout()->addWidget(Check("chkMethods", QStringLiteral("Include method detail"), asp));
  asp->layout()->addWidget(Check("chkObjects", QStringLiteral("Include object usage"), asp));
  auto* html = Frame(QStringLiteral("HTML"), tab);
  html->layout()->addWidget(Check("chkAnchor", QStringLiteral("Anchors"), html));
  html->layout()->addWidget(Check("chkForm", QStringLiteral("Forms"), html));
  html->layout()->addWidget(Check("chkImageMaps", QStringLiteral("Image maps"), html));
  html->layout()->addWidget(Check("chkFrames", QStringLiteral("Frames and IFrames"), html));
  auto* script = Frame(QStringLiteral("Script"), tab);
  script->layout()->addWidget(Check("chkClientScript", QStringLiteral("Client script"), script));
  auto* request = Frame(QStringLiteral("Request"), tab);
  request->layout()->addWidget(Check("chkCookies", QStringLiteral("Cookies"), request));
  request->layout()->addWidget(Check("chkReqForm", QStringLiteral("Forms"), request));
  request->layout()->addWidget(Check("chkInputGeneric", QStringLiteral("Item (Generic)"), request));
  request->layout()->addWidget(Check("chkQuery", QStringLiteral("QueryString"), request));
  grid->addWidget(asp, 0, 0);
  grid->addWidget(html, 0, 1);
  grid->addWidget(request, 1, 0);
  // The script frame holds one box, so it is aligned to the top instead of being stretched to the
  // request frame's height.
  grid->addWidget(script, 1, 1, Qt::AlignTop);
  grid->setRowStretch(2, 1);
  return tab;
}

// One check box per file extension, split into dynamic and static frames.
QWidget* Wizard::BuildFileTypesTab() {
  auto* tab = new QWidget();
  auto* layout = new QHBoxLayout(tab);
  auto* dynamic = Frame(QStringLiteral("Dynamic Files"), tab);
  dynamic->layout()->addWidget(Check("chkASP", QStringLiteral("ASP"), dynamic));
  dynamic->layout()->addWidget(Check("chkInc", QStringLiteral("INC"), dynamic));
  dynamic->layout()->addWidget(Check("chkSHTM", QStringLiteral("SHTM"), dynamic));
  dynamic->layout()->addWidget(Check("chkASA", QStringLiteral("ASA"), dynamic));
  dynamic->layout()->addWidget(Check("chkSHTML", QStringLiteral("SHTML"), dynamic));
  // This cast is valid only because Frame always installs a QVBoxLayout.
  static_cast<QVBoxLayout*>(dynamic->layout())->addStretch(1);
  auto* fixed = Frame(QStringLiteral("Static Files"), tab);
  fixed->layout()->addWidget(Check("chkHTML", QStringLiteral("HTML"), fixed));
  fixed->layout()->addWidget(Check("chkHTM", QStringLiteral("HTM"), fixed));
  static_cast<QVBoxLayout*>(fixed->layout())->addStretch(1);
  layout->addWidget(dynamic);
  layout->addWidget(fixed);
  return tab;
}

// Output options in a two-column grid, followed by the database-linkage group.
QWidget* Wizard::BuildOutputTab() {
  auto* tab = new QWidget();
  auto* layout = new QVBoxLayout(tab);
  auto* grid = new QGridLayout();
  grid->addWidget(Check("chkSource", QStringLiteral("Include source"), tab), 0, 0);
  grid->addWidget(Check("chkColorCode", QStringLiteral("Colorize source code"), tab), 1, 0);
  grid->addWidget(Check("chkIncludeIncludes", QStringLiteral("Include included files"), tab), 2, 0);
  grid->addWidget(Check("chkHyperLink", QStringLiteral("Hyperlink dynamic content"), tab), 3, 0);
  grid->addWidget(Check("chkModern", QStringLiteral("Modern MSDN layout"), tab), 0, 1);
  grid->addWidget(Check("chkLaunch", QStringLiteral("Launch compiled help"), tab), 1, 1);
  grid->addWidget(Check("chkCleanup", QStringLiteral("Cleanup temporary files"), tab), 2, 1);
  grid->addWidget(Check("chkAnyUser", QStringLiteral("Allow any user to modify output"), tab), 3,
                  1);
  grid->addWidget(Check("chkSiteGraphs", QStringLiteral("Draw site flow pictures"), tab), 4, 0);
  layout->addLayout(grid);
  auto* database = new QGroupBox(QStringLiteral("Database documentation"), tab);
  auto* db = new QGridLayout(database);
  // The linkage box spans the label, edit and browse columns of the row below it.
  db->addWidget(Check("chkEnableDatabaseLinkage",
                      QStringLiteral("Enable Schemly/Ledgerist linkage"), database),
                0, 0, 1, 3);
  edtDatabaseFile_ = Edit("edtDatabaseFile", database);
  btnDatabaseBrowse_ = Button("btnDatabaseBrowse", QStringLiteral("..."), database);
  btnDatabaseBrowse_->setFixedWidth(36);
  db->addWidget(Label(QStringLiteral("Project file location:"), database, "lblDatabaseFile"), 1, 0);
  db->addWidget(edtDatabaseFile_, 1, 1);
  db->addWidget(btnDatabaseBrowse_, 1, 2);
  layout->addWidget(database);
  layout->addStretch(1);
  connect(btnDatabaseBrowse_, &QPushButton::clicked, this, &Wizard::OnBrowseDatabase);
  return tab;
}

// The file selection page: a QTreeWidget driven by a FileTree.
QWidget* Wizard::BuildStep3() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("picStep(2)"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  ctlFileView_ = new QTreeWidget(page);
  ctlFileView_->setObjectName(QStringLiteral("ctlFileView"));
  layout->addWidget(ctlFileView_);
  // FileTree is handed the tree control to fill and watch, and its SelectionChanged signal is
  // connected just below.
  tree_ = new FileTree(ctlFileView_);
  // Each change in the tree empties file_list_, so a list collected earlier never outlives the
  // selection it came from. UpdateFinish then runs.
  connect(tree_, &FileTree::SelectionChanged, this, [this] {
    file_list_.RemoveAll();
    UpdateFinish();
  });
  return page;
}

// The completion page offers four exclusive choices, each reported through OnStep5Choice.
QWidget* Wizard::BuildStep5() {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("picStep(4)"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Label(QStringLiteral("Processing has completed.  Please select from one of "
                                         "the following options:"),
                          page, "lblComplete"));
  // The group makes the four buttons mutually exclusive on its own terms, apart from their shared
  // parent.
  auto* group = new QButtonGroup(page);
  // Captures by reference and writes the new button into the member pointer passed in, for example
  // btnExit_. It must run while layout, group and page are still in scope.
  auto option = [&](QRadioButton*& button, const char* name, const QString& caption) {
    button = new QRadioButton(caption, page);
    button->setObjectName(QLatin1String(name));
    group->addButton(button);
    layout->addWidget(button);
    // clicked fires only on a user click, including a click on the button that is already checked;
    // setChecked from code does not call OnStep5Choice.
    connect(button, &QRadioButton::clicked, this, &Wizard::OnStep5Choice);
  };
  option(btnExit_, "btnExit", QStringLiteral("Exit Quillet"));
  option(btnRestart_, "btnRestart",
         QStringLiteral("Select a different project, or define a new project"));
  option(btnReload_, "btnReload",
         QStringLiteral("Reload the current project and change project options"));
  option(btnRerun_, "btnRerun",
         QStringLiteral("Rerun the current project with all current processing options"));
  layout->addStretch(1);
  return page;
}

// Most rules listen to clicked, which fires only on user clicks, so filling the boxes from
// settings with setChecked does not run them.
void Wizard::ConnectOptionRules() {
  connect(C("chkOverride"), &QCheckBox::clicked, this, &Wizard::OnOverrideClicked);
  connect(C("chkSource"), &QCheckBox::clicked, this, &Wizard::OnSourceClicked);
  // Included files can be chosen only while both recurse-includes and include-source are checked.
  // For example, with source off the box stays disabled whatever recurse-includes says.
  connect(C("chkRecurseIncludes"), &QCheckBox::clicked, this, [this] {
    C("chkIncludeIncludes")
        ->setEnabled(C("chkRecurseIncludes")->isChecked() && C("chkSource")->isChecked());
  });
  // This rule uses toggled, so it also follows changes made by code while loading. Checking the
  // box disables the object-name and property fields; unchecking it enables them again.
  connect(C("chkASPSession"), &QCheckBox::toggled, this, [this](bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{edtSessionName_, edtSessionProp_,
                                                      lblSessionName_, lblSessionProp_}) {
      w->setEnabled(!on);
    }
  });
  connect(C("chkEnableDatabaseLinkage"), &QCheckBox::clicked, this,
          &Wizard::OnDatabaseLinkageClicked);
  // Every extension box listed by FileTypes() shares one handler. Each type.box name must be one
  // registered through Check.
  for (const FileType& type : FileTypes())
    connect(C(type.box), &QCheckBox::clicked, this, &Wizard::OnFileTypeClicked);
  // Directory changes go to their own handler without the loading_ guard used for the other fields
  // below.
  connect(edtDirectory_, &QLineEdit::textChanged, this, &Wizard::OnSourceTextChanged);
  // While loading_ is set, controls are being filled from settings, so path checks wait until
  // filling ends.
  connect(edtOutputDirectory_, &QLineEdit::textChanged, this, [this] {
    if (!loading_) CheckPaths();
  });
  connect(edtFileName_, &QLineEdit::textChanged, this, [this] {
    if (!loading_) CheckPaths();
  });
  // Only chkAllFiles is watched: the two radio buttons are exclusive, so switching in either
  // direction toggles chkAllFiles.
  connect(chkAllFiles_, &QRadioButton::toggled, this, [this] {
    if (!loading_) CheckPaths();
  });
}

}  // namespace quillet::wizard
