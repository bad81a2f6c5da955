// The in-memory table: the engine's stand-in for a disconnected "ADODB.Recordset", used to
// sort and filter keyed lists and handed to scripting clients as a sortable list.
//
// Columns are defined before Open; rows are appended with AddNew, field values, Update.
// Sort ("Key ASC", "Key DESC", several columns separated by commas) orders the rows stably,
// text without regard to letter case; Filter ("<field>=<value>", "<field><><value>",
// "<field> LIKE '<pattern>'") restricts the visible rows; the cursor walks the visible rows
// in the current order. Field names are matched without regard to letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillet {

enum class FieldType {
  kText,       // text of variable width
  kFixedText,  // text of a fixed width: reads back padded with blanks to the width
  kInteger,    // 32-bit integer
  kBoolean,
};

// Error numbers the table raises: a sort or filter text it cannot read or a field it does
// not have, and a read or write without a current row.
constexpr int32_t kTableArgumentError = 3001;
constexpr int32_t kTableNoCurrentRowError = 3021;

class Table {
 public:
  // Defines a column; only before Open. `size` is the width of a text column in characters
  // (0: unlimited, for kText only); longer texts are cut to it when stored.
  void AppendField(std::wstring_view name, FieldType type, size_t size = 0);
  // Creates the empty table with the defined columns.
  void Open();
  bool IsOpen() const { return open_; }
  size_t FieldCount() const { return fields_.size(); }
  const std::wstring& FieldName(size_t index) const { return fields_.at(index).name; }

  // Appends an empty row and makes it the current row; its values are set with the setters
  // and kept by Update.
  void AddNew();
  void SetText(std::wstring_view field, std::wstring_view value);
  void SetInteger(std::wstring_view field, int32_t value);
  void SetBoolean(std::wstring_view field, bool value);
  void Update();

  // The sort order, e.g. "Key ASC"; empty text gives the order of insertion. Moves to the
  // first visible row. Raises kTableArgumentError for an unknown field or direction.
  const std::wstring& Sort() const { return sort_; }
  void SetSort(std::wstring_view sort);
  // The filter, e.g. "FixedContent=True" or "key LIKE 'Pages__%'"; empty text shows every
  // row. In a LIKE pattern "%" matches any run of characters and every other character
  // stands for itself; text comparisons ignore letter case. Moves to the first visible row.
  // Raises kTableArgumentError for a filter it cannot read.
  const std::wstring& Filter() const { return filter_; }
  void SetFilter(std::wstring_view filter);

  void MoveFirst() { position_ = 0; }
  void MoveNext() {
    if (position_ < visible_.size()) ++position_;
  }
  // True when the cursor is past the last visible row (or there is none).
  bool Eof() const { return position_ >= visible_.size(); }
  // The number of visible rows.
  size_t RecordCount() const { return visible_.size(); }

  // Values of the current row; a value never set reads as empty text, 0 or false. Raise
  // kTableNoCurrentRowError at the end and kTableArgumentError for an unknown field.
  std::wstring Text(std::wstring_view field) const;
  int32_t Integer(std::wstring_view field) const;
  bool Boolean(std::wstring_view field) const;

 private:
  using Value = std::variant<std::monostate, std::wstring, int32_t, bool>;
  struct Field {
    std::wstring name;
    FieldType type;
    size_t size;
  };
  struct SortKey {
    size_t field;
    bool descending;
  };
  enum class FilterOp { kNone, kEqual, kNotEqual, kLike };

  size_t FieldIndex(std::wstring_view name) const;
  Value& CurrentValue(std::wstring_view field);
  const Value& CurrentValue(std::wstring_view field) const;
  bool Visible(const std::vector<Value>& row) const;
  void Rebuild();

  std::vector<Field> fields_;
  bool open_ = false;
  std::vector<std::vector<Value>> rows_;
  std::wstring sort_;
  std::vector<SortKey> sort_keys_;
  std::wstring filter_;
  FilterOp filter_op_ = FilterOp::kNone;
  size_t filter_field_ = 0;
  Value filter_value_;
  // Indexes into rows_ of the visible rows in their current order.
  std::vector<size_t> visible_;
  size_t position_ = 0;
};

// True when `text` matches the LIKE pattern: "%" matches any run of characters (also none),
// every other character stands for itself, letters without regard to case.
bool MatchesLike(std::wstring_view text, std::wstring_view pattern);

}  // namespace quillet
