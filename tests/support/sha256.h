// SHA-256 of a byte string, for tests that pin written files by their hash.
#pragma once

#include <string>
#include <string_view>

namespace quillet::testing {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace quillet::testing
