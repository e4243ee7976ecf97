#pragma once
// Surface look of what a renderer draws. Renderers with the same authored colour share one
// material until one of them asks for its own.

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <memory>

#include "platform/core/world.hpp"

namespace glide::platform {

/// A surface: its colour (alpha below 1 draws blended, after the opaque surfaces).
class Material {
 public:
  Material() = default;
  /// A material of one colour.
  explicit Material(const glm::vec4& color) : color_(color) {}

  [[nodiscard]] const glm::vec4& color() const { return color_; }
  void set_color(const glm::vec4& color) { color_ = color; }

 private:
  glm::vec4 color_{1.0F};
};

/// The shared materials of a world, one per authored colour.
class MaterialCache final : public System {
 public:
  /// The cache of a world, added on first use.
  static MaterialCache& of(World& world);
  /// The material every renderer authored with `color` shares.
  std::shared_ptr<Material> shared(const glm::vec4& color);
  [[nodiscard]] std::size_t size() const { return materials_.size(); }

 private:
  std::map<std::array<float, 4>, std::shared_ptr<Material>> materials_;
};

}  // namespace glide::platform
