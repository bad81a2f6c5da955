// Filling a topic around one large section: the text before and after the section's
// placeholder is filled on its own, so that the later placeholders are not replaced through
// a copy of the whole topic each, when that gives the same topic.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Splits `text` at `placeholder` when `section`, put in its place, could take no part in the
// later placeholder fills ("##" and letters, any letter case) or in the script escape marks
// (a backslash and a marker): the section holds no "##", its first and last characters and
// the character before the placeholder are ASCII other than letters, digits, "#", "_" and
// "\", and the placeholder occurs once. Then `text` keeps what precedes the placeholder and
// `after` receives what follows it, and true is returned; else both are left as they are.
bool SplitAtPlaceholder(std::wstring& text, std::wstring_view placeholder,
                        std::wstring_view section, std::wstring& after);

// What SplitAtPlaceholder reads of a section, taken from its pieces as they are made, so that
// a section that is written in pieces need not be held whole.
class SectionShape {
 public:
  // Takes in the next piece of the section.
  void Add(std::wstring_view piece);
  bool Empty() const { return !started_; }
  // Whether "##" occurs in the section, within a piece or across two.
  bool HoldsHashes() const { return hashes_; }
  wchar_t Front() const { return front_; }
  wchar_t Back() const { return back_; }

 private:
  bool started_ = false;
  bool hashes_ = false;
  wchar_t front_ = 0;
  wchar_t back_ = 0;
};

// SplitAtPlaceholder for the section of that shape.
bool SplitAtPlaceholder(std::wstring& text, std::wstring_view placeholder,
                        const SectionShape& section, std::wstring& after);

}  // namespace quillet
