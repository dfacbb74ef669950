#pragma once
// Small operations on engine values and collections, written to read as operations on their
// first argument: vector and rotation shortcuts, distances, colour comparisons, collection walks,
// random picks, fuzzy word comparison and one-line adjustments of UI groups, animation
// parameters and particle colours.
//
//   vectors and rotations ..... OnlyY, WithoutY, OnlyZ, OnlyYRot, rotate*, ZeroTransform
//   distances ................. DistanceSqr, Distance, Distance2D
//   floats .................... Set, Diffrance
//   colours ................... Difrance, DifranceOpposite, Opposite, Reverse
//   collections ............... Foreach, ForEachWithIndex, ForEachBreak, ForEachDoBreak,
//                               FindInside, FindArrayInside, FindListInside, GetComponents,
//                               GetRandom
//   strings ................... Compare, Equal
//   engine objects ............ SetVisible, SetFloatLerp, Difrance, ChangeColor, Contains
//
// Collection walks count with full-width indices, so inputs of any length end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/scene/SceneComponent.h"

namespace engine {
class Animator;
class CanvasGroup;
class ParticleEffect;
class Texture2D;
}  // namespace engine

namespace ZevoTools::Extentions {

using engine::Quat;
using engine::Rgba;
using engine::Rgba8;
using engine::SceneNode;
using engine::Vec2;
using engine::Vec3;

// --- vectors and rotations -----------------------------------------------------------------

/// (0, pos.y, 0).
inline Vec3 OnlyY(Vec3 pos) { return {0, pos.y, 0}; }
/// (0, value, 0).
inline Vec3 OnlyY(Vec3 /*pos*/, float value) { return {0, value, 0}; }
/// (x, pos.y, z).
inline Vec3 WithoutY(Vec3 pos, float x, float z) { return {x, pos.y, z}; }
/// (0, 0, value).
inline Vec3 OnlyZ(Vec3 /*pos*/, float value) { return {0, 0, value}; }

/// Sets the node's world Euler y to that of `quaternion`, keeping its world x and z; returns
/// the node's new world rotation.
Quat OnlyYRot(SceneNode& transform, Quat quaternion);
/// Sets the node's world Euler y to `angle`, keeping its world x and z; returns the new rotation.
Quat OnlyYRot(SceneNode& transform, float angle);
/// The rotation with the same Euler y and Euler x and z at 0.
Quat OnlyYRot(Quat transform);

/// The rotation whose Euler angles are those of `transform` plus `rotation`.
Quat rotate(Quat transform, Vec3 rotation);
/// Euler angles plus (rotation, 0, 0).
Quat rotateX(Quat transform, float rotation);
/// Euler angles plus (0, rotation, 0).
Quat rotateY(Quat transform, float rotation);
/// Euler angles plus (0, 0, rotation).
Quat rotateZ(Quat transform, float rotation);

/// Local rotation to identity and local position to zero; the scale stays.
void ZeroTransform(SceneNode& transform);

// --- distances -----------------------------------------------------------------------------

/// Squared distance between `pos` and the node's world position.
float DistanceSqr(const SceneNode& transform, Vec3 pos);
/// Distance between `pos` and the node's world position.
float Distance(const SceneNode& transform, Vec3 pos);
/// Squared distance between the two nodes' world positions.
float DistanceSqr(const SceneNode& a, const SceneNode& b);
/// Distance between the two nodes' world positions.
float Distance(const SceneNode& a, const SceneNode& b);
/// Squared length of a - b.
inline float DistanceSqr(const Vec3& a, Vec3 b) { return (a - b).sqrMagnitude(); }
/// Distance in the plane.
inline float Distance(Vec2 a, Vec2 b) { return engine::distance(a, b); }
/// Horizontal distance: y ignored.
float Distance2D(Vec3 a, Vec3 b);

// --- floats --------------------------------------------------------------------------------

/// value = target.
inline void Set(float& value, float target) { value = target; }
/// |value - target|.
float Diffrance(const float& value, float target);

// --- colours -------------------------------------------------------------------------------

/// Squared colour difference with the alpha term weighted a quarter.
float Difrance(Rgba a, Rgba b);
/// Signed sum of the red, green and blue differences; alpha ignored.
float DifranceOpposite(Rgba a, Rgba b);
/// The colour with its hue turned half way round the wheel; alpha 1.
Rgba Opposite(Rgba a);
/// Opposite() through Rgba.
Rgba8 Opposite(Rgba8 a);
/// All pixels of the texture, each replaced by its Opposite(); the texture is not changed.
std::vector<Rgba8> Reverse(const engine::Texture2D& texture2D);

/// Hue, saturation and value (each 0..1) of an RGB colour; alpha ignored.
Vec3 RgbToHsv(Rgba c);
/// The RGB colour of hue, saturation and value (each 0..1) with alpha 1.
Rgba HsvToRgb(Vec3 hsv);

// --- collections ---------------------------------------------------------------------------

/// Calls `action` with each element in order, by value.
template <class Container, class F>
void Foreach(const Container& array, F&& action) {
  for (auto element : array) action(element);
}

/// Calls `action` with 0, 1, ..., count - 1.
template <class T, class F>
void ForEachWithIndex(const std::vector<T>& list, F&& action) {
  for (std::size_t i = 0; i < list.size(); ++i) action(static_cast<int>(i));
}

/// Calls `endAction` on the elements in order, stopping after the first that returns true.
template <class T, class Pred>
void ForEachBreak(const std::vector<T>& list, Pred&& endAction) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (endAction(list[i])) return;
}

