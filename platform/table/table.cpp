/*
 * Keeps typed cells in memory and presents a sorted, filtered view of them through a cursor. Rows
 * stay in rows_ in insertion order and are never moved. Rebuild computes visible_, the row indexes
 * ordered by the parsed sort keys and passed through the parsed filter, and resets the cursor.
 * SetSort and SetFilter parse their text into locals before storing anything, then call Rebuild.
 * Getters and setters reach a cell through the cursor's entry in visible_, and errors are raised
 * as EngineError from "Table".
 */
#include "platform/table/table.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "platform/error/error.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

constexpr wchar_t kSource[] = L"Table";

// The message is the reason followed by the offending text in double quotes, e.g. Unknown field:
// "Name".
[[noreturn]] void RaiseArgument(std::wstring_view what, std::wstring_view text) {
  throw EngineError(kTableArgumentError, kSource,
                    std::wstring(what) + L": \"" + std::wstring(text) + L"\"");
}

// Compares two values of one column: text without regard to case, an unset value first.
int CompareValues(const std::variant<std::monostate, std::wstring, int32_t, bool>& a,
                  const std::variant<std::monostate, std::wstring, int32_t, bool>& b) {
  // Different alternatives order by variant index: unset before text, text before integers,
  // integers before Booleans.
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  if (const auto* text = std::get_if<std::wstring>(&a)) {
    return CompareText(*text, std::get<std::wstring>(b));
  }
  if (const auto* number = std::get_if<int32_t>(&a)) {
    const int32_t other = std::get<int32_t>(b);
    return *number < other ? -1 : (*number > other ? 1 : 0);
  }
  if (const auto* flag = std::get_if<bool>(&a)) {
    // True (-1 as an automation Boolean) sorts before false (0).
    return *flag == std::get<bool>(b) ? 0 : (*flag ? -1 : 1);
  }
  return 0;
}

// The text between single quotes ('' stands for one quote), or nothing when `text` is not
// one quoted literal.
std::optional<std::wstring> Unquote(std::wstring_view text) {
  // Example: 'it''s' gives it's. A lone quote inside, or a doubled quote that would use up the
  // closing one (as in 'a''), means the text is not one literal.
  if (text.size() < 2 || text.front() != L'\'' || text.back() != L'\'') return std::nullopt;
  std::wstring out;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == L'\'') {
      if (i + 2 < text.size() && text[i + 1] == L'\'') {
        ++i;
      } else {
        return std::nullopt;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

bool MatchesLike(std::wstring_view text, std::wstring_view pattern) {
  const std::wstring t = FoldCase(text);
  const std::wstring p = FoldCase(pattern);
  // Greedy matching that backtracks only to the last "%": linear for one "%", never
  // exponential.
  size_t ti = 0, pi = 0;
  size_t star = std::wstring::npos, resume = 0;
  // Example "abc" against "a%c": 'a' matches, then '%' records star with resume 1. 'c' fails on
  // 'b', so the '%' absorbs one more character (resume 2), and 'c' then matches.
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == L'%') {
      star = pi++;
      resume = ti;
    } else if (pi < p.size() && p[pi] == t[ti]) {
      ++pi;
      ++ti;
    } else if (star != std::wstring::npos) {
      pi = star + 1;
      ti = ++resume;
    } else {
      return false;
    }
  }
  // Trailing '%' signs match the empty rest, so "abc" matches "abc%".
  while (pi < p.size() && p[pi] == L'%')
    ++pi;
  return pi == p.size();
}

void Table::AppendField(std::wstring_view name, FieldType type, size_t size) {
  // Each row holds one cell per column, so the column list is frozen once the table is open.
  if (open_) throw EngineError(kTableArgumentError, kSource, L"Columns are defined before Open");
  fields_.push_back(Field{std::wstring(name), type, size});
}

void Table::Open() {
  open_ = true;
  // Opening discards all rows, so a second Open empties the table.
  rows_.clear();
  Rebuild();
}

size_t Table::FieldIndex(std::wstring_view name) const {
  // An exact name wins over a case-insensitive one, so of two names differing only in case the
  // exact one is chosen.
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == name) return i;
  }
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (SameText(fields_[i].name, name)) return i;
  }
  RaiseArgument(L"Unknown field", name);
}

void Table::AddNew() {
  // The new row is appended at the end of visible_, unsorted and unfiltered, until the next
  // Rebuild; the cursor moves onto it.
  if (!open_) Open();
  rows_.emplace_back(fields_.size());
  visible_.push_back(rows_.size() - 1);
  position_ = visible_.size() - 1;
}

