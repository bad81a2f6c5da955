/*
 * Builds engine errors and converts whatever exception is being handled into one. The constructor
 * keeps a UTF-8 copy of the description for what(), and CurrentError rethrows the active exception
 * and maps it by type.
 */
#include "platform/error/error.h"

#include <new>
#include <stdexcept>

#include "platform/text/text.h"

namespace quillet {

EngineError::EngineError(int32_t number, std::wstring source, std::wstring description,
                         std::wstring help_file, int32_t help_context)
    : number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      help_file_(std::move(help_file)),
      help_context_(help_context),
      what_(ToUtf8(description_)) {}

EngineError CurrentError() {
  try {
    throw;
  } catch (const EngineError& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return EngineError(kOutOfMemoryError, L"Velloran", L"Out of memory");
  } catch (const std::out_of_range& e) {
    return EngineError(kSubscriptError, L"Velloran", L"Subscript out of range: " + FromUtf8(e.what()));
  } catch (const std::exception& e) {
    return EngineError(kInvalidCallError, L"Velloran", FromUtf8(e.what()));
  } catch (...) {
    return EngineError(kInvalidCallError, L"Velloran", L"Unknown error");
  }
}

}  // namespace quillet
