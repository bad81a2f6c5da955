// The base interfaces of the component runtime: reference counting and interface query by
// identifier, the class factory, the event source a host registers its sinks with, and a
// reference holder.
//
// Interfaces are abstract classes whose member order is the interface's order. Each declares
// its identifier as `static constexpr Guid kIid`. Methods return an HResult; a failing method
// also sets the thread's error record (error_record.h).
#pragma once

#include <cstdint>
#include <utility>

#include "platform/component/guid.h"
#include "platform/component/result_codes.h"

namespace quillet {

class IUnknown {
 public:
  static constexpr Guid kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // Sets `*object` to the interface `iid` of this object (adding a reference) and returns
  // kOk, or sets it to null and returns kNoInterface. Asking for IUnknown always gives the
  // same pointer for one object.
  virtual HResult QueryInterface(const Guid& iid, void** object) = 0;
  virtual uint32_t AddRef() = 0;
  // Frees the object when the last reference goes; returns the references left.
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  static constexpr Guid kIid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // A new object of the factory's class, asked for `iid`. `outer` must be null (no
  // aggregation: kNoAggregation).
  virtual HResult CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
  // Keeps the library loaded while locked (counts towards DllCanUnloadNow).
  virtual HResult LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// An object that raises events: a host registers a sink implementing the object's outgoing
// interface `events_iid` and gets a cookie to unregister it with.
class IEventSource : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x6A1C3F0E, 0x52B7, 0x4D19, {0x9E, 0x41, 0x7C, 0x2D, 0x05, 0xB3, 0x88, 0x14}};

  // kCannotConnect when the object has no such outgoing interface or the sink lacks it.
  virtual HResult Advise(const Guid& events_iid, IUnknown* sink, uint32_t* cookie) = 0;
  // kNoConnection for an unknown cookie.
  virtual HResult Unadvise(uint32_t cookie) = 0;

 protected:
  ~IEventSource() = default;
};

// Holds one reference to an interface and releases it when it goes.
template <typename T>
class ObjectRef {
 public:
  ObjectRef() = default;
  // Takes a new reference to `p`.
  explicit ObjectRef(T* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  // Takes over a reference the caller already holds.
  static ObjectRef Adopt(T* p) {
    ObjectRef ref;
    ref.p_ = p;
    return ref;
  }
  ObjectRef(const ObjectRef& other) : ObjectRef(other.p_) {}
  ObjectRef(ObjectRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ObjectRef& operator=(ObjectRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ObjectRef() { Reset(); }

  void Reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: drops the current reference and gives the slot to fill.
  void** Out() {
    Reset();
    return reinterpret_cast<void**>(&p_);
  }
  // The same, typed, for out-parameters declared as T**.
  T** TypedOut() {
    Reset();
    return &p_;
  }
  // The interface U of the same object, or an empty reference.
  template <typename U>
  ObjectRef<U> As() const {
    ObjectRef<U> other;
    if (p_ != nullptr) p_->QueryInterface(U::kIid, other.Out());
    return other;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace quillet