Table::Value& Table::CurrentValue(std::wstring_view field) {
  const size_t index = FieldIndex(field);
  // The field is resolved first, so an unknown field raises kTableArgumentError even past the end.
  if (Eof()) throw EngineError(kTableNoCurrentRowError, kSource, L"There is no current row");
  return rows_[visible_[position_]][index];
}

const Table::Value& Table::CurrentValue(std::wstring_view field) const {
  const size_t index = FieldIndex(field);
  if (Eof()) throw EngineError(kTableNoCurrentRowError, kSource, L"There is no current row");
  return rows_[visible_[position_]][index];
}

void Table::SetText(std::wstring_view field, std::wstring_view value) {
  const Field& f = fields_[FieldIndex(field)];
  Value& cell = CurrentValue(field);
  switch (f.type) {
    case FieldType::kText:
    case FieldType::kFixedText:
      // A positive size cuts longer text, e.g. "abcdef" in a column of size 3 is stored as "abc".
      // Size 0 keeps the whole text.
      cell = std::wstring(f.size > 0 && value.size() > f.size ? value.substr(0, f.size) : value);
      break;
    case FieldType::kInteger:
      cell = static_cast<int32_t>(Val(value));
      break;
    case FieldType::kBoolean:
      // True when the text reads "True" in any case or Val gives a nonzero number.
      cell = SameText(Trim(value), L"True") || Val(value) != 0;
      break;
  }
}

void Table::SetInteger(std::wstring_view field, int32_t value) {
  const Field& f = fields_[FieldIndex(field)];
  switch (f.type) {
    case FieldType::kInteger:
      CurrentValue(field) = value;
      break;
    case FieldType::kBoolean:
      CurrentValue(field) = value != 0;
      break;
    default:
      // Text columns take the number's text through SetText, so the width cut applies.
      SetText(field, ToText(value));
  }
}

void Table::SetBoolean(std::wstring_view field, bool value) {
  const Field& f = fields_[FieldIndex(field)];
  switch (f.type) {
    case FieldType::kBoolean:
      CurrentValue(field) = value;
      break;
    case FieldType::kInteger:
      // True is stored as -1, the value Integer also returns for a true Boolean.
      CurrentValue(field) = value ? -1 : 0;
      break;
    default:
      SetText(field, value ? L"True" : L"False");
  }
}

void Table::Update() {
  // Values are written straight into the row; nothing is pending.
}

void Table::SetSort(std::wstring_view sort) {
  std::vector<SortKey> keys;
  for (const std::wstring& piece : Split(sort, L",")) {
    std::wstring_view spec = TrimView(piece);
    if (spec.empty()) continue;
    bool descending = false;
    // A piece is a field name, optionally followed by a blank and ASC or DESC. Any other direction
    // raises, and no direction means ascending.
    const size_t blank = spec.find(L' ');
    if (blank != std::wstring_view::npos) {
      const std::wstring_view direction = TrimView(spec.substr(blank + 1));
      if (SameText(direction, L"DESC")) {
        descending = true;
      } else if (!SameText(direction, L"ASC")) {
        RaiseArgument(L"Invalid sort", sort);
      }
      spec = spec.substr(0, blank);
    }
    keys.push_back(SortKey{FieldIndex(spec), descending});
  }
  // Nothing is stored until every piece has parsed, so a failing SetSort leaves the previous sort
  // and view in place.
  sort_.assign(sort);
  sort_keys_ = std::move(keys);
  Rebuild();
}

