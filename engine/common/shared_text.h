// A text held once and shared by the many objects that show it: a page's name, description
// and topic in every cross-reference and search entry made of the page. Copying one copies a
// pointer; the text itself never changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillet {

class SharedText {
 public:
  SharedText() = default;
  SharedText(const wchar_t* text) : SharedText(std::wstring(text)) {}
  SharedText(std::wstring_view text) : SharedText(std::wstring(text)) {}
  SharedText(std::wstring text) : text_(std::make_shared<const std::wstring>(std::move(text))) {}

  // The text; empty for a default-made one.
  const std::wstring& Text() const { return text_ ? *text_ : Empty(); }
  const std::wstring& operator*() const { return Text(); }
  const std::wstring* operator->() const { return &Text(); }

  bool operator==(const SharedText& other) const { return Text() == other.Text(); }

 private:
  static const std::wstring& Empty() {
    static const std::wstring empty;
    return empty;
  }

  std::shared_ptr<const std::wstring> text_;
};

}  // namespace quillet
