// The error model of the engine and its platform layers: an exception that carries the system's number, source,
// description, help file and help context.
//
// Inside the engine every unexpected failure is an EngineError; the component boundary turns
// it into a failure code and the thread's error record. Expected failures (an unreadable
// file, an unresolved include) are logged and give a neutral result instead.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace quillet {

// The number of errors the engine raises on its own (not re-raised ones).
constexpr int32_t kEngineErrorNumber = static_cast<int32_t>(0x80040005);

// Numbers the language runtime would give the failures a C++ exception stands for.
constexpr int32_t kInvalidCallError = 5;
constexpr int32_t kOutOfMemoryError = 7;
constexpr int32_t kSubscriptError = 9;

class EngineError : public std::exception {
 public:
  EngineError(int32_t number, std::wstring source, std::wstring description,
              std::wstring help_file = {}, int32_t help_context = 0);

  int32_t Number() const { return number_; }
  const std::wstring& Source() const { return source_; }
  const std::wstring& Description() const { return description_; }
  const std::wstring& HelpFile() const { return help_file_; }
  int32_t HelpContext() const { return help_context_; }

  // The description in UTF-8.
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int32_t number_;
  std::wstring source_;
  std::wstring description_;
  std::wstring help_file_;
  int32_t help_context_;
  std::string what_;
};

// The exception being handled, as an EngineError: an EngineError as it is; a bad_alloc as
// error 7, an out_of_range as error 9, any other exception as error 5 with its message.
// Call only inside a catch block.
EngineError CurrentError();

}  // namespace quillet
