// One documented procedure — a subroutine or function of server or client script — with its
// kind, execution context, line, event, parameters and the descriptions its comments give;
// for a procedure taken out of a page's processed text, also its body and the anchors found
// in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/analysis/proc_parameters.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

class HTMLItems;

class Proc {
 public:
  Proc();
  ~Proc();
  // A copy of every field, with copies of the parameters; the copy's found-item collection
  // is its own and holds the same items.
  Proc(const Proc& other);
  Proc& operator=(const Proc& other);
  Proc(Proc&&) noexcept;
  Proc& operator=(Proc&&) noexcept;

  // The key in its collection: the name passed to Add, trimmed.
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key) { key_ = Trim(key); }
  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring_view name) { name_ = Trim(name); }
  // Accumulated text of the @description comments.
  const std::wstring& Description() const { return description_; }
  void SetDescription(std::wstring_view description) { description_ = description; }
  // Located procedures: the page text from the declaration up to the next declaration;
  // extracted procedures: the body.
  const std::wstring& SourceText() const { return source_text_; }
  void SetSourceText(std::wstring_view text) { source_text_ = text; }
  // Empties SourceText and gives its memory back.
  void ReleaseSourceText() { std::wstring().swap(source_text_); }
  // The kind, e.g. "Subroutine", "Private Subroutine", "Public Function", "Function".
  const std::wstring& MethodType() const { return method_type_; }
  void SetMethodType(std::wstring_view method_type) { method_type_ = method_type; }
  // Accumulated text of the @return comments.
  const std::wstring& ReturnValue() const { return return_value_; }
  void SetReturnValue(std::wstring_view value) { return_value_ = value; }
  // "Server " or "Client " for located procedures, "Server" for extracted ones.
  const std::wstring& Location() const { return location_; }
  void SetLocation(std::wstring_view location) { location_ = location; }
  // For event procedures: "The " + event + " event of the " + object + " object.", plain
  // text (the writer escapes it).
  const std::wstring& EventDescription() const { return event_description_; }
  void SetEventDescription(std::wstring_view text) { event_description_ = text; }
  bool UsesHTML() const { return uses_html_; }
  void SetUsesHTML(bool uses) { uses_html_ = uses; }
  bool UsesForms() const { return uses_forms_; }
  void SetUsesForms(bool uses) { uses_forms_ = uses; }
  // The number of line feeds before the end of the declaration's first occurrence in the
  // page (0 for the first line): the listing line the procedure links to.
  int32_t LineNumber() const { return line_number_; }
  void SetLineNumber(int32_t line) { line_number_ = line; }

  // The anchors found in the body; made empty on first use.
  HTMLItems& GetHTMLItems();
  // Replaces the found items (nullptr empties them).
  void SetHTMLItems(std::shared_ptr<HTMLItems> items);
  // True when the procedure holds at least one found item (made no collection).
  bool HasHTMLItems() const;
  // The parameters in order.
  ProcParameters& Parameters() { return parameters_; }
  const ProcParameters& Parameters() const { return parameters_; }

  // How a language passes the arguments its declarations do not mark.
  enum class Passing { kByReference, kByValue };
  // Adds the parameters of a declaration's parameter list ("ByVal a As String, b(), c _"):
  // each piece between commas is passed "ByVal" when it begins "byval ", "ByRef" when it
  // begins "byref ", else as `unmarked` says (VBScript passes by reference, JavaScript by
  // value); its name is the text up to the first space and its data type the rest without
  // "as ". Logs each at level 16. Raises, after logging, what an unexpected failure raised.
  void AddParameters(std::wstring_view list, Passing unmarked = Passing::kByReference);

  // Reads the @param comments of SourceText into the parameters' descriptions and the
  // @return comments into ReturnValue; nothing when SourceText is empty.
  void AddHelp();

  // The rest of the line after a documentation comment's tag: the text after `match` up to
  // the line's end (a carriage return or line feed), trimmed.
  static std::wstring CommentLineRest(std::wstring_view text, const RegExpMatch& match);

 private:
  std::wstring key_;
  std::wstring name_;
  std::wstring description_;
  std::wstring source_text_;
  std::wstring method_type_;
  std::wstring return_value_;
  std::wstring location_;
  std::wstring event_description_;
  bool uses_html_ = false;
  bool uses_forms_ = false;
  int32_t line_number_ = 0;
  std::shared_ptr<HTMLItems> html_items_;
  ProcParameters parameters_;
};

}  // namespace quillet
