#pragma once
// UI text labels. UI nodes live in screen space: a label's node world position is its place on
// the screen in pixels, (0, 0) at the bottom-left corner (z is ignored), and the node's local
// scale scales the text. The label keeps the text, colour, font size and alignment; a renderer
// draws it, multiplying the colour's alpha by CanvasGroup::alphaAt(node).
//
// RichTextLabel reads markup in its text: <b>, <i>, <color=#rrggbb[aa]> or <color=name>,
// <size=n>, each closed by </tag>. plainText() is the text with the markup taken out.

#include <string>
#include <string_view>
#include "engine/core/EnumRange.h"

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
template <>
struct EnumRange<TextAlignment> : EnumValues<0, 8> {};

class TextLabel : public SceneComponent {
 public:
  std::string text;
  Rgba color = Rgba::white();
  float fontSize = 36;  ///< pixels
  TextAlignment alignment = TextAlignment::MiddleCenter;

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<TextLabel>& t);

  /// The node's world position as pixels (x, y).
  Vec2 screenPosition() const;
  /// Moves the node to (x, y, 0) in screen space.
  void setScreenPosition(Vec2 pixels);
  /// What is shown: the text itself (RichTextLabel takes the markup out).
  virtual std::string plainText() const { return text; }
};

class RichTextLabel : public TextLabel {
 public:
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<RichTextLabel>& t);

  /// The text without its markup tags.
  std::string plainText() const override { return stripMarkup(text); }
  /// Removes the tags b, i, color, size (opening with or without a value, and closing) from
  /// `text`; anything else between '<' and '>' is kept as it stands.
  static std::string stripMarkup(std::string_view text);
};

}  // namespace engine
