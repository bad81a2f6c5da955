/*
 * Checks whether the wizard's required system pieces are present, and reports the outcome both as
 * per-row missing flags and as a query string of name=code pairs. CheckComponents runs its checks
 * in a fixed order, appends one or more pairs per check, logs each failure and marks the row that
 * failure belongs to; several checks can mark the same row. Program lookup and engine creation go
 * through a ComponentProbes object, so SystemProbes supplies the real ones and other callers can
 * pass their own. ComponentRows exposes the fixed row table.
 */
#include "wizard/component_check.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "engine/common/log.h"
#include "engine/common/registry_access.h"
#include "engine/component/velloran_interfaces.h"
#include "engine/frame/help_compiler.h"
#include "platform/component/activation.h"
#include "platform/component/error_record.h"
#include "platform/fs/fs.h"
#include "platform/regexp/regexp.h"
#include "platform/table/table.h"
#include "platform/text/text.h"
#include "platform/xml/xml_document.h"

namespace quillet::wizard {
namespace {

// One entry per row: the row value, then the texts shown for it, ending with the hint on how to
// install it on this platform.
constexpr std::array<ComponentRowInfo, kComponentRows> kRows = {{
    {ComponentRow::kCommon, "Common Controls",
     "The CommonControls consist of ActiveX controls most systems will have installed, but which "
     "are required for this application",
     "Common", "common", "Troubleshooting: the Qt widgets",
     "install the Qt 6 widgets: apt-get install libqt6widgets6"},
    {ComponentRow::kBrowser, "Internet Explorer",
     "Internet Explorer is required for compiled HTML Help", "IE", "",
     "Goto the Internet Explorer download site",
     "install the desktop's opener of web pages: apt-get install xdg-utils"},
    {ComponentRow::kHelp, "HTML Help System and Compiler",
     "The HTML Help Workshop is required to compile HTML Help files", "HH", "hh",
     "Goto to the HTML Help Workshop download site",
     "install chmcmd: apt-get install fp-utils, then register it and a viewer: scripts/setup.sh"},
    {ComponentRow::kData, "Data Access Components (MDAC)",
     "This application requires ADO and thus MDAC", "MDAC", "mdac", "Goto the MDAC download site",
     "reinstall Quillet"},
    {ComponentRow::kScript, "Scripting Components",
     "The Windows Script Host and scripting components are required", "Script", "script",
     "Goto the Scripting site", "install a shell: apt-get install dash"},
    {ComponentRow::kXml, "MSXML3", "MSXML3 or higher is required.", "XML", "xml",
     "Goto the MSXML site", "install libxml2 and libxslt: apt-get install libxml2 libxslt1.1"},
    {ComponentRow::kEngine, "Quillet Engine",
     "The Quillet processing engine (libVelloran.so) must be registered", "Engine", "engine",
     "Troubleshooting: the Quillet engine",
     "register the engine: regsvr libVelloran.so (scripts/setup.sh does it)"},
}};

QString Q(const std::wstring& text) {
  return QString::fromStdWString(text);
}

}  // namespace

const std::array<ComponentRowInfo, kComponentRows>& ComponentRows() {
  return kRows;
}

// False only when every flag is clear.
bool ComponentCheckResult::AnyMissing() const {
  for (bool m : missing) {
    if (m) return true;
  }
  return false;
}

ComponentProbes SystemProbes() {
  ComponentProbes probes;
  // findExecutable returns an empty string when the program is not on the search path, and
  // CheckComponents treats that as missing.
  probes.find_program = [](const QString& program) {
    return QStandardPaths::findExecutable(program);
  };
  probes.create_engine = [](QString* error) {
    ObjectRef<IParser> parser;
    const HResult hr = CreateObject(kParserProgId, IParser::kIid, parser.Out());
    // Success needs both a succeeded result and a non-null object. Otherwise `error`, which must
    // not be null, gets the recorded error's description or a fixed text.
    if (Succeeded(hr) && parser) return true;
    const std::optional<ErrorRecord> record = GetErrorRecord();
    *error = record ? Q(record->description) : QStringLiteral("The engine could not be created.");
    return false;
  };
  return probes;
}

ComponentCheckResult CheckComponents(const ComponentProbes& probes, bool refresh) {
  ComponentCheckResult r;
  // The refresh pair comes first when asked for. When every check passes, the pairs after it are
  // "&IE=0&ProgCtrl=0&CommonDialog=0&SSTab=0&RegExp=0&FSO=0&Shell=0&ADO=0&HH=0&HHC=0&XML=0&Engine=0".
  if (refresh) r.query = QStringLiteral("&Refresh=1");
  // Indexes the flags by the row's enum value. Setting a flag twice is harmless, which matters
  // because three checks share the script row.
  auto missing = [&](ComponentRow row) { r.missing[static_cast<int>(row)] = true; };
  auto log = [](const QString& text) { WriteLog(text.toStdWString()); };

  // 1. The opener of web pages.
  if (probes.find_program(QStringLiteral("xdg-open")).isEmpty()) {
    log(
        QStringLiteral("User is missing Internet Explorer.  Error code is: xdg-open was not found "
                       "on the PATH"));
    r.browser_missing = true;
    r.query += QStringLiteral("&IE=1");
    missing(ComponentRow::kBrowser);
  } else {
    r.query += QStringLiteral("&IE=0");
  }

  // 2 to 4. The progress bar, the file dialog and the tab control are Qt's widgets.
  r.query += QStringLiteral("&ProgCtrl=0&CommonDialog=0&SSTab=0");

  // 5. Regular expressions, with the multi-line switch.
  try {
    RegExp re;
    re.SetPattern(L"^b");
    re.SetMultiLine(true);
    // With multi-line on, "^b" must match after the newline in "a\nb". A failed match is thrown so
    // that it takes the same path as an error from the library itself: code 2 and the script row.
    if (!re.Test(L"a\nb")) throw EngineError(0, L"RegExp", L"multi-line matching failed");
    r.query += QStringLiteral("&RegExp=0");
  } catch (const EngineError& e) {
    log(QStringLiteral("User is missing V5.5 regular expressions.  Error code is: ") +
        Q(e.Description()));
    r.query += QStringLiteral("&RegExp=2");
    missing(ComponentRow::kScript);
  }

  // 6. The file layer.
  const bool files = FolderExists(L"/");
  // The result is kept because the help compiler search below takes it.
  if (files) {
    r.query += QStringLiteral("&FSO=0");
  } else {
    log(
        QStringLiteral("User is missing scripting engine.  Error code is: the root folder cannot "
                       "be read"));
    r.query += QStringLiteral("&FSO=1");
    missing(ComponentRow::kScript);
  }

  // 7. The shell that runs the build script.
  if (QFileInfo(QStringLiteral("/bin/sh")).isExecutable()) {
    r.query += QStringLiteral("&Shell=0");
  } else {
    log(
        QStringLiteral("User is missing script host shell.  Error code is: /bin/sh was not "
                       "found"));
    r.query += QStringLiteral("&Shell=1");
    missing(ComponentRow::kScript);
  }

  // 8. The in-memory table: a client-side table that takes a fixed-length text field.
  try {
    // Any EngineError from creating, filling, saving or sorting the table reports code 2 and marks
    // the data row.
    Table table;
    table.AppendField(L"Test", FieldType::kFixedText, 255);
    table.Open();
    table.AddNew();
    table.SetText(L"Test", L"x");
    table.Update();
    table.SetSort(L"Test ASC");
    r.query += QStringLiteral("&ADO=0");
  } catch (const EngineError&) {
    log(
        QStringLiteral("Unable to append a column to a disconnected recordset.  ADO is corrupt, "
                       "or too old."));
    r.query += QStringLiteral("&ADO=2");
    missing(ComponentRow::kData);
  }

  // 9. The viewer of compiled help.
  if (!GetKeyValue(RegistryRoot::kClassesRoot, L"chm.file\\shell\\open\\command", L"").empty()) {
    // Reached only when the key's default value is non-empty; an empty or absent value counts as
    // no viewer.
    r.query += QStringLiteral("&HH=0");
  } else {
    log(QStringLiteral("User can not view HTML Help Files.  Error code is: ") +
        Q(GetSystemErrorText(kRegistryNotFound)));
    r.query += QStringLiteral("&HH=1");
    missing(ComponentRow::kHelp);
  }

  // 10. The help compiler, through the registry.
  const HelpCompilerSearch search = SearchHelpCompiler(files);
  r.compiler_folder = Q(search.folder);
  // found_in 1 to 3 passes. A value of 0 is missing, coded 1 when last_empty is set and 3
  // otherwise. Any other value appends no HHC pair and marks no row. The folder is recorded in
  // every case.
  if (search.found_in >= 1 && search.found_in <= 3) {
    r.query += QStringLiteral("&HHC=0");
  } else if (search.found_in == 0) {
    r.query += search.last_empty ? QStringLiteral("&HHC=1") : QStringLiteral("&HHC=3");
    missing(ComponentRow::kHelp);
  }

  // 11. The XML layer.
  XmlDocument document;
  // The document must parse and its path query must return exactly one node. Only then is
  // xml_prog_id set; otherwise it keeps its default.
  if (document.LoadXml(L"<check><item/></check>") &&
      document.SelectNodes(L"/check/item").size() == 1) {
    r.xml_prog_id = QStringLiteral("Msxml2.DOMDocument.3.0");
    r.query += QStringLiteral("&XML=0");
  } else {
    log(QStringLiteral("User is missing Msxml2.DOMDocument.4.0.  Error code is: ") +
        Q(document.ParseError().Reason));
    r.query += QStringLiteral("&XML=1");
    missing(ComponentRow::kXml);
  }

  // 12. The engine, through the component registry.
  QString error;
  // On failure the probe fills `error`, and that text goes into the log line.
  if (probes.create_engine(&error)) {
    r.query += QStringLiteral("&Engine=0");
  } else {
    log(QStringLiteral("User is missing the Quillet engine.  Error code is: ") + error);
    r.query += QStringLiteral("&Engine=1");
    missing(ComponentRow::kEngine);
  }
  return r;
}

}  // namespace quillet::wizard
