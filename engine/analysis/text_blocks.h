// A text cut into consecutive typed blocks (TextBlock), in a keyed collection. Two cutters:
// SectionByType classifies a whole page by a state machine over delimiter tokens (the page
// loader separates comments from code with it, the listing writer colour codes by it);
// SplitByTokens cuts a text at a caller's start and end tokens (the With-block expansion).
// Joining the blocks' texts in order gives the text back, so callers may edit and rejoin.
//
// Failure: an unexpected error in a cutter, ExtractComments, ExtractHTML or a join is logged
// with "TextBlocks::<procedure>::" in front of its description and raised again; the blocks
// made until then stay. Add, Item, Exists and Remove never raise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/analysis/text_block.h"
#include "engine/common/keyed_collection.h"

namespace quillet {

class TextBlocks {
 public:
  using Collection = KeyedCollection<TextBlock>;

  // The language given to ASP blocks (default eVBScript).
  void SetServerScriptLanguage(int32_t language) { server_script_language_ = language; }
  // The language of a script element whose tag names none (default eJScript).
  void SetClientScriptLanguage(int32_t language) { client_script_language_ = language; }
  // Whether SplitByTokens accepts only tokens inside ASP code (default false).
  void SetSearchASP(bool search_asp) { search_asp_ = search_asp; }
  // The two regular-expression alternatives SplitByTokens cuts at.
  void SetAddStartToken(std::wstring_view token);
  void SetAddEndToken(std::wstring_view token);

  // Set by SectionByType.
  bool ContainsComments() const { return contains_comments_; }
  bool ContainsServerScript() const { return contains_server_script_; }
  bool ContainsClientScript() const { return contains_client_script_; }
  // Full mode only.
  bool ContainsHTML() const { return contains_html_; }

  // Appends a block keyed by the number of blocks held before it ("0" for the first); a block
  // already under that key is replaced. Returns the new block.
  std::shared_ptr<TextBlock> Add(std::wstring_view text, std::wstring_view token);
  // The block of that key (trimmed), or a new empty block that is not stored.
  std::shared_ptr<TextBlock> Item(std::wstring_view key) const { return blocks_.Item(key); }
  // The block at a 0-based place in order of adding.
  const std::shared_ptr<TextBlock>& ItemAt(size_t place) const { return blocks_.ItemAt(place); }
  bool Exists(std::wstring_view key) const { return blocks_.Exists(key); }
  void Remove(std::wstring_view key) { blocks_.Remove(key); }
  void RemoveAll() { blocks_.RemoveAll(); }
  size_t Count() const { return blocks_.Count(); }
  // Enumeration in order of adding; each entry holds `key` and `item`.
  Collection::const_iterator begin() const { return blocks_.begin(); }
  Collection::const_iterator end() const { return blocks_.end(); }

  // Replaces the blocks by the cut of `text` at every match (Global, IgnoreCase) of
  // start token | end token; with SearchASP only at matches inside ASP code. The first block
  // holds the text before the first cut (empty token); each later block begins with its
  // token. Does nothing for an empty text or when a token is not set. When no match counts,
  // the whole text is one block (logging "SplitByTokens: We have no more sections to work
  // with. No sections contain ASP." when matches existed but none counted).
  void SplitByTokens(std::wstring_view text);
  // The concatenation of all blocks' texts in order.
  std::wstring JoinFromTokens() const;

  // Appends the classified blocks of `text` (call it on a new collection). `library` is set
  // for the body of a script library, whose language is `library_language` (else 0). Short
  // mode (the page loader) knows only ASP, directives, script elements and HTML comments;
  // full mode (the listing writer) also markup and style elements. A script start tag with
  // neither a ">" nor a later "<%" fails with an error.
  void SectionByType(std::wstring_view text, bool library, int32_t library_language,
                     bool short_mode);

  // Separates comments from code over all blocks, appending to `comments` and `code`. The
  // result is computed once and kept; later calls append the kept result again.
  void ExtractComments(std::wstring& comments, std::wstring& code);
  // The same separation for a single use, keeping nothing: each block's texts are let go as
  // soon as they are appended and the collection is emptied, so that the text is not held
  // twice over.
  void TakeComments(std::wstring& comments, std::wstring& code);
  // Appends the concatenated text of all blocks of kinds 0, 1 and 3 (computed once).
  void ExtractHTML(std::wstring& out);
  // Each block's Comments, resp. Code, followed by one space, concatenated.
  std::wstring JoinCommentsFromTokens() const;
  std::wstring JoinExtractedTextFromTokens() const;

 private:
  // The state machine of SectionByType over one text.
  class SectionCutter;

  Collection blocks_;
  int32_t server_script_language_ = eVBScript;
  int32_t client_script_language_ = eJScript;
  bool search_asp_ = false;
  std::wstring start_token_;
  std::wstring end_token_;
  bool contains_comments_ = false;
  bool contains_server_script_ = false;
  bool contains_client_script_ = false;
  bool contains_html_ = false;
  bool comments_computed_ = false;
  std::wstring extracted_comments_;
  std::wstring extracted_code_;
  bool html_computed_ = false;
  std::wstring extracted_html_;
  std::wstring split_text_;
};

}  // namespace quillet
