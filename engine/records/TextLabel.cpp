/*
 * Registers the label fields for reflection, maps a label's screen place onto its node's position,
 * and strips markup from rich text. Rich labels add no fields of their own and register only their
 * base. stripMarkup walks the text once and asks tagLength at each '<' how many characters to
 * skip.
 */
#include "engine/records/TextLabel.h"

#include <array>

namespace engine {

void TextLabel::describe(TypeBuilder<TextLabel>& t) {
  t.field("text", &TextLabel::text)
      .field("color", &TextLabel::color)
      .field("fontSize", &TextLabel::fontSize)
      .field("alignment", &TextLabel::alignment);
}

Vec2 TextLabel::screenPosition() const {
  const Vec3 p = node().position();
  return {p.x, p.y};
}

void TextLabel::setScreenPosition(Vec2 pixels) { node().setPosition(Vec3{pixels.x, pixels.y, 0}); }

void RichTextLabel::describe(TypeBuilder<RichTextLabel>& t) { t.base<TextLabel>(); }

namespace {
// The length of the markup tag starting at text[i] ('<'), or 0 when it is not one.
std::size_t tagLength(std::string_view text, std::size_t i) {
  const std::size_t close = text.find('>', i);
  if (close == std::string_view::npos) return 0;
  std::string_view inner = text.substr(i + 1, close - i - 1);
  if (!inner.empty() && inner.front() == '/') {
    inner.remove_prefix(1);
    // Closing tags are judged by name alone and are not paired with an opening one.
    static constexpr std::array<std::string_view, 4> kClosing = {"b", "i", "color", "size"};
    for (auto name : kClosing)
      if (inner == name) return close - i + 1;
    return 0;
  }
  if (inner == "b" || inner == "i") return close - i + 1;
  // The value must be non-empty but is not checked further: "size=12" passes, while "size=" does
  // not and stays in the text.
  for (std::string_view name : {std::string_view("color="), std::string_view("size=")})
    if (inner.size() > name.size() && inner.substr(0, name.size()) == name) return close - i + 1;
  return 0;
}
}  // namespace

std::string RichTextLabel::stripMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (std::size_t n = tagLength(text, i)) {
        i += n;
        continue;
      }
    }
    // Also reached by a '<' that opens no tag: only that one character is copied, so a real tag
    // starting right after it is still found.
    out += text[i++];
  }
  return out;
}

}  // namespace engine
