#pragma once
// A UI text label.

#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace glide::platform {

/// Where the lines of a label sit across its rectangle.
enum class TextAlign { Left, Center, Right };

/// A label drawn in the UI font inside its object's rectangle, centred vertically. Lines break
/// only at '\n'. Switching the component off hides the label only; its children still draw.
class Text final : public Component {
 public:
  static constexpr const char* kTypeName = "Text";
  static void describe(TypeBuilder<Text>& t);

  float font_size = 60.0F;  ///< ascent-to-descent height of the font, in reference pixels
  glm::vec4 color{1.0F};
  std::string alignment = "center";  ///< "left", "center" or "right"
  bool raycast_target = false;       ///< labels let presses through to what lies behind

  /// The label's text (UTF-8).
  [[nodiscard]] const std::string& text() const { return text_; }
  void set_text(std::string_view text) { text_ = std::string(text); }
  /// The parsed `alignment`; an unknown name reads as Center (the UI system warns once).
  [[nodiscard]] TextAlign align() const;
  [[nodiscard]] bool alignment_valid() const;

 private:
  std::string text_;
};

}  // namespace glide::platform
