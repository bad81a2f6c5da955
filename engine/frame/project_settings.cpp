/*
 * Declares, as constexpr tables, which project-file keys fill which ProjectSettings members. Each
 * entry pairs a key with a kind, a pointer to a bool or wstring member, and the name of the option
 * it corresponds to. Wizard keys and batch-only keys sit in separate tables that are handed out as
 * spans. ApplySharedSettingRules then resets combinations of session and database settings that
 * are incomplete.
 */
#include "engine/frame/project_settings.h"

namespace quillet {
namespace {

using S = ProjectSettings;

// The helpers fill the bool pointer for flags and the text pointer for folders and texts, leaving
// the other pointer nullptr.
constexpr ProjectSettingKey Folder(const wchar_t* key, std::wstring S::*text,
                                   const wchar_t* option) {
  return {key, SettingKind::kFolder, nullptr, text, option};
}
constexpr ProjectSettingKey Text(const wchar_t* key, std::wstring S::*text, const wchar_t* option) {
  return {key, SettingKind::kText, nullptr, text, option};
}
constexpr ProjectSettingKey Flag(const wchar_t* key, bool S::*flag, const wchar_t* option) {
  return {key, SettingKind::kFlag, flag, nullptr, option};
}

// The last text of each entry names the option that the key stands for; a text in parentheses
// marks a key with no single option, such as the wizard's file selection. AllFiles uses the
// kTrueFalse kind instead of kFlag. SiteGraphs carries an extra true that no other entry has, and
// the tests expect a missing SiteGraphs to read as on.
constexpr ProjectSettingKey kWizardKeys[] = {
    Folder(L"SaveDirectory", &S::SaveDirectory, L"DestinationPath"),
    Folder(L"LoadDirectory", &S::LoadDirectory, L"SourcePath"),
    Text(L"Extension", &S::Extension, L"(no effect)"),
    Text(L"Project", &S::Project, L"ProjectFileName"),
    Flag(L"ASPSession", &S::ASPSession,
         L"SessionName \"session\", SessionDefaultProperty \"contents\""),
    Flag(L"Anchor", &S::Anchor, L"ParseAnchor"),
    Flag(L"Application", &S::Application, L"ParseApplication"),
    Flag(L"Cookies", &S::Cookies, L"ParseCookies"),
    Flag(L"HTMLForm", &S::HTMLForm, L"ParseHTMLForm"),
    Flag(L"RequestItem", &S::RequestItem, L"ParseRequestGeneric"),
    Flag(L"Launch", &S::Launch, L"LaunchHelp"),
    Flag(L"Override", &S::Override, L"ForceOverride"),
    Flag(L"QueryString", &S::QueryString, L"ParseRequestQueryString"),
    Flag(L"Redirect", &S::Redirect, L"ParseRedirect"),
    Flag(L"ReqForm", &S::ReqForm, L"ParseRequestForm"),
    Flag(L"Session", &S::Session, L"ParseSession"),
    Flag(L"Source", &S::Source, L"IncludeSource"),
    Text(L"SessionName", &S::SessionName, L"SessionName"),
    Text(L"SessionProp", &S::SessionProp, L"SessionDefaultProperty"),
    Flag(L"GuessHyperlink", &S::GuessHyperlink, L"GuessHyperLinks"),
    Flag(L"IncludeIncludes", &S::IncludeIncludes, L"IncludeIncludes"),
    Flag(L"RecurseIncludes", &S::RecurseIncludes, L"RecurseIncludes"),
    Flag(L"ASP", &S::ASP, L"(wizard file selection)"),
    Flag(L"ASA", &S::ASA, L"(wizard file selection)"),
    Flag(L"HTM", &S::HTM, L"(wizard file selection)"),
    Flag(L"HTML", &S::HTML, L"(wizard file selection)"),
    Flag(L"SHTM", &S::SHTM, L"(wizard file selection)"),
    Flag(L"SHTML", &S::SHTML, L"(wizard file selection)"),
    Flag(L"INC", &S::INC, L"(wizard file selection)"),
    Flag(L"Frames", &S::Frames, L"ParseFrames"),
    Flag(L"ImageMaps", &S::ImageMaps, L"ParseImageMaps"),
    Flag(L"Procs", &S::Procs, L"ExpandProcs"),
    Flag(L"Cleanup", &S::Cleanup, L"CleanupFiles"),
    Flag(L"ClientScript", &S::ClientScript, L"ParseClientScript"),
    Flag(L"OutputMethods", &S::OutputMethods, L"OutputMethods"),
    Flag(L"OutputObjects", &S::OutputObjects, L"OutputObjects"),
    Flag(L"EnableDatabase", &S::EnableDatabase, L"SQLEnabled"),
    Folder(L"DatabaseFile", &S::DatabaseFile, L"(linked database project)"),
    Flag(L"Modern", &S::Modern, L"ClassicOutput = not Modern"),
    Flag(L"AnyUser", &S::AnyUser, L"AnyUser"),
    Flag(L"Colorize", &S::Colorize, L"Colorize"),
    {L"AllFiles", SettingKind::kTrueFalse, &S::AllFiles, nullptr, L"(wizard file selection)"},
    Flag(L"Recurse", &S::Recurse, L"(wizard file selection)"),
    {L"SiteGraphs", SettingKind::kFlag, &S::SiteGraphs, nullptr, L"SiteGraphs", true},
};

// These keys are outside the wizard's set. The batch tests show ExternalFileList read as a folder,
// with "/" separators.
constexpr ProjectSettingKey kBatchOnlyKeys[] = {
    Flag(L"ExternalList", &S::ExternalList, L"(external file list)"),
    Folder(L"ExternalFileList", &S::ExternalFileList, L"(external file list)"),
    Flag(L"Relative", &S::Relative, L"(output folder follows the source folder)"),
};

}  // namespace

std::span<const ProjectSettingKey> WizardSettingKeys() {
  return kWizardKeys;
}
std::span<const ProjectSettingKey> BatchOnlySettingKeys() {
  return kBatchOnlyKeys;
}

// Worked example: SessionName "MySession" with an empty SessionProp gives ASPSession true and both
// texts cleared, so a stored ASPSession of 0 does not survive; with both texts set, nothing
// changes. An empty DatabaseFile turns EnableDatabase off whatever was stored.
void ApplySharedSettingRules(ProjectSettings& settings) {
  if (settings.SessionName.empty() || settings.SessionProp.empty()) {
    settings.ASPSession = true;
    settings.SessionName.clear();
    settings.SessionProp.clear();
  }
  if (settings.DatabaseFile.empty()) settings.EnableDatabase = false;
}

}  // namespace quillet
