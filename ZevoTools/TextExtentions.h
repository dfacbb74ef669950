#pragma once
// Three small animations of a UI text label, each a routine for the caller to start on a host:
//
//   TextLoadingAnim   types a text in, character by character
//   TextFadeAnim      reveals a text in random order, starting from blanks
//   TextDisolveAnim   blanks the label's text out in random order, then empties it
//
// All step one character per 0.01 s of real time, and all share one wait object. A character is
// a Unicode code point of the UTF-8 text (an invalid byte counts as one U+FFFD), so a multi-byte
// character never shows half-written; texts have no length limit.

#include <cstdint>
#include <string>

#include "engine/loop/Routine.h"
#include "engine/records/TextLabel.h"

namespace ZevoTools {

class TextExtentions {
 public:
  TextExtentions() = delete;

  /// One character of a text and its index in that text.
  struct TextData {
    char32_t _char;
    std::int32_t id;
  };

  /// Empties the label, then appends the characters of `willBeText` one per pause.
  static engine::Routine TextLoadingAnim(engine::TextLabel& text, std::string willBeText);
  /// Shows as many spaces as `willBeText` has characters, then puts one random missing
  /// character in its place per pause.
  static engine::Routine TextFadeAnim(engine::TextLabel& text, std::string willBeText);
  /// Turns one random character of the label's text into a space per pause; when all have
  /// turned, empties the label and ends one frame later.
  static engine::Routine TextDisolveAnim(engine::TextLabel& text);

 private:
  static constexpr char32_t Space = U' ';
  static const engine::WaitForSecondsRealtime TextUpdateTime;
};

}  // namespace ZevoTools
