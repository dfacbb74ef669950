/*
 * Edits a label's text as UTF-32, where an index is a character position, and encodes the whole
 * string back to UTF-8 for each write to the label. The three routines suspend after each
 * character on the same wait object. The two random ones keep a list of positions still to handle
 * and draw from it until it is empty, so no position comes up twice. Each works from its own copy
 * of the text, so whatever other code writes to the label meanwhile is overwritten at the next
 * step.
 */
#include "ZevoTools/TextExtentions.h"

#include <vector>

#include "ZevoTools/RandomReal.h"

namespace ZevoTools {

const engine::WaitForSecondsRealtime TextExtentions::TextUpdateTime{0.01f};

namespace {

/// UTF-8 to code points; an invalid or truncated sequence gives U+FFFD for its first byte.
std::u32string decode(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = byte(i);
    // The lead byte tells how many bytes follow: 0xC3 >> 5 is 6, so one. A stray continuation byte
    // (0x80 to 0xBF) or 0xF8 and above matches no pattern and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();  // the whole sequence is there
    // For 0xC3 0xA9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char c = byte(i + static_cast<std::size_t>(k));
      if ((c & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Testing ok first keeps an extra of -1 from indexing kMin. The bytes 0xC0 0x80 would give 0,
    // below the two-byte minimum 0x80, and are rejected.
    if (ok && (cp < kMin[static_cast<std::size_t>(extra)] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
      ok = false;
    if (ok) {
      out.push_back(cp);
      i += static_cast<std::size_t>(extra) + 1;
    } else {
      out.push_back(0xFFFD);
      // Skipping one byte only keeps a good character after a broken lead: 0xE2 0x41 gives U+FFFD,
      // then "A".
      i += 1;
    }
  }
  return out;
}

std::string encode(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t cp : text) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

// The text is taken by value so that the routine's frame owns it across the waits.
engine::Routine TextExtentions::TextLoadingAnim(engine::TextLabel& text, std::string willBeText) {
  // A reference that knows when the label is gone: touching a destroyed label throws and ends
  // the routine instead of reading freed memory.
  const engine::Ref<engine::TextLabel> label(text);
  label->text.clear();
  const std::u32string chars = decode(willBeText);
  std::u32string shown;
  for (const char32_t c : chars) {
    shown.push_back(c);
    label->text = encode(shown);
    co_await TextUpdateTime;
  }
}

engine::Routine TextExtentions::TextFadeAnim(engine::TextLabel& text, std::string willBeText) {
  const engine::Ref<engine::TextLabel> label(text);
  const std::u32string chars = decode(willBeText);
  std::vector<TextData> missing;
  missing.reserve(chars.size());
  // One space per character, not per byte, keeps each revealed character at its final index.
  std::u32string builder(chars.size(), Space);
  label->text = encode(builder);
  for (std::size_t i = 0; i < chars.size(); ++i) missing.push_back({chars[i], static_cast<std::int32_t>(i)});
  while (!missing.empty()) {
    const int k = RandomReal::Range(0, static_cast<int>(missing.size()));
    // A copy, because the erase below removes the element. With "abc", drawing 1 shows " b " and
    // leaves a and c; drawing 1 again picks c.
    const TextData entry = missing.at(static_cast<std::size_t>(k));
    builder[static_cast<std::size_t>(entry.id)] = entry._char;
    label->text = encode(builder);
    missing.erase(missing.begin() + k);
    co_await TextUpdateTime;
  }
}

engine::Routine TextExtentions::TextDisolveAnim(engine::TextLabel& text) {
  const engine::Ref<engine::TextLabel> label(text);
  std::u32string builder = decode(label->text);
  std::vector<TextData> remaining;
  remaining.reserve(builder.size());
  for (std::size_t i = 0; i < builder.size(); ++i) remaining.push_back({builder[i], static_cast<std::int32_t>(i)});
  while (!remaining.empty()) {
    const int k = RandomReal::Range(0, static_cast<int>(remaining.size()));
    builder[static_cast<std::size_t>(remaining.at(static_cast<std::size_t>(k)).id)] = Space;
    label->text = encode(builder);
    remaining.erase(remaining.begin() + k);
    co_await TextUpdateTime;
  }
  // By now the text is all spaces, still as long as before. An empty label skips the loop and
  // comes straight here.
  label->text.clear();
  co_await engine::NextFrame{};
}

}  // namespace ZevoTools