/// Evaluates `EndCondition` up to count times; the first time it holds, calls `endAction` once.
template <class T, class Action, class Pred>
void ForEachDoBreak(const std::vector<T>& list, Action&& endAction, Pred&& EndCondition) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (EndCondition()) {
      endAction();
      return;
    }
  }
}

/// `find` applied to `main`.
template <class From, class F>
auto FindInside(const From& main, F&& find) {
  return find(main);
}
/// `find` applied to `main` (a function returning an array).
template <class From, class F>
auto FindArrayInside(const From& main, F&& find) {
  return find(main);
}
/// `find` applied to each element, in order, collected into a new list.
template <class Container, class F>
auto FindListInside(const Container& array, F&& find) {
  using Exit = std::decay_t<decltype(find(*std::begin(array)))>;
  std::vector<Exit> out;
  for (const auto& element : array) out.push_back(find(element));
  return out;
}

/// For each component in order, the Exit component on its node; elements without one are skipped.
template <class Exit, class Component>
std::vector<Exit*> GetComponents(const std::vector<Component*>& list) {
  std::vector<Exit*> out;
  for (Component* c : list)
    if (c)
      if (Exit* e = c->node().template getComponent<Exit>()) out.push_back(e);
  return out;
}

namespace detail {
/// The 100-nanosecond ticks of the local date and time, low 32 bits: the seed of GetRandom.
std::uint32_t localClockSeed();
/// A uniform index in [0, count) drawn by a generator freshly seeded with `seed`.
int indexFromSeed(std::uint32_t seed, int count);
/// Writes the empty-list message to the engine's error log.
void reportEmptyList();
}  // namespace detail

/// A random element of the list; an empty list logs "array count 0!" and yields T{}.
template <class T>
T GetRandom(const std::vector<T>& list, int& index) {
  if (list.empty()) {
    detail::reportEmptyList();
    index = 0;
    return T{};
  }
  index = detail::indexFromSeed(detail::localClockSeed(), static_cast<int>(list.size()));
  return list[static_cast<std::size_t>(index)];
}
/// A random element of the list; an empty list logs "array count 0!" and yields T{}.
template <class T>
T GetRandom(const std::vector<T>& list) {
  int index = 0;
  return GetRandom(list, index);
}
/// A random element of the array; an empty array yields T{} with index -1, silently.
template <class T>
T GetRandom(std::span<T> array, int& index) {
  if (array.empty()) {
    index = -1;
    return std::remove_cv_t<T>{};
  }
  index = detail::indexFromSeed(detail::localClockSeed(), static_cast<int>(array.size()));
  return array[static_cast<std::size_t>(index)];
}
/// A random element of the array; an empty array yields T{}, silently.
template <class T>
T GetRandom(std::span<T> array) {
  int index = 0;
  return GetRandom(array, index);
}
/// Array form for std::array.
template <class T, std::size_t N>
T GetRandom(const std::array<T, N>& array, int& index) {
  return GetRandom(std::span<const T>(array), index);
}
/// Array form for std::array.
template <class T, std::size_t N>
T GetRandom(const std::array<T, N>& array) {
  return GetRandom(std::span<const T>(array));
}

// --- strings -------------------------------------------------------------------------------

/// True when the characters equal at the same positions, over the length of `comparedWord`,
/// number at least length(word) - errorCount. Throws std::out_of_range when `word` is shorter
/// than `comparedWord`. UTF-8 text is compared by its 16-bit code units, as the overload below.
bool Compare(std::string_view word, std::string_view comparedWord, std::uint8_t errorCount);
/// The same on 16-bit code units.
bool Compare(std::u16string_view word, std::u16string_view comparedWord, std::uint8_t errorCount);
/// Compare(word, comparedWord, 1).
bool Equal(std::string_view word, std::string_view comparedWord);
/// Compare(word, comparedWord, 1) on 16-bit code units.
bool Equal(std::u16string_view word, std::u16string_view comparedWord);

// --- engine objects ------------------------------------------------------------------------

/// Alpha 1 or 0, interactable and blocksRaycasts, all from `value`.
void SetVisible(engine::CanvasGroup& group, bool value);
/// The float parameter moves to lerp(current, value, frame time * speed).
void SetFloatLerp(engine::Animator& animator, int hashset, float value, float speed);
/// |parameter - value|.
float Difrance(const engine::Animator& animator, int hashset, float value);
/// The start colour becomes `color`.
void ChangeColor(engine::ParticleEffect& main, Rgba color);
/// Bit (layer mod 32) of the mask.
bool Contains(std::uint32_t mask, int layer);
/// Bit (layer mod 32) of the plain 32-bit mask.
bool Contains(int mask, int layer);

}  // namespace ZevoTools::Extentions
