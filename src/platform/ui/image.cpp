/*
 * Exposes the image's fields to reflection and turns its raw fill settings into values fit to
 * draw.
 */
#include "platform/ui/image.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection_impl.hpp"

namespace glide::platform {

void Image::describe(TypeBuilder<Image>& t) {
  t.field("color", &Image::color, {0, 1});
  t.field("fill_amount", &Image::fill_amount_, {0, 1});
  t.field("fill", &Image::fill);
  t.field("raycast_target", &Image::raycast_target);
  t.field("corner_radius", &Image::corner_radius, {0, 1e4});
}

// NaN is replaced first because std::clamp would pass it through; 1.5 is stored as 1.
void Image::set_fill_amount(float amount) {
  fill_amount_ = std::isnan(amount) ? 0.0F : std::clamp(amount, 0.0F, 1.0F);
}

// Repeats the setter's checks because reflection binds the member directly, bypassing them.
float Image::fill_amount() const {
  return std::isnan(fill_amount_) ? 0.0F : std::clamp(fill_amount_, 0.0F, 1.0F);
}

bool Image::fill_valid() const {
  return fill == "none" || fill == "horizontal";
}

ImageFill Image::fill_mode() const {
  return fill == "horizontal" ? ImageFill::Horizontal : ImageFill::None;
}

}  // namespace glide::platform
