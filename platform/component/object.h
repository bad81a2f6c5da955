// Building blocks for implementing component classes: the reference-counted object with its
// interface query, the class factory, a table of a library's classes, and the list of event
// sinks an object raises its events to.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/component/error_record.h"
#include "platform/component/module.h"
#include "platform/component/unknown.h"

namespace quillet {

// An object implementing `Interfaces` (each derived from IUnknown, each with its kIid). It
// starts with no reference: the creator's first AddRef (or QueryInterface) takes one. A class
// that answers for more identifiers (a base interface of its interfaces) overrides
// QueryOtherInterface.
template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
 public:
  ComObject() { ModuleObjectCreated(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HResult QueryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return kPointerFailure;
    *object = nullptr;
    if (iid == IUnknown::kIid) {
      *object = static_cast<IUnknown*>(static_cast<First*>(this));
    } else if (iid == First::kIid) {
      *object = static_cast<First*>(this);
    } else {
      (void)((iid == Rest::kIid ? (*object = static_cast<Rest*>(this), true) : false) || ...);
    }
    if (*object == nullptr) *object = QueryOtherInterface(iid);
    if (*object == nullptr) return kNoInterface;
    AddRef();
    return kOk;
  }
  uint32_t AddRef() override { return ++references_; }
  uint32_t Release() override {
    uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() { ModuleObjectDestroyed(); }
  virtual void* QueryOtherInterface(const Guid&) { return nullptr; }

 private:
  std::atomic<uint32_t> references_{0};
};

// The factory of class T (default-constructible, a ComObject).
template <typename T>
class ClassFactory final : public ComObject<IClassFactory> {
 public:
  HResult CreateInstance(IUnknown* outer, const Guid& iid, void** object) override {
    if (object == nullptr) return kPointerFailure;
    *object = nullptr;
    if (outer != nullptr) return kNoAggregation;
    return Invoke([&]() -> HResult {
      T* instance = new T();
      instance->AddRef();
      HResult hr = instance->QueryInterface(iid, object);
      instance->Release();
      return hr;
    });
  }
  HResult LockServer(bool lock) override {
    LockModule(lock);
    return kOk;
  }
};

// One creatable class of a library.
struct ClassEntry {
  Guid clsid;
  std::wstring prog_id;      // "Library.Class"
  std::wstring description;  // the class key's default value
  IClassFactory* (*make_factory)();
};

template <typename T>
IClassFactory* MakeClassFactory() {
  return new ClassFactory<T>();
}

// DllGetClassObject over a class table: the factory of `clsid`, asked for `iid`;
// kClassNotAvailable for a class the table lacks.
HResult GetClassObjectFromTable(std::span<const ClassEntry> classes, const Guid& clsid,
                                const Guid& iid, void** object);

// The sinks registered for one outgoing interface `Sink` of an object. Cookies are unique
// per list and never reused.
template <typename Sink>
class EventSinks {
 public:
  HResult Advise(const Guid& events_iid, IUnknown* sink, uint32_t* cookie) {
    if (cookie == nullptr || sink == nullptr) return kPointerFailure;
    *cookie = 0;
    if (!(events_iid == Sink::kIid)) return kCannotConnect;
    ObjectRef<Sink> typed;
    if (Failed(sink->QueryInterface(Sink::kIid, typed.Out())) || !typed) return kCannotConnect;
    *cookie = next_cookie_++;
    sinks_.emplace_back(*cookie, std::move(typed));
    return kOk;
  }
  HResult Unadvise(uint32_t cookie) {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first == cookie) {
        sinks_.erase(it);
        return kOk;
      }
    }
    return kNoConnection;
  }
  // Calls `call(Sink&)` for every sink, in registration order, over a copy of the list, so a
  // handler may register or unregister sinks while an event is raised.
  template <typename Call>
  void Fire(Call&& call) {
    std::vector<ObjectRef<Sink>> snapshot;
    snapshot.reserve(sinks_.size());
    for (const auto& entry : sinks_)
      snapshot.push_back(entry.second);
    for (const ObjectRef<Sink>& sink : snapshot)
      call(*sink.get());
  }
  size_t Count() const { return sinks_.size(); }
  void Clear() { sinks_.clear(); }

 private:
  std::vector<std::pair<uint32_t, ObjectRef<Sink>>> sinks_;
  uint32_t next_cookie_ = 1;
};

}  // namespace quillet
