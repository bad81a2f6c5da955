/*
 * Keeps a file's procedures in a keyed collection plus a set of those borrowed from another
 * collection. Every add goes through Store, which logs a failure with the source "Procs".
 * ShareProcs stores borrowed procedures and records them in shared_. OwnProc swaps a borrowed one
 * for a copy before it is changed, and ReleaseSourceTexts skips borrowed ones. SortByKey and
 * AddHelp run inside WithErrorContext.
 */
#include "engine/analysis/procs.h"

#include <vector>

#include "engine/common/error_context.h"
#include "engine/common/key_order.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/error/error.h"
#include "platform/regexp/regexp.h"

namespace quillet {
namespace {

constexpr std::wstring_view kDescriptionComment = LR"('[ \t]*\*[ \t]*@{1}[ \t]*description[ \t]+)";

}  // namespace

std::shared_ptr<Proc> Procs::Store(std::shared_ptr<Proc> proc) {
  try {
    items_.Add(proc->Key(), proc);
  } catch (...) {
    const EngineError error = CurrentError();
    LogError(error.Number(), L"Procs", error.Description());
  }
  return proc;
}

std::shared_ptr<Proc> Procs::Add(std::wstring_view key) {
  auto proc = std::make_shared<Proc>();
  proc->SetKey(key);
  proc->SetName(key);
  return Store(std::move(proc));
}

std::shared_ptr<Proc> Procs::AddProc(const Proc& proc) {
  return Store(std::make_shared<Proc>(proc));
}

void Procs::AddProcs(const Procs& other) {
  // Taken aside first: `other` may be this collection, which the adding reorders.
  std::vector<std::shared_ptr<Proc>> procs;
  procs.reserve(other.Count());
  for (const auto& entry : other)
    procs.push_back(entry.item);
  for (const auto& proc : procs) {
    YieldToHost();
    AddProc(*proc);
  }
}

void Procs::ShareProcs(const Procs& other) {
  // Sharing with itself would mark its own procedures as borrowed and re-add entries while
  // iterating over them.
  if (&other == this) return;
  for (const auto& entry : other) {
    YieldToHost();
    shared_.insert(entry.item);
    Store(entry.item);
  }
}

std::shared_ptr<Proc> Procs::OwnProc(const std::shared_ptr<Proc>& proc) {
  if (shared_.count(proc) == 0) return proc;
  auto own = std::make_shared<Proc>(*proc);
  // Replace keeps the place in order, so the keys stay in the order they had.
  items_.Replace(proc->Key(), own);
  return own;
}

void Procs::ReleaseSourceTexts() {
  for (const auto& entry : items_) {
    // Borrowed procedures keep their texts, because their owner still uses them.
    if (shared_.count(entry.item) == 0) entry.item->ReleaseSourceText();
  }
}

void Procs::SortByKey(int32_t order) {
  WithErrorContext(L"Procs::SortByKey::", [&] {
    std::vector<std::wstring> keys;
    std::vector<std::shared_ptr<Proc>> aside;
    keys.reserve(items_.Count());
    aside.reserve(items_.Count());
    for (const auto& entry : items_) {
      keys.push_back(entry.key);
      aside.push_back(entry.item);
    }
    // AddProc stores copies, so after sorting every entry is a new object and none counts as
    // shared.
    items_.RemoveAll();
    for (size_t index : SortedKeyOrder(keys, order))
      AddProc(*aside.at(index));
  });
}

void Procs::AddHelp() {
  WithErrorContext(L"Procs::AddHelp::", [&] {
    const RegExp regexp(kDescriptionComment, true, true);
    for (const auto& entry : items_) {
      Proc& proc = *entry.item;
      // A procedure without text also skips its own AddHelp.
      if (proc.SourceText().empty()) continue;
      const std::wstring& text = proc.SourceText();
      for (const RegExpMatch& match : regexp.Execute(text)) {
        // Each match adds one space and the rest of the line, so two @description lines give "
        // Works out the total. of the order".
        proc.SetDescription(proc.Description() + L" " + Proc::CommentLineRest(text, match));
      }
      proc.AddHelp();
    }
  });
}

}  // namespace quillet
