#pragma once
// A flat-coloured UI rectangle, optionally filled only part of the way (progress bars).

#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/reflection.hpp"

namespace glide::platform {

/// How much of its rectangle an image covers.
enum class ImageFill {
  None,        ///< the whole rectangle, whatever the fill amount
  Horizontal,  ///< from the left edge, `fill_amount` of the width
};

/// A rectangle of one colour drawn over its object's rectangle. With a horizontal fill only the
/// left `fill_amount` of it shows: nothing at 0, all of it at 1. Switching the component off
/// hides this image only; the object's children still draw.
class Image final : public Component {
 public:
  static constexpr const char* kTypeName = "Image";
  static void describe(TypeBuilder<Image>& t);

  glm::vec4 color{1.0F};
  std::string fill = "none";   ///< "none" or "horizontal"
  bool raycast_target = true;  ///< takes pointer presses, so buttons behind it get none
  float corner_radius = 0.0F;  ///< rounded corners, in reference pixels (0: square)

  /// Sets the fill amount, clamped to [0, 1].
  void set_fill_amount(float amount);
  /// The fill amount in [0, 1] (a scene file's value is clamped when read).
  [[nodiscard]] float fill_amount() const;
  /// The parsed `fill`; an unknown name reads as None (the UI system warns once).
  [[nodiscard]] ImageFill fill_mode() const;
  [[nodiscard]] bool fill_valid() const;

 private:
  float fill_amount_ = 1.0F;
};

}  // namespace glide::platform
