// Where the script elements of a page's client text begin and end, whether each runs on the
// server or in the browser, and its language; answers which client language applies at a
// position of that text. The client navigation scans count a call only inside a client script
// element and read it by that element's language.
//
// Failure: an unexpected error is logged with "ScriptBlocks::" + the operation's name + "::"
// in front of its description and raised again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/keyed_collection.h"

namespace quillet {

// The answers of GetClientLanguageByPosition (and the languages of a block).
enum : int32_t {
  eClientVBScript = 0,
  eClientJScript = 1,
  eClientOtherLanguage = 2,
  eNotClientScript = 3,
};

// The Execution of a block.
enum : int32_t { eScriptOnServer = 1, eScriptOnClient = 2 };

struct ScriptBlock {
  std::wstring Key;
  // 1-based position of "<script" in the scanned text.
  int32_t Start = 0;
  // 1-based position of the first "</script>" at or after Start, or the text's length + 1.
  int32_t End = 0;
  int32_t Execution = 0;
  int32_t Language = 0;
};

class ScriptBlocks {
 public:
  using Collection = KeyedCollection<ScriptBlock>;

  // The page's file name, for log texts only.
  const std::wstring& FileName() const { return file_name_; }
  void SetFileName(std::wstring_view name) { file_name_ = name; }

  // Appends a block for each script element of `text` (the page's client text): a start tag
  // with attributes (or at least a blank) before its ">". Keys go on from the current count
  // ("Block #" + (Count + 1)). A start tag without ">" reads its attributes from the rest of
  // the text, after the log line "ParseString: No end on object  File:" + FileName; an element
  // without "</script>" runs to the end of the text.
  void ParseString(std::wstring_view text);

  // For the 1-based position `position` of the same text: the language of the first block
  // with Start < position < End when that block runs in the browser; eNotClientScript when
  // it runs on the server or no block holds the position.
  int32_t GetClientLanguageByPosition(int32_t position) const;

  // Stores a new block under `key` (replacing one of that key, which moves to the end).
  std::shared_ptr<ScriptBlock> Add(std::wstring_view key);
  // The stored block, or a new empty one (not stored).
  std::shared_ptr<ScriptBlock> Item(std::wstring_view key) const { return blocks_.Item(key); }
  bool Exists(std::wstring_view key) const { return blocks_.Exists(key); }
  void Remove(std::wstring_view key) { blocks_.Remove(key); }
  void RemoveAll() { blocks_.RemoveAll(); }
  size_t Count() const { return blocks_.Count(); }
  Collection::const_iterator begin() const { return blocks_.begin(); }
  Collection::const_iterator end() const { return blocks_.end(); }

 private:
  std::wstring file_name_;
  Collection blocks_;
};

}  // namespace quillet
