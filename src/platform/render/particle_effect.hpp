#pragma once
// Celebration confetti: coloured flakes thrown up from the object while it is active, tumbling
// and fluttering down. Simulated here on scaled game time (so it freezes while the game is
// paused); the renderer draws the flakes.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "platform/core/reflection.hpp"

namespace glide::platform {

/// One flake, in world space.
struct Particle {
  glm::vec3 position{0.0F};
  glm::vec3 velocity{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 spin_axis{0.0F, 1.0F, 0.0F};
  glm::vec4 color{1.0F};
  float spin = 0.0F;  ///< radians per second about spin_axis
  float size = 0.1F;  ///< half the edge of the square flake
  float age = 0.0F;
  float lifetime = 1.0F;
  float phase = 0.0F;  ///< flutter phase, so flakes do not sway in step

  /// Half edge as drawn: flakes shrink away over the last fifth of their life instead of popping.
  [[nodiscard]] float drawn_size() const {
    const float left = (lifetime - age) / (0.2F * lifetime);
    return left >= 1.0F ? size : size * (left > 0.0F ? left : 0.0F);
  }
};

/// Confetti bursts. Scene fields: "burst" (flakes thrown at once when the object becomes
/// active), "rate" (flakes per second after that), "duration" (seconds of emission after the
/// burst, 0 for as long as the object is active), "colors" (list of RGB), "spread" (half-angle of
/// the throwing cone around the object's up axis, degrees), "speed", "lifetime" (seconds),
/// "size" (edge of a flake), "gravity", "max_particles".
class ParticleEffect final : public Component {
 public:
  static constexpr const char* kTypeName = "ParticleEffect";
  static void describe(TypeBuilder<ParticleEffect>& t);

  /// Becoming active (again) starts the effect over with a fresh burst.
  void on_enable() override;
  /// Switched off: the flakes vanish with the effect.
  void on_disable() override;
  /// Emits and moves the flakes by this frame's scaled time.
  void update() override;

  /// Starts over: clears the flakes and throws a new burst.
  void restart();
  /// Advances the simulation by `dt` seconds (what update() does with the frame time).
  void simulate(float dt);
  /// The live flakes.
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

  int burst = 80;
  float rate = 30.0F;
  float duration = 0.0F;
  std::vector<glm::vec3> colors{{1.0F, 0.32F, 0.42F}, {1.0F, 0.8F, 0.2F},  {0.3F, 0.8F, 1.0F},
                                {0.45F, 0.9F, 0.45F}, {0.75F, 0.5F, 1.0F}, {1.0F, 0.55F, 0.2F}};
  float spread = 30.0F;
  float speed = 9.0F;
  float lifetime = 3.0F;
  float size = 0.22F;
  float gravity = 9.0F;
  int max_particles = 600;

 private:
  void emit(int count);
  float uniform(float lo, float hi);

  std::vector<Particle> particles_;
  std::minstd_rand rng_{12345U};  // the effect's own, so that confetti does not shift the game's random stream
  float emit_carry_ = 0.0F;
  float elapsed_ = 0.0F;
};

}  // namespace glide::platform