void Table::SetFilter(std::wstring_view filter) {
  const std::wstring_view text = TrimView(filter);
  FilterOp op = FilterOp::kNone;
  size_t field = 0;
  Value value;
  if (!text.empty()) {
    std::wstring_view name, operand;
    // The operator stands before any quoted literal.
    const std::wstring_view head = text.substr(0, text.find(L'\''));
    // InStr positions are used as 1-based with 0 for none. So like - 1 indexes the blank before
    // LIKE and the operand starts six characters later; ne + 1 and eq likewise index the first
    // character after the operator.
    if (const size_t like = InStr(head, L" LIKE ", 1, Case::kInsensitive); like > 0) {
      op = FilterOp::kLike;
      name = text.substr(0, like - 1);
      operand = text.substr(like - 1 + 6);
    } else if (const size_t ne = InStr(head, L"<>"); ne > 0) {
      op = FilterOp::kNotEqual;
      name = text.substr(0, ne - 1);
      operand = text.substr(ne + 1);
    } else if (const size_t eq = InStr(head, L"="); eq > 0) {
      op = FilterOp::kEqual;
      name = text.substr(0, eq - 1);
      operand = text.substr(eq);
    } else {
      RaiseArgument(L"Invalid filter", filter);
    }
    field = FieldIndex(TrimView(name));
    operand = TrimView(operand);
    const std::optional<std::wstring> quoted = Unquote(operand);
    // A LIKE pattern must be a quoted literal, so "Key LIKE Pages%" raises.
    if (op == FilterOp::kLike && !quoted) RaiseArgument(L"Invalid filter", filter);
    switch (fields_[field].type) {
      case FieldType::kText:
      case FieldType::kFixedText:
        // An unquoted operand is taken as it stands, so Key=zz compares with "zz".
        value = quoted ? *quoted : std::wstring(operand);
        break;
      case FieldType::kInteger: {
        const auto number = ParseInt32(quoted ? std::wstring_view(*quoted) : operand);
        if (!number) RaiseArgument(L"Invalid filter", filter);
        value = *number;
        break;
      }
      case FieldType::kBoolean: {
        const std::wstring_view flag = quoted ? std::wstring_view(*quoted) : operand;
        // A Boolean filter accepts True or False in any case, -1, 1 and 0.
        if (SameText(flag, L"True") || flag == L"-1" || flag == L"1") {
          value = true;
        } else if (SameText(flag, L"False") || flag == L"0") {
          value = false;
        } else {
          RaiseArgument(L"Invalid filter", filter);
        }
        break;
      }
    }
    if (op == FilterOp::kLike && !std::holds_alternative<std::wstring>(value)) {
      RaiseArgument(L"Invalid filter", filter);
    }
  }
  // As with SetSort, state changes only after the whole filter has parsed.
  filter_.assign(filter);
  filter_op_ = op;
  filter_field_ = field;
  filter_value_ = std::move(value);
  Rebuild();
}

bool Table::Visible(const std::vector<Value>& row) const {
  const Value& cell = row[filter_field_];
  switch (filter_op_) {
    case FilterOp::kNone:
      return true;
    case FilterOp::kEqual:
      // Both operators require the cell to hold the filter value's type, so an unset cell is
      // hidden by "=" and "<>" alike.
      return cell.index() == filter_value_.index() && CompareValues(cell, filter_value_) == 0;
    case FilterOp::kNotEqual:
      return cell.index() == filter_value_.index() && CompareValues(cell, filter_value_) != 0;
    case FilterOp::kLike: {
      const auto* text = std::get_if<std::wstring>(&cell);
      return text != nullptr && MatchesLike(*text, std::get<std::wstring>(filter_value_));
    }
  }
  return false;
}

void Table::Rebuild() {
  std::vector<size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  if (!sort_keys_.empty()) {
    // stable_sort keeps insertion order among rows equal under every key. For example, "b" and "B"
    // compare equal without case, so "b", inserted first, stays first in both directions.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
      for (const SortKey& key : sort_keys_) {
        const int c = CompareValues(rows_[a][key.field], rows_[b][key.field]);
        if (c != 0) return key.descending ? c > 0 : c < 0;
      }
      return false;
    });
  }
  visible_.clear();
  for (size_t row : order) {
    if (Visible(rows_[row])) visible_.push_back(row);
  }
  // Every rebuild returns the cursor to the first visible row.
  position_ = 0;
}

std::wstring Table::Text(std::wstring_view field) const {
  const Field& f = fields_[FieldIndex(field)];
  const Value& cell = CurrentValue(field);
  std::wstring out;
  if (const auto* text = std::get_if<std::wstring>(&cell)) {
    out = *text;
  } else if (const auto* number = std::get_if<int32_t>(&cell)) {
    out = ToText(*number);
  } else if (const auto* flag = std::get_if<bool>(&cell)) {
    out = *flag ? L"True" : L"False";
  }
  // Fixed-width text is padded on reading, e.g. "ab" in width 5 reads as "ab   ".
  if (f.type == FieldType::kFixedText && out.size() < f.size) out.resize(f.size, L' ');
  return out;
}

int32_t Table::Integer(std::wstring_view field) const {
  const Value& cell = CurrentValue(field);
  if (const auto* number = std::get_if<int32_t>(&cell)) return *number;
  // A Boolean reads as -1 or 0, text goes through Val, and an unset cell gives 0.
  if (const auto* flag = std::get_if<bool>(&cell)) return *flag ? -1 : 0;
  if (const auto* text = std::get_if<std::wstring>(&cell)) return static_cast<int32_t>(Val(*text));
  return 0;
}

bool Table::Boolean(std::wstring_view field) const {
  const Value& cell = CurrentValue(field);
  if (const auto* flag = std::get_if<bool>(&cell)) return *flag;
  if (const auto* number = std::get_if<int32_t>(&cell)) return *number != 0;
  if (const auto* text = std::get_if<std::wstring>(&cell)) {
    // Same rule for text as SetText uses for a Boolean column.
    return SameText(Trim(*text), L"True") || Val(*text) != 0;
  }
  return false;
}

}  // namespace quillet
