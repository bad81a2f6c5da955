// The interfaces of the test component library that the runtime's tests load: a calculator
// that can fail on request and raises an event per call.
#pragma once

#include <string>

#include "platform/component/unknown.h"

namespace quillet::test_component {

constexpr wchar_t kProgId[] = L"QuilletTest.Calculator";
constexpr Guid kClsid{0x3F2A9C41, 0x7B1E, 0x4E0D, {0x8A, 0x5C, 0x21, 0x9D, 0x44, 0x6E, 0x0B, 0x73}};

class ICalculatorEvents : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x3F2A9C42, 0x7B1E, 0x4E0D, {0x8A, 0x5C, 0x21, 0x9D, 0x44, 0x6E, 0x0B, 0x73}};
  virtual HResult Computed(int32_t value) = 0;

 protected:
  ~ICalculatorEvents() = default;
};

class ICalculator : public IUnknown {
 public:
  static constexpr Guid kIid{
      0x3F2A9C43, 0x7B1E, 0x4E0D, {0x8A, 0x5C, 0x21, 0x9D, 0x44, 0x6E, 0x0B, 0x73}};
  virtual HResult Add(int32_t a, int32_t b, int32_t* sum) = 0;
  // Fails with an EngineError of `number`, source "Calculator" and `description`.
  virtual HResult Fail(int32_t number, const std::wstring& description) = 0;

 protected:
  ~ICalculator() = default;
};

}  // namespace quillet::test_component
