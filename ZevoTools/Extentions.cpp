/*
 * Implements the non-template helpers behind the header: free functions that keep no state between
 * calls and work on the values or engine objects handed to them. Rotation helpers go through Euler
 * angles, and opposite colours go through hue, saturation and value and back. Word comparison
 * first turns UTF-8 into 16-bit units, then counts matching positions. The header's GetRandom
 * templates rely on the detail functions here: they check for an empty collection, take a fresh
 * seed from the clock and map it to an index.
 */
#include "ZevoTools/Extentions.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/math/MathOps.h"
#include "engine/records/Animator.h"
#include "engine/records/CanvasGroup.h"
#include "engine/records/ParticleEffect.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/SceneNode.h"

namespace ZevoTools::Extentions {

// --- vectors and rotations -----------------------------------------------------------------

Quat OnlyYRot(SceneNode& transform, Quat quaternion) { return OnlyYRot(transform, quaternion.toEuler().y); }

// Reads all three world Euler angles, replaces y and writes them back; the result is read from the
// node after the write.
Quat OnlyYRot(SceneNode& transform, float angle) {
  Vec3 euler = transform.eulerAngles();
  euler.y = angle;
  transform.setEulerAngles(euler);
  return transform.rotation();
}

Quat OnlyYRot(Quat transform) { return Quat::fromEuler(0, transform.toEuler().y, 0); }

// Angles are added axis by axis, which is not the same as multiplying quaternions once more than
// one axis is turned.
Quat rotate(Quat transform, Vec3 rotation) { return Quat::fromEuler(transform.toEuler() + rotation); }
Quat rotateX(Quat transform, float rotation) { return rotate(transform, {rotation, 0, 0}); }
Quat rotateY(Quat transform, float rotation) { return rotate(transform, {0, rotation, 0}); }
Quat rotateZ(Quat transform, float rotation) { return rotate(transform, {0, 0, rotation}); }

void ZeroTransform(SceneNode& transform) {
  transform.setLocalRotation(Quat::identity());
  transform.setLocalPosition(Vec3::zero());
}

// --- distances -----------------------------------------------------------------------------

float DistanceSqr(const SceneNode& transform, Vec3 pos) { return (pos - transform.position()).sqrMagnitude(); }
float Distance(const SceneNode& transform, Vec3 pos) { return engine::distance(pos, transform.position()); }
float DistanceSqr(const SceneNode& a, const SceneNode& b) { return (a.position() - b.position()).sqrMagnitude(); }
float Distance(const SceneNode& a, const SceneNode& b) { return engine::distance(a.position(), b.position()); }

float Distance2D(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

float Diffrance(const float& value, float target) { return std::fabs(value - target); }

// --- colours -------------------------------------------------------------------------------

float Difrance(Rgba a, Rgba b) {
  // Nothing is square-rooted, so compare the result with squared thresholds: black against white
  // at equal alpha gives 3, and alpha 0 against 1 alone gives 0.25.
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + 0.25f * da * da;
}

// Differences of opposite sign cancel, so pure red against pure green gives 0.
float DifranceOpposite(Rgba a, Rgba b) { return (a.r - b.r) + (a.g - b.g) + (a.b - b.b); }

Vec3 RgbToHsv(Rgba c) {
  const float maxC = std::fmax(c.r, std::fmax(c.g, c.b));
  const float minC = std::fmin(c.r, std::fmin(c.g, c.b));
  const float delta = maxC - minC;
  float h = 0;
  // Greys have no spread between channels; they keep hue 0 and skip the division by zero.
  if (delta > 0) {
    if (maxC == c.r) h = (c.g - c.b) / delta;
    else if (maxC == c.g) h = 2.0f + (c.b - c.r) / delta;
    else h = 4.0f + (c.r - c.g) / delta;
    // The red branch can be negative, so the hue is wrapped: magenta (1, 0, 1) gives -1, then
    // -1/6, which wraps to about 0.833.
    h = engine::math::wrap(h / 6.0f, 1.0f);
  }
  // Black has maxC 0 and takes saturation 0 instead of dividing by it.
  const float s = maxC > 0 ? delta / maxC : 0.0f;
  return {h, s, maxC};
}

Rgba HsvToRgb(Vec3 hsv) {
  const float h = engine::math::wrap(hsv.x, 1.0f) * 6.0f;
  const float s = hsv.y, v = hsv.z;
  // The remainder keeps the sector in 0..5 even if h rounds up to 6. Hue 0.5 at full saturation
  // and value gives h = 3, f = 0, p = 0, q = 1, so case 3 returns cyan (0, 1, 1).
  const int sector = static_cast<int>(std::floor(h)) % 6;
  const float f = h - std::floor(h);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

// Red has hue 0, moves to 0.5 and becomes cyan. Greys come back unchanged because saturation 0
// makes the hue irrelevant.
Rgba Opposite(Rgba a) {
  Vec3 hsv = RgbToHsv(a);
  hsv.x = engine::math::wrap(hsv.x + 0.5f, 1.0f);
  return HsvToRgb(hsv);
}

Rgba8 Opposite(Rgba8 a) { return engine::toRgba8(Opposite(engine::toRgba(a))); }

std::vector<Rgba8> Reverse(const engine::Texture2D& texture2D) {
  std::vector<Rgba8> pixels = texture2D.getPixels32();
  for (Rgba8& p : pixels) p = Opposite(p);
  return pixels;
}

// --- random picks --------------------------------------------------------------------------

namespace detail {

std::uint32_t localClockSeed() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  // Fills the caller's own struct, so threads share no buffer; only the UTC offset in seconds is
  // used from it.
  localtime_r(&secs, &local);
  // Ticks of 100 ns counted from the first day of year 1, in local time.
  constexpr std::int64_t kTicksTo1970 = 621355968000000000LL;
  const std::int64_t ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100 +
                             static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL + kTicksTo1970;
  // The low 32 bits repeat about every 429 seconds. Two draws within the same 100 ns tick get the
  // same seed, hence the same index for equal counts.
  return static_cast<std::uint32_t>(ticks);
}

int indexFromSeed(std::uint32_t seed, int count) {
  // splitmix64: a seed close to another still gives an unrelated draw.
  std::uint64_t z = static_cast<std::uint64_t>(seed) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // Scales the upper 32 bits to the range without a modulo: 0x80000000 with count 10 gives 5. The
  // count must be positive for the result to be a valid index.
  return static_cast<int>(((z >> 32) * static_cast<std::uint64_t>(count)) >> 32);
}

void reportEmptyList() { engine::log::error("array count 0!"); }

}  // namespace detail

// --- strings -------------------------------------------------------------------------------

namespace {
template <class Char>
bool compareWords(std::basic_string_view<Char> word, std::basic_string_view<Char> comparedWord, std::uint8_t errorCount) {
  // This guard also keeps word[i] in range in the loop below.
  if (word.size() < comparedWord.size()) throw std::out_of_range("Compare: the word is shorter than the compared word");
  std::size_t matches = 0;
  for (std::size_t i = 0; i < comparedWord.size(); ++i)
    if (word[i] == comparedWord[i]) ++matches;
  // Signed arithmetic lets the threshold go below zero when errorCount exceeds the length. Extra
  // characters of word count as errors: "hello" against "hell" has 4 matches and passes with
  // errorCount 1, but not with 0.
  return static_cast<long long>(matches) >= static_cast<long long>(word.size()) - errorCount;
}
}  // namespace

namespace {
/// UTF-8 to 16-bit code units (characters past U+FFFF take two); an invalid or truncated
/// sequence gives one U+FFFD for its first byte.
std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  // No byte yields more than one unit on average, four bytes giving at most two, so the input
  // length is enough.
  out.reserve(s.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Smallest code point allowed for each sequence length; anything lower is an overlong form and
  // is rejected.
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = byte(i);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char c = byte(i + static_cast<std::size_t>(k));
      if ((c & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3F);
    }
    // Testing ok first matters: with extra at -1 the table must not be indexed. Surrogates and
    // values past U+10FFFF are refused too.
    if (ok && (cp < kMin[static_cast<std::size_t>(extra)] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      ok = false;
    if (!ok) {
      out.push_back(u'\uFFFD');
      // Skips only one byte, so a valid character right after a broken lead survives: E2 41 gives
      // U+FFFD, then A.
      i += 1;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}
}  // namespace

// Text is compared as the 16-bit code units it stands for, so an accented letter is one
// position, not the two or three bytes it takes in UTF-8.
bool Compare(std::string_view word, std::string_view comparedWord, std::uint8_t errorCount) {
  // The temporary strings live until the full expression ends, so the views stay valid during the
  // call; storing the views first would leave them dangling.
  return compareWords(std::u16string_view(toUtf16(word)), std::u16string_view(toUtf16(comparedWord)), errorCount);
}
bool Compare(std::u16string_view word, std::u16string_view comparedWord, std::uint8_t errorCount) {
  return compareWords(word, comparedWord, errorCount);
}
bool Equal(std::string_view word, std::string_view comparedWord) { return Compare(word, comparedWord, 1); }
bool Equal(std::u16string_view word, std::u16string_view comparedWord) { return Compare(word, comparedWord, 1); }

// --- engine objects ------------------------------------------------------------------------

void SetVisible(engine::CanvasGroup& group, bool value) {
  group.alpha = value ? 1.0f : 0.0f;
  group.interactable = value;
  group.blocksRaycasts = value;
}

void SetFloatLerp(engine::Animator& animator, int hashset, float value, float speed) {
  const float current = animator.getFloat(hashset);
  // Meant for repeated calls, each starting from the current value: a 0.02 s frame at speed 5
  // closes a tenth of the remaining gap.
  animator.setFloat(hashset, engine::math::lerp(current, value, engine::Time::deltaTime() * speed));
}

float Difrance(const engine::Animator& animator, int hashset, float value) {
  return std::fabs(animator.getFloat(hashset) - value);
}

void ChangeColor(engine::ParticleEffect& main, Rgba color) { main.setStartColor(color); }

// Masking the layer keeps the shift within 0..31, so layer 32 tests bit 0.
bool Contains(std::uint32_t mask, int layer) { return ((mask >> (layer & 31)) & 1u) != 0; }
// The cast selects the unsigned overload; without it this function would call itself.
bool Contains(int mask, int layer) { return Contains(static_cast<std::uint32_t>(mask), layer); }

}  // namespace ZevoTools::Extentions
