// The request and state variable scan of one page: finds the names a page's server script
// reads from the request (form, query string, cookies, generic items) and shares through the
// session and application objects, and records each in one of the page's six collections.
// The same pass hands the page's redirections to the element parser.
//
// The scan belongs to the generator's per-file pipeline, whose error contexts and progress
// values it keeps: every routine logs an unexpected error with "HTMLGenerator::" + its name +
// "::" in front of the description and raises it again. Odd page text (unclosed parentheses,
// quotes or ASP blocks) never raises: a name that cannot be read is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/analysis/text_block.h"
#include "engine/model/page_variables.h"
#include "platform/regexp/regexp.h"

namespace quillet {

// Which families the scan runs, and the session object to look for.
struct StateVariableOptions {
  bool ParseRequestGeneric = false;
  bool ParseRequestForm = false;
  bool ParseRequestQueryString = false;
  bool ParseCookies = false;
  bool ParseRedirect = false;
  bool ParseApplication = false;
  bool ParseSession = false;
  // The session object and its default collection; put into the patterns as they stand, so
  // they may hold pattern syntax. An empty SessionName means the built-in object ("session"
  // with "contents").
  std::wstring SessionName;
  std::wstring SessionDefaultProperty;
};

// The kind texts of the log lines.
inline constexpr std::wstring_view kRequestKind = L"request";
inline constexpr std::wstring_view kRequestFormKind = L"request form";
inline constexpr std::wstring_view kRequestQueryStringKind = L"request query string";
inline constexpr std::wstring_view kRequestCookieKind = L"request cookie";
inline constexpr std::wstring_view kResponseCookieKind = L"response cookie";
inline constexpr std::wstring_view kApplicationKind = L"application";
inline constexpr std::wstring_view kSessionKind = L"session";

// The pattern that finds Response.Redirect, with or without parentheses.
inline constexpr std::wstring_view kRedirectPattern =
    L"\\bresponse.redirect\\s*\\(*|\\(\\s*response.redirect\\s*\\(*|=\\s*response.redirect\\s*\\(";

class StateVariableParser {
 public:
  // Called after each family with the page progress value of that family (53 to 59).
  using ProgressCallback = std::function<void(int32_t percent)>;
  // Called when redirections are wanted, with the redirect pattern and the text to scan; the
  // pipeline passes both on to the element parser's ParseRedirects.
  using RedirectCallback = std::function<void(std::wstring_view pattern, std::wstring_view text)>;

  StateVariableParser() : variables_(PageVariables::New()) {}

  StateVariableOptions& options() { return options_; }
  const StateVariableOptions& options() const { return options_; }

  // The page's file name, as the found-item log lines show it.
  const std::wstring& FileName() const { return file_name_; }
  void SetFileName(std::wstring_view name) { file_name_ = name; }

  // The language of the page's server script (eVBScript, the default, or eJScript): it
  // decides what a comment is and whether an apostrophe quotes a name.
  int32_t ServerLanguage() const { return server_language_; }
  void SetServerLanguage(int32_t language) { server_language_ = language; }

  void SetProgressCallback(ProgressCallback callback) { progress_ = std::move(callback); }
  void SetRedirectCallback(RedirectCallback callback) { redirect_ = std::move(callback); }

  // The collections being filled. RenewVariables replaces them by six new, empty ones; the
  // old ones stay with whoever holds them (the page object).
  const PageVariables& Variables() const { return variables_; }
  void RenewVariables() { variables_ = PageVariables::New(); }

  // Runs the enabled families over `text` (the page's server script followed by its client
  // script) in a fixed order: generic request items, form items, query-string items,
  // cookies, redirections, application variables, session variables. After each family,
  // whether it ran or not, reports its progress value, 53 to 59. Raises what a family
  // raises (an invalid session pattern, a failing callback).
  void ParseFile(std::wstring_view text);

  // Records in `collection` the name after every match of `pattern` (Global, IgnoreCase)
  // that lies in ASP code; matches in HTML, client script or a comment of the server code
  // (an apostrophe comment, or "//" and "/* */" in JScript) are ignored. Yields to the host
  // once per match. An error is logged and raised again with " Tag: [" + pattern + "] " +
  // the stage it failed in (1 finding the matches, 2 testing a match's place, 3 reading its
  // name) after the description.
  void ParseCode(std::wstring_view pattern, std::wstring_view text, Attributes& collection,
                 std::wstring_view kind);

  // Reads one name from `code`, the text after an opening match: up to the first ")" (a
  // complete call, stored with a Tab in front) or, without one on the line, up to the
  // closing quote of a quoted name; quotes and parentheses removed. In VBScript an
  // apostrophe after the first character starts a comment; in JScript it quotes the name
  // like a double quote. Logs
  // "Found " + kind + " variable [" + name + "] in file [" + FileName + "]" at category 4 and
  // adds the name with an empty value. Nothing happens when no name can be read.
  void ExtractVariable(std::wstring_view code, Attributes& collection, std::wstring_view kind);

 private:
  void Progress(int32_t percent) const {
    if (progress_) progress_(percent);
  }

  StateVariableOptions options_;
  std::wstring file_name_;
  int32_t server_language_ = eVBScript;
  PageVariables variables_;
  ProgressCallback progress_;
  RedirectCallback redirect_;
  RegExp regexp_;
};

}  // namespace quillet
