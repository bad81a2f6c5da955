// The wizard's side of the project settings: writing them in the order of the settings table
// (flags "0"/"1", "AllFiles" "True"/"False") and reading them with the wizard's rules, which
// leave a control as it was when its value is missing or unreadable.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/common/attributes.h"
#include "engine/frame/project_settings.h"

namespace quillet {

// The "AppSettings" collection of `settings`, every key of the wizard's table in its order.
Attributes WizardSettingsCollection(const ProjectSettings& settings);

// Writes the project file (Windows-1252), replacing it. False when it cannot be written.
bool SaveProjectFile(std::wstring_view path, const ProjectSettings& settings,
                     const Attributes& project_files);

// A stored value by key, or nothing when it is absent.
using SettingLookup = std::function<std::optional<std::wstring>(std::wstring_view key)>;

struct WizardReadOptions {
  bool Acl = false;  // the engine registry value "ACL": "AnyUser" is read only when true
  // The remembered defaults: "Recurse" present and "AllFiles" absent choose the hand-picked
  // mode.
  bool SelectModeWithoutAllFiles = false;
};

// Reads the values into `settings` (the controls' current state) with the wizard's rules:
// texts are taken when present (folders normalised); flags are whole numbers (not zero
// checks the box) and a missing or unreadable one leaves its box, except that an empty or
// missing "Modern" or "Colorize" clears it, an unreadable "AnyUser" checks it, and an unreadable
// "Recurse" checks it and chooses the hand-picked mode; otherwise "AllFiles" (a Boolean)
// chooses the mode. Then the shared rules apply.
void ReadWizardSettings(const SettingLookup& lookup, const WizardReadOptions& options,
                        ProjectSettings& settings);
// The same over a project file's "AppSettings".
void ReadWizardSettings(const Attributes& app_settings, const WizardReadOptions& options,
                        ProjectSettings& settings);

}  // namespace quillet
