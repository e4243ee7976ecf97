/*
 * Throws flakes into a cone around the object's up axis and moves them in world space until their
 * lifetime ends. Enabling goes through restart, which empties the list and emits the burst; each
 * update then calls simulate, which emits what the rate has earned, moves the flakes and drops the
 * expired ones. Flakes do not follow the object once thrown, because its pose is read only in
 * emit.
 */
#include "platform/render/particle_effect.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/reflection_impl.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

namespace {

// Air resistance of a paper flake: it soon stops rising and drifts down slowly.
constexpr float kDrag = 1.6F;
constexpr float kFlutter = 1.2F;      // sideways sway, units per second
constexpr float kFlutterRate = 5.0F;  // radians per second

}  // namespace

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
  // Counts and rates are bounded so that an effect stays a handful of flakes per frame.
  t.field("burst", &ParticleEffect::burst, {0, 10000});
  t.field("rate", &ParticleEffect::rate, {0, 10000});         // flakes per second
  t.field("duration", &ParticleEffect::duration, {0, 3600});  // seconds, 0: for ever
  t.field("colors", &ParticleEffect::colors, {0, 1}, 256);
  t.field("spread", &ParticleEffect::spread, {0, 180});  // degrees off the cone's axis
  t.field("speed", &ParticleEffect::speed, {-1000, 1000});
  t.field("lifetime", &ParticleEffect::lifetime, {0, 600});
  t.field("size", &ParticleEffect::size, {0, 100});
  t.field("gravity", &ParticleEffect::gravity, {-1000, 1000});
  t.field("max_particles", &ParticleEffect::max_particles, {0, 10000});
}

void ParticleEffect::on_enable() {
  restart();
}

// elapsed_ can stay as it is, since on_enable restarts the effect and zeroes it. The random stream
// is not reseeded, so successive bursts differ.
void ParticleEffect::on_disable() {
  particles_.clear();
  emit_carry_ = 0.0F;
}

void ParticleEffect::update() {
  simulate(world().time().delta_time());
}

void ParticleEffect::restart() {
  particles_.clear();
  emit_carry_ = 0.0F;
  elapsed_ = 0.0F;
  emit(burst);
}

float ParticleEffect::uniform(float lo, float hi) {
  std::uniform_real_distribution<float> d(lo, hi);
  return d(rng_);
}

void ParticleEffect::emit(int count) {
  const Transform& t = transform();
  const glm::vec3 origin = t.world_position();
  const glm::quat frame = t.world_rotation();
  const float cone = glm::radians(std::clamp(spread, 0.0F, 180.0F));
  const float cos_cone = std::cos(cone);
  // Flakes beyond max_particles are dropped, not saved for a later frame.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
    // A direction spread evenly over the cap of the cone around local +Y.
    const float cos_theta = uniform(cos_cone, 1.0F);
    // Rounding could push the difference just below zero, and its root would be NaN.
    const float sin_theta = std::sqrt(std::max(0.0F, 1.0F - cos_theta * cos_theta));
    const float phi = uniform(0.0F, glm::two_pi<float>());
    const glm::vec3 local(sin_theta * std::cos(phi), cos_theta, sin_theta * std::sin(phi));
    Particle p;
    p.position = origin + frame * glm::vec3(uniform(-0.2F, 0.2F), 0.0F, uniform(-0.2F, 0.2F));
    p.velocity = frame * local * speed * uniform(0.6F, 1.0F);
    // The small z offset keeps three zero draws from handing normalize a zero vector.
    p.spin_axis = glm::normalize(glm::vec3(uniform(-1.0F, 1.0F), uniform(-1.0F, 1.0F), uniform(-1.0F, 1.0F)) +
                                 glm::vec3(0.0F, 0.0F, 1e-3F));
    p.rotation = glm::angleAxis(uniform(0.0F, glm::two_pi<float>()), p.spin_axis);
    p.spin = uniform(4.0F, 12.0F);
    // The modulo covers a draw that rounds up to 1: with 6 colours, 0.5 picks index 3 and 1.0
    // wraps from 6 to 0.
    const glm::vec3 c =
        colors.empty()
            ? glm::vec3(1.0F)
            : colors[static_cast<std::size_t>(uniform(0.0F, 1.0F) * static_cast<float>(colors.size())) % colors.size()];
    p.color = glm::vec4(c, 1.0F);
    p.size = size * 0.5F * uniform(0.7F, 1.15F);
    // The floor keeps the lifetime above zero, which drawn_size divides by.
    p.lifetime = std::max(lifetime, 0.01F) * uniform(0.75F, 1.0F);
    p.phase = uniform(0.0F, glm::two_pi<float>());
    particles_.push_back(p);
  }
}

void ParticleEffect::simulate(float dt) {
  if (dt <= 0.0F) {
    return;
  }
  elapsed_ += dt;
  if (duration <= 0.0F || elapsed_ <= duration) {
    // The fraction of a flake is carried to the next step: at 30 per second and 1/60 s steps, each
    // step adds 0.5 and every second one emits a flake.
    emit_carry_ += std::max(rate, 0.0F) * dt;
    const int n = static_cast<int>(emit_carry_);
    emit_carry_ -= static_cast<float>(n);
    emit(n);
  }
  // Exponential decay gives the same drag however time is sliced: two half steps multiply to the
  // factor of one whole step.
  const float damping = std::exp(-kDrag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= damping;
    // Sway moves the position only; kept out of the velocity, it neither builds up nor gets
    // damped.
    const float sway = std::sin(p.phase + p.age * kFlutterRate) * kFlutter;
    p.position += (p.velocity + glm::vec3(sway, 0.0F, sway * 0.5F)) * dt;
    p.rotation = glm::normalize(glm::angleAxis(p.spin * dt, p.spin_axis) * p.rotation);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace glide::platform
