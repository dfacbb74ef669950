#pragma once
// The one stable hash the engine uses to turn names into integer ids: animation parameters and
// shader properties. 32-bit FNV-1a over the name's bytes, read as a signed int, so ids are the
// same in every run and on every machine.

#include <cstdint>
#include <string_view>

namespace engine {

/// FNV-1a 32-bit of the bytes of `name`, as a signed int.
constexpr int nameHash(std::string_view name) noexcept {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

}  // namespace engine
