// The contents file's sitemap text together with the tree it describes. The contents writers
// append their text piece by piece and say which pieces are entries and which open or close a
// level, so that the browsable site shows the very tree the help file shows without reading
// the text back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// One entry of the contents tree.
struct ContentsEntry {
  std::wstring Name;
  std::wstring Local;       // the link target, as the contents file names it (not escaped)
  int32_t ImageNumber = 0;  // 0 for none
  std::vector<ContentsEntry> Children;
};

// A compact form of a tree for tests and logs: "name" for a leaf, "name(child child)" for an
// entry with children, entries separated by spaces.
std::wstring DumpContents(const std::vector<ContentsEntry>& entries);

class ContentsText {
 public:
  // Receives the text in order, piece by piece, as it is added.
  using TextWriter = std::function<void(std::wstring_view)>;

  ContentsText() = default;
  // With `keep_text` false only the tree is kept: Text stays empty, while Empty still tells
  // whether any text was added. The browsable site reads nothing but the tree.
  explicit ContentsText(bool keep_text) : keep_text_(keep_text) {}
  // A text handed to `write` as it is added, appended parts included: neither the text nor
  // the tree is kept (Text and Tree stay empty), while Empty still tells whether any text
  // was added. The contents file is written so, never held whole.
  explicit ContentsText(TextWriter write) : keep_text_(false), write_(std::move(write)) {}
  // An empty text for a part to be appended to this one: of the same kind, or, for a
  // written text, one that keeps its text until it is appended.
  ContentsText Part() const { return write_ ? ContentsText() : ContentsText(keep_text_); }

  const std::wstring& Text() const { return text_; }
  bool Empty() const { return length_ == 0; }

  // Text that only lays out the file.
  void Add(std::wstring_view literal) { AddText(literal); }
  // Text that opens a level ("<UL>") or closes one ("</UL>").
  void OpenList(std::wstring_view literal);
  void CloseList(std::wstring_view literal);
  // Text that is one entry of the tree.
  void AddEntry(std::wstring_view literal, std::wstring_view name, std::wstring_view local,
                int32_t image_number = 0);
  void Append(const ContentsText& other);
  // The same, taking the text and entries of `other`, which is left empty.
  void Append(ContentsText&& other);

  // The tree the text describes, read as a help viewer reads a sitemap: a level opened right
  // after an entry holds that entry's children, a level opened where the current level has
  // no entry yet adds no depth, and a close without an open level is ignored.
  std::vector<ContentsEntry> Tree() const&;
  // The same tree, its entries taken from the text as it is made (the text is left without
  // a tree): the contents of a large site are not held twice.
  std::vector<ContentsEntry> Tree() &&;

 private:
  enum class Kind { kOpen, kClose, kEntry };
  struct Event {
    Kind kind;
    ContentsEntry entry;
  };
  void AddText(std::wstring_view literal) {
    length_ += literal.size();
    if (write_)
      write_(literal);
    else if (keep_text_)
      text_ += literal;
  }
  // The open levels of a tree being made, innermost last.
  using Levels = std::vector<std::vector<ContentsEntry>*>;
  // Puts `event` into the tree whose open levels `levels` holds.
  static void Place(Event event, Levels& levels);
  // Append(&&) of a text that keeps its text or tree.
  void TakeFrom(ContentsText& other);
  void AddEvent(Event event) {
    if (!write_) events_.push_back(std::move(event));
  }

  bool keep_text_ = true;
  TextWriter write_;   // set for a written text
  size_t length_ = 0;  // of the text added, kept or not
  std::wstring text_;
  // In blocks: the contents of a large site are tens of thousands of events, which a vector
  // would copy as it doubles.
  std::deque<Event> events_;
};

}  // namespace quillet
