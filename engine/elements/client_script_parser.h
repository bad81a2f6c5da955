// The client-side navigation of one page: the modal and modeless dialogs its client script
// opens, the location changes of its window and the windows it opens, each recorded as a
// ClientWindow with its location, query items and target; and whether the page is itself a
// dialog. Only calls inside client script elements count, read by their element's language.
//
// Failure: an unexpected error is logged with "ClientScriptParser::" + the operation's name +
// "::" in front of its description and raised again. A call whose line has no end is skipped
// after a log line; the other calls of the page are still recorded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/elements/script_blocks.h"
#include "engine/model/client_navigation.h"
#include "engine/model/client_windows.h"
#include "platform/regexp/regexp.h"

namespace quillet {

class ClientScriptParser : public ClientNavigation {
 public:
  // The page's file name, for log texts.
  const std::wstring& FileName() const { return file_name_; }
  void SetFileName(std::wstring_view name) { file_name_ = name; }
  bool AnnotateOnly() const { return annotate_only_; }
  void SetAnnotateOnly(bool on) { annotate_only_ = on; }

  ScriptBlocks& GetScriptBlocks() { return script_blocks_; }

  // Finds the script elements of `client_text` (the page's client script).
  void LocateScriptBlocks(std::wstring_view client_text);
  // The scans of `client_text`; each does nothing while no script element was found.
  // `comments` is the page's documentation comment text.
  void ParseDialog(std::wstring_view client_text, std::wstring_view comments);
  void ParseNavigate(std::wstring_view client_text, std::wstring_view comments);
  void ParseOpen(std::wstring_view client_text, std::wstring_view comments);
  // Applies the window tags of `comments` to the dialogs ("##DW"), the location changes
  // ("##CN") and the windows opened ("##WO"): single-line and block descriptions of a window
  // by its key, of a query item by window key and item name ("##DWQ" ...), and, in
  // annotate-only mode, the windows and items the tags name and their locations ("##DWL"
  // ...). A collection takes tags only when it holds windows or in annotate-only mode.
  void AddHelp(std::wstring_view comments);

  // ClientNavigation.
  bool IsWebDialog() const override { return is_web_dialog_; }
  void SetBasePath(std::wstring_view base_path) override;
  void SetKnownPages(std::shared_ptr<const PageKeys> known_pages) override;
  ClientWindows& Dialogs() override { return dialogs_; }
  ClientWindows& Navigations() override { return navigations_; }
  ClientWindows& Windows() override { return windows_; }
  std::vector<std::wstring> LinkedPageKeys() override;

 private:
  // The matches of `pattern` in `text` that stand in a client script element, outside its
  // comments, each with the language of its element.
  struct Call {
    size_t end;  // 0-based position after the match
    std::wstring match;
    int32_t language;
  };
  std::vector<Call> ClientCalls(std::wstring_view text, std::wstring_view pattern);
  void CheckWebDialog(std::wstring_view text, std::wstring_view pattern);

  std::wstring file_name_;
  bool annotate_only_ = false;
  bool is_web_dialog_ = false;
  ScriptBlocks script_blocks_;
  ClientWindows dialogs_;
  ClientWindows navigations_;
  ClientWindows windows_;
};

}  // namespace quillet
