// The component check at start-up: whether the parts the system relies on are present, one
// row per group, with the query items of the system's check, and the two values the run
// hands to the engine (the help compiler's folder and the XML document ProgID).
//
// On Linux the groups stand for: "Common Controls" the Qt widgets (present when the program
// runs); "Internet Explorer" the desktop's opener of web pages and documents (xdg-open);
// "HTML Help System and Compiler" the registered viewer command of ".chm" files and the help
// compiler chmcmd, found through the registry as the engine finds it; "Data Access Components
// (MDAC)" the in-memory table; "Scripting Components" the regular expressions, the file layer
// and the shell (/bin/sh, which runs the build script); "MSXML3" the XML layer; and one group
// the system does not have, "Quillet Engine", the engine library reached through the
// component registry.
#pragma once

#include <QString>
#include <array>
#include <functional>

namespace quillet::wizard {

enum class ComponentRow { kCommon, kBrowser, kHelp, kData, kScript, kXml, kEngine };
inline constexpr int kComponentRows = 7;

struct ComponentRowInfo {
  ComponentRow row;
  const char* label;        // the row's caption
  const char* tip;          // the caption's tool tip
  const char* name;         // names the marks and the button: lblMissing{name}, ...
  const char* locate_type;  // LocateComponent's type text ("hh"); empty: the browser message
  const char* locate_tip;   // the button's tool tip
  const char* remedy;       // what a Linux user does when the row is missing
};
const std::array<ComponentRowInfo, kComponentRows>& ComponentRows();

// Where the check looks; tests replace the parts they need.
struct ComponentProbes {
  // The full path of a program on the PATH, or empty.
  std::function<QString(const QString& program)> find_program;
  // Whether the engine's parser can be created through the component registry (the failure
  // description in `error`).
  std::function<bool(QString* error)> create_engine;
};
ComponentProbes SystemProbes();

struct ComponentCheckResult {
  std::array<bool, kComponentRows> missing{};
  bool browser_missing = false;
  QString query;            // "&IE=0&ProgCtrl=0..."
  QString compiler_folder;  // empty when not found
  QString xml_prog_id;      // empty when the XML layer does not work
  bool AnyMissing() const;
  bool Missing(ComponentRow row) const { return missing[static_cast<int>(row)]; }
};

// Runs every check, logging what is missing; `refresh` starts the query with "&Refresh=1".
ComponentCheckResult CheckComponents(const ComponentProbes& probes, bool refresh);

}  // namespace quillet::wizard
