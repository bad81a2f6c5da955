/*
 * Adds contents text piece by piece and, beside it, queues entry and level events that Tree
 * replays into nested ContentsEntry vectors. Text goes to the writer when one is set, and
 * otherwise into text_ if it is kept. A written text queues no events, so its tree stays empty.
 * Append and TakeFrom join parts in order and add up their lengths, so Empty reflects all the text
 * added.
 */
#include "engine/output/contents_text.h"

#include <iterator>
#include <utility>

namespace quillet {

void ContentsText::OpenList(std::wstring_view literal) {
  AddText(literal);
  AddEvent({Kind::kOpen, {}});
}

void ContentsText::CloseList(std::wstring_view literal) {
  AddText(literal);
  AddEvent({Kind::kClose, {}});
}

void ContentsText::AddEntry(std::wstring_view literal, std::wstring_view name,
                            std::wstring_view local, int32_t image_number) {
  AddText(literal);
  if (write_) return;
  Event event{Kind::kEntry, {}};
  event.entry.Name = name;
  event.entry.Local = local;
  event.entry.ImageNumber = image_number;
  events_.push_back(std::move(event));
}

void ContentsText::Append(const ContentsText& other) {
  if (write_) {
    // A part of a written text keeps its text (Part).
    length_ += other.length_;
    if (!other.text_.empty()) write_(other.text_);
    return;
  }
  length_ += other.length_;
  if (keep_text_) text_ += other.text_;
  events_.insert(events_.end(), other.events_.begin(), other.events_.end());
}

void ContentsText::Append(ContentsText&& other) {
  if (write_) {
    // For a written text the part's text goes to the writer, and its events are simply dropped by
    // the clearing below, since a written text keeps none.
    Append(other);
  } else {
    TakeFrom(other);
  }
  other.length_ = 0;
  std::wstring().swap(other.text_);
  std::deque<Event>().swap(other.events_);
}

void ContentsText::TakeFrom(ContentsText& other) {
  length_ += other.length_;
  if (!keep_text_) {
    // Only the tree is kept.
  } else if (text_.empty()) {
    // When this text is still empty, swapping moves a large part's text without copying it.
    text_.swap(other.text_);
  } else {
    text_ += other.text_;
  }
  if (events_.empty()) {
    events_.swap(other.events_);
  } else {
    events_.insert(events_.end(), std::make_move_iterator(other.events_.begin()),
                   std::make_move_iterator(other.events_.end()));
  }
}

std::wstring DumpContents(const std::vector<ContentsEntry>& entries) {
  std::wstring text;
  for (const ContentsEntry& entry : entries) {
    if (!text.empty()) text += L' ';
    text += entry.Name;
    if (!entry.Children.empty()) text += L'(' + DumpContents(entry.Children) + L')';
  }
  return text;
}

void ContentsText::Place(Event event, Levels& levels) {
  // Only the innermost level grows, so the pointers to the outer ones stay valid.
  std::vector<ContentsEntry>& current = *levels.back();
  switch (event.kind) {
    case Kind::kEntry:
      current.push_back(std::move(event.entry));
      break;
    case Kind::kOpen:
      // An open right after an entry descends into that entry's children. An open on an empty
      // level pushes that same level again, so it adds no depth, and its matching close pops back
      // to that level.
      levels.push_back(current.empty() ? &current : &current.back().Children);
      break;
    case Kind::kClose:
      // The root level is never popped, so a close with no open level is ignored.
      if (levels.size() > 1) levels.pop_back();
      break;
  }
}

std::vector<ContentsEntry> ContentsText::Tree() const& {
  std::vector<ContentsEntry> root;
  Levels levels{&root};
  for (const Event& event : events_)
    Place(event, levels);
  return root;
}

std::vector<ContentsEntry> ContentsText::Tree() && {
  std::vector<ContentsEntry> root;
  Levels levels{&root};
  // Each event goes as it is placed, and the blocks that held it with it.
  while (!events_.empty()) {
    Place(std::move(events_.front()), levels);
    events_.pop_front();
  }
  return root;
}

}  // namespace quillet
