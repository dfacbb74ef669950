#pragma once
// The values an enumeration may take when it is read from outside (a scene file, a saved file).
// An enumeration that is a declared field says so beside its own declaration:
//
//   enum class PaintMode : std::int32_t { Paint = 0, Erase = 1 };
//   template <> struct engine::EnumRange<PaintMode> : engine::EnumValues<0, 1> {};
//
// or, for a set of flags, which bits may be set:
//
//   template <> struct engine::EnumRange<TransposeFlags> : engine::EnumFlags<0x7> {};
//
// A value outside is refused with the file, the place and the range, instead of becoming an
// enumerator the code never handles.

#include <cstdint>

namespace engine {

/// Specialised for each enumeration read from files. One that declares nothing takes any value
/// of its underlying type (no more: a value that does not fit is refused, never wrapped).
template <class E>
struct EnumRange {
  static constexpr bool declared = false;
  static constexpr bool flags = false;
};

/// The values first..last, every one of them an enumerator.
template <long long First, long long Last>
struct EnumValues {
  static constexpr bool declared = true;
  static constexpr bool flags = false;
  static constexpr long long first = First;
  static constexpr long long last = Last;
};

/// Any combination of the bits of `Mask`.
template <unsigned long long Mask>
struct EnumFlags {
  static constexpr bool declared = true;
  static constexpr bool flags = true;
  static constexpr unsigned long long mask = Mask;
};

}  // namespace engine
