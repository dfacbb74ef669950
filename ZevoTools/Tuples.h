#pragma once
// The toolkit's small tuples and a float held by reference.
//
//   Tuple1<T1>          class, shared by reference (hold it in a std::shared_ptr); changeable
//   Tuple2<T1, T2>      class, shared by reference; changeable
//   Tuple3<T1, T2, T3>  value type; fixed at creation; hash over value and value1 only
//   OneFloat            a float shared by reference; arithmetic gives plain floats
//
// Component equality is the default equality of the component's type: floats are equal when they
// are the same number or both NaN (so 0 == -0), references (pointers, shared_ptr) are equal when
// both are empty or point at equal objects where the object type defines ==, at the same object
// otherwise, and anything else compares with its own ==.
// Tuple1 and Tuple2 have no hash of their own: as keys they are their identity (the pointer).

#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace ZevoTools {

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

/// Default equality of one tuple component (see the header comment).
template <class T>
bool componentEquals(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else if constexpr (std::is_pointer_v<T> || IsSharedPtr<T>::value) {
    if (a == nullptr || b == nullptr) return a == nullptr && b == nullptr;
    using Pointee = std::remove_cv_t<std::remove_reference_t<decltype(*a)>>;
    if constexpr (std::equality_comparable<Pointee> && !std::is_function_v<Pointee>) {
      return a == b || *a == *b;
    } else {
      return a == b;
    }
  } else {
    return static_cast<bool>(a == b);
  }
}

/// Folds a 64-bit pattern to 32 bits the usual way (low half xor high half).
inline std::int32_t fold64(std::uint64_t bits) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
}

/// Default hash of one component: integers their value, floats their bits (with 0 and -0, and all
/// NaNs, hashing alike, as they compare equal), empty references 0.
template <class T>
std::int32_t componentHash(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? 1 : 0;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    if constexpr (sizeof(T) > 4) return fold64(static_cast<std::uint64_t>(v));
    else return static_cast<std::int32_t>(v);
  } else if constexpr (std::is_same_v<T, float>) {
    const float n = std::isnan(v) ? NAN : (v == 0.0f ? 0.0f : v);
    std::uint32_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    return static_cast<std::int32_t>(bits);
  } else if constexpr (std::is_floating_point_v<T>) {
    const double n = std::isnan(v) ? NAN : (v == 0 ? 0.0 : static_cast<double>(v));
    std::uint64_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    return fold64(bits);
  } else if constexpr (std::is_pointer_v<T> || IsSharedPtr<T>::value) {
    if (v == nullptr) return 0;
    return fold64(static_cast<std::uint64_t>(std::hash<T>()(v)));
  } else {
    return fold64(static_cast<std::uint64_t>(std::hash<T>()(v)));
  }
}

}  // namespace detail

/// One changeable value, shared by reference.
template <class T1>
class Tuple1 {
 public:
  T1 value{};

  Tuple1() = default;
  /// A tuple holding t1.
  explicit Tuple1(T1 t1) : value(std::move(t1)) {}

  /// value equals other.value.
  bool Equals(const Tuple1& other) const { return detail::componentEquals(value, other.value); }
  /// Same as Equals.
  friend bool operator==(const Tuple1& a, const Tuple1& b) { return a.Equals(b); }
};

/// Two changeable values, shared by reference.
template <class T1, class T2>
class Tuple2 {
 public:
  T1 value{};
  T2 value1{};

  Tuple2() = default;
  /// A tuple holding t1 and t2.
  Tuple2(T1 t1, T2 t2) : value(std::move(t1)), value1(std::move(t2)) {}

  void ValueSet(T1 v) { value = std::move(v); }    ///< sets value
  void Value1Set(T2 v) { value1 = std::move(v); }  ///< sets value1
  /// value, then value1, pairwise.
  bool Equals(const Tuple2& other) const {
    return detail::componentEquals(value, other.value) && detail::componentEquals(value1, other.value1);
  }
  /// Same as Equals.
  friend bool operator==(const Tuple2& a, const Tuple2& b) { return a.Equals(b); }
};

/// Three values fixed at creation, copied by value.
template <class T1, class T2, class T3>
class Tuple3 {
 public:
  /// A tuple holding t1, t2 and t3.
  Tuple3(T1 t1, T2 t2, T3 t3) : value(std::move(t1)), value1(std::move(t2)), value2(std::move(t3)) {}

  const T1 value;
  const T2 value1;
  const T3 value2;

  /// The three components pairwise, in order, stopping at the first difference.
  bool Equals(const Tuple3& other) const {
    return detail::componentEquals(value, other.value) && detail::componentEquals(value1, other.value1) &&
           detail::componentEquals(value2, other.value2);
  }
  /// hB - 1521134295 * hA + 819094681 over value (hA) and value1 (hB), wrapping; value2 is left out.
  std::int32_t GetHashCode() const {
    const std::uint32_t hA = static_cast<std::uint32_t>(detail::componentHash(value));
    const std::uint32_t hB = static_cast<std::uint32_t>(detail::componentHash(value1));
    return static_cast<std::int32_t>(hB - 1521134295u * hA + 819094681u);
  }
  /// Same as Equals.
  friend bool operator==(const Tuple3& a, const Tuple3& b) { return a.Equals(b); }
};

/// A float held by reference. Arithmetic and comparison act on the plain values (NaN != NaN here).
class OneFloat {
 public:
  float value = 0;

  /// The sum of the values.
  friend float operator+(const OneFloat& a, const OneFloat& b) { return a.value + b.value; }
  /// The difference of the values.
  friend float operator-(const OneFloat& a, const OneFloat& b) { return a.value - b.value; }
  /// The product of the values.
  friend float operator*(const OneFloat& a, const OneFloat& b) { return a.value * b.value; }
  /// The quotient of the values.
  friend float operator/(const OneFloat& a, const OneFloat& b) { return a.value / b.value; }
  /// The value plus b.
  friend float operator+(const OneFloat& a, float b) { return a.value + b; }
  /// The value minus b.
  friend float operator-(const OneFloat& a, float b) { return a.value - b; }
  /// The value times b.
  friend float operator*(const OneFloat& a, float b) { return a.value * b; }
  /// The value divided by b.
  friend float operator/(const OneFloat& a, float b) { return a.value / b; }
  /// Whether the values are equal (plain float ==).
  friend bool operator==(const OneFloat& a, const OneFloat& b) { return a.value == b.value; }
  /// Whether the value equals b (plain float ==).
  friend bool operator==(const OneFloat& a, float b) { return a.value == b; }
};

}  // namespace ZevoTools

template <class T1, class T2, class T3>
struct std::hash<ZevoTools::Tuple3<T1, T2, T3>> {
  /// A hash of the three values, consistent with ==.
  std::size_t operator()(const ZevoTools::Tuple3<T1, T2, T3>& t) const noexcept {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(t.GetHashCode()));
  }
};
