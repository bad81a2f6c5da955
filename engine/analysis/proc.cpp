/*
 * Implements Proc: copies that duplicate the parameters and the found-item collection, a
 * found-item collection made on first use, the splitting of a declaration's parameter list into
 * ProcParameters, and the reading of @param and @return comments from the source text. AddHelp
 * only describes parameters already added, so AddParameters must run first. Both wrap their work
 * in WithErrorContext.
 */
#include "engine/analysis/proc.h"

#include <vector>

#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/model/html_items.h"
#include "platform/regexp/regexp.h"

namespace quillet {
namespace {

// An apostrophe comment's tag, with blanks allowed around "*" and "@" and at least one after
// "param"; the name follows.
constexpr std::wstring_view kParamComment = LR"('[ \t]*\*[ \t]*@{1}[ \t]*param[ \t]+)";
constexpr std::wstring_view kReturnComment = LR"('[ \t]*\*[ \t]*@{1}[ \t]*return[ \t]+)";

// The pattern that finds a parameter's name after "@param". A name is not the start of a
// longer name ("id" does not take the comments of "idUser"); an array parameter, read with
// its "()", is also documented by its bare name.
std::wstring ParamNamePattern(std::wstring_view name) {
  std::wstring pattern(kParamComment);
  if (EndsWith(name, L"()")) {
    // For "rs()", "rs" with an optional "()", so "@param rs" and "@param rs()" both match.
    pattern += EscapeRegExp(name.substr(0, name.size() - 2));
    pattern += LR"((?:\(\))?)";
  } else {
    pattern += EscapeRegExp(name);
  }
  pattern += L"(?![A-Za-z0-9_])";
  return pattern;
}

}  // namespace

Proc::Proc() = default;
Proc::~Proc() = default;

Proc::Proc(const Proc& other)
    : key_(other.key_),
      name_(other.name_),
      description_(other.description_),
      source_text_(other.source_text_),
      method_type_(other.method_type_),
      return_value_(other.return_value_),
      location_(other.location_),
      event_description_(other.event_description_),
      uses_html_(other.uses_html_),
      uses_forms_(other.uses_forms_),
      line_number_(other.line_number_) {
  parameters_.AddProcParameters(other.parameters_);
  if (other.html_items_) {
    // A new collection of the same kind filled with the other's items, so adding to or removing
    // from one procedure's collection leaves the other's alone.
    html_items_ = std::make_shared<HTMLItems>(other.html_items_->Kind());
    html_items_->AddHTMLItems(*other.html_items_);
  }
}

Proc& Proc::operator=(const Proc& other) {
  // Building the copy first keeps the deep-copy rules in the copy constructor, and a failed copy
  // leaves this object unchanged.
  if (this != &other) *this = Proc(other);
  return *this;
}

Proc::Proc(Proc&&) noexcept = default;
Proc& Proc::operator=(Proc&&) noexcept = default;

HTMLItems& Proc::GetHTMLItems() {
  if (!html_items_) html_items_ = std::make_shared<HTMLItems>();
  return *html_items_;
}

void Proc::SetHTMLItems(std::shared_ptr<HTMLItems> items) {
  html_items_ = std::move(items);
}

bool Proc::HasHTMLItems() const {
  // Unlike GetHTMLItems, this never makes the collection; an empty one counts as none.
  return html_items_ && html_items_->Count() > 0;
}

std::wstring Proc::CommentLineRest(std::wstring_view text, const RegExpMatch& match) {
  // For @param the match ends after the name: "' @param id the user\r\n" leaves " the user",
  // trimmed to "the user".
  std::wstring_view rest = text.substr(match.FirstIndex + match.Length);
  // Lines end at a carriage return or a line feed, so that pages saved with either kind of
  // line end give the same texts.
  const size_t end = rest.find_first_of(L"\r\n");
  if (end != std::wstring_view::npos) rest = rest.substr(0, end);
  return Trim(rest);
}

void Proc::AddParameters(std::wstring_view list, Passing unmarked) {
  WithErrorContext(L"Proc::AddParameters::", [&] {
    if (list.empty()) return;
    // Dropping " _" continuations and carriage returns lets a list spread over lines split at its
    // commas.
    std::wstring text = Replace(list, L" _", L"");
    ReplaceAll(text, L"\r", L"");
    for (const std::wstring& raw : Split(text, L",")) {
      std::wstring piece = Trim(raw);
      std::wstring_view passed = unmarked == Passing::kByValue ? L"ByVal" : L"ByRef";
      if (StartsWith(piece, L"byval ", Case::kInsensitive)) {
        passed = L"ByVal";
        piece = Mid(piece, 7);
      } else if (StartsWith(piece, L"byref ", Case::kInsensitive)) {
        passed = L"ByRef";
        piece = Mid(piece, 7);
      }
      piece = Trim(piece);
      std::wstring name = piece;
      std::wstring data_type;
      // InStr is 1-based, 0 without a space. "a As String" gives 2: name "a", type "String".
      if (const size_t space = InStr(piece, L" "); space != 0) {
        name = Left(piece, space - 1);
        data_type = Trim(Mid(piece, space + 1));
        if (StartsWith(data_type, L"as ", Case::kInsensitive)) data_type = Trim(Mid(data_type, 4));
      }
      // A blank piece, as from "a,,b", adds nothing.
      if (name.empty()) continue;
      WriteLog(L"Found parameter [" + name + L"] of procedure [" + name_ + L"]", kLogFoundSubItems);
      const std::shared_ptr<ProcParameter> parameter = parameters_.Add(name);
      parameter->SetDataType(data_type);
      parameter->SetPassed(passed);
    }
  });
}

void Proc::AddHelp() {
  WithErrorContext(L"Proc::AddHelp::", [&] {
    if (source_text_.empty()) return;
    RegExp regexp;
    // Every @param line for a name is appended, after a space, to the description it already has.
    regexp.SetGlobal(true);
    regexp.SetIgnoreCase(true);
    for (const auto& entry : parameters_) {
      ProcParameter& parameter = *entry.item;
      regexp.SetPattern(ParamNamePattern(parameter.Name()));
      for (const RegExpMatch& match : regexp.Execute(source_text_)) {
        parameter.SetDescription(parameter.Description() + L" " +
                                 CommentLineRest(source_text_, match));
      }
    }
    regexp.SetPattern(kReturnComment);
    for (const RegExpMatch& match : regexp.Execute(source_text_)) {
      return_value_ += L" ";
      return_value_ += CommentLineRest(source_text_, match);
    }
  });
}

}  // namespace quillet
