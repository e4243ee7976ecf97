#pragma once
// Base of the components that draw something in the 3D scene, so that game code can find "the
// renderer" of an object whatever it draws, and change its colour.

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

namespace glide::platform {

/// Something drawn in the scene with a material. The enabled switch shows and hides it.
class Renderer : public Component {
 public:
  /// Looking up a Renderer finds whatever draws the object.
  using LookupBase = Renderer;
  /// The material this renderer shares with every renderer of the same authored colour; a write
  /// to it shows on all of them (until this renderer has its own instance).
  Material& shared_material();
  /// This renderer's own material, copied from the shared one on first use, so that a write
  /// changes this renderer alone.
  Material& material();
  /// Sets the colour of this renderer's own material.
  void set_color(const glm::vec4& color) { material().set_color(color); }
  /// The colour drawn now.
  [[nodiscard]] glm::vec4 color() const;
  /// The colour set in the scene (the key of the shared material).
  [[nodiscard]] const glm::vec4& authored_color() const { return authored_color_; }
  /// True once material() made an instance of this renderer's own.
  [[nodiscard]] bool has_own_material() const { return owns_material_; }
  /// Shown: enabled and on an active object.
  [[nodiscard]] bool visible() const { return active_and_enabled(); }

 protected:
  Renderer() = default;
  /// Scene files set the authored colour through the derived type's field table.
  glm::vec4 authored_color_{1.0F};

 private:
  std::shared_ptr<Material>& resolve() const;

  mutable std::shared_ptr<Material> material_;
  bool owns_material_ = false;
};

}  // namespace glide::platform
