// Texts that most objects of a kind leave empty, held apart in one block that is made when
// one of them is first set to a text: a large site's model holds tens of thousands of found
// items and elements, each of which would otherwise carry every such text inline.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillet {

// `Block` is a struct of std::wstring fields; each is read and set through its member pointer.
// A copy copies the block.
template <typename Block>
class RareTexts {
 public:
  using Field = std::wstring Block::*;

  RareTexts() = default;
  RareTexts(const RareTexts& other)
      : block_(other.block_ ? std::make_unique<Block>(*other.block_) : nullptr) {}
  RareTexts& operator=(const RareTexts& other) {
    if (this != &other) block_ = other.block_ ? std::make_unique<Block>(*other.block_) : nullptr;
    return *this;
  }
  RareTexts(RareTexts&&) noexcept = default;
  RareTexts& operator=(RareTexts&&) noexcept = default;

  // The field's text; empty while the block is not made.
  const std::wstring& Get(Field field) const { return block_ ? (*block_).*field : Empty(); }
  // Sets the field; an empty text makes no block.
  void Set(Field field, std::wstring_view text) {
    if (!block_) {
      if (text.empty()) return;
      block_ = std::make_unique<Block>();
    }
    (*block_).*field = text;
  }
  // Whether the block is made (some text was set).
  bool Made() const { return block_ != nullptr; }

 private:
  static const std::wstring& Empty() {
    static const std::wstring empty;
    return empty;
  }

  std::unique_ptr<Block> block_;
};

}  // namespace quillet
