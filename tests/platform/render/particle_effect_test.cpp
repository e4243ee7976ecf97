/*
 * Drives a particle effect through simulated frames and counts the flakes it holds, then checks
 * how one particle's drawn size shrinks with age. The fixture owns a world with one inactive
 * object carrying the effect; the tests adjust the effect's fields, activate the object and step
 * time with frame(). Activation emits the burst at once, so fields that shape it have to be set
 * before set_active(true).
 */
#include "platform/render/particle_effect.hpp"

#include <gtest/gtest.h>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {
namespace {

// A confetti effect that starts switched off, as a level's celebration effects do.
class ParticleEffectTest : public ::testing::Test {
 protected:
  ParticleEffectTest() {
    object = &world.create_object("PE1");
    // Switched off before the effect is added, so the fields below are in place before any
    // activation can emit a burst.
    object->set_active(false);
    fx = &object->add_component<ParticleEffect>();
    fx->burst = 50;
    fx->rate = 10.0F;
    fx->lifetime = 2.0F;
  }
  // One frame as the loop runs it.
  void frame(double dt) {
    world.time().begin_frame(dt);
    world.run_starts();
    world.run_updates();
  }

  World world;
  GameObject* object = nullptr;
  ParticleEffect* fx = nullptr;
};

TEST_F(ParticleEffectTest, NothingUntilActivatedThenABurst) {
  frame(0.1);
  EXPECT_TRUE(fx->particles().empty());
  object->set_active(true);
  EXPECT_EQ(fx->particles().size(), 50U);
  frame(0.25);
  frame(0.25);
  // Each frame is worth 10 * 0.25 = 2.5 flakes, so the fraction has to carry over: 50 + 5 = 55,
  // while dropping it each time would give 54.
  EXPECT_EQ(fx->particles().size(), 55U) << "10 a second after the burst";
}

TEST_F(ParticleEffectTest, FlakesRiseThenFallAndDieAfterTheirLifetime) {
  object->transform().set_local_position({0, 1, 0});
  fx->rate = 0.0F;
  object->set_active(true);
  frame(0.2);
  float top = 0.0F;
  for (const Particle& p : fx->particles()) {
    top = std::max(top, p.position.y);
  }
  EXPECT_GT(top, 1.5F) << "thrown upward";
  // Thirty frames of 0.1 make 3 seconds, past the 2 second lifetime; with the rate at 0 no new
  // flakes replace the dead ones.
  for (int i = 0; i < 30; ++i) {
    frame(0.1);
  }
  EXPECT_TRUE(fx->particles().empty());
}

TEST_F(ParticleEffectTest, ReactivationStartsOverAndDeactivationClears) {
  object->set_active(true);
  for (int i = 0; i < 5; ++i) {
    frame(0.1);
  }
  object->set_active(false);
  EXPECT_TRUE(fx->particles().empty());
  object->set_active(true);
  EXPECT_EQ(fx->particles().size(), 50U);
  for (const Particle& p : fx->particles()) {
    EXPECT_FLOAT_EQ(p.age, 0.0F);
  }
}

TEST_F(ParticleEffectTest, PausedGameTimeFreezesTheFlakes) {
  object->set_active(true);
  frame(0.1);
  // A copy, because the comparison needs the positions from before the paused frame.
  const std::vector<Particle> before = fx->particles();
  world.set_time_scale(0.0F);
  frame(0.5);
  ASSERT_EQ(fx->particles().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(fx->particles()[i].position, before[i].position);
  }
}

TEST_F(ParticleEffectTest, EmissionStopsAfterTheDurationAndNeverPassesTheCap) {
  fx->duration = 0.3F;
  fx->rate = 100.0F;
  fx->max_particles = 70;
  // Long enough that no flake dies during the test, so the counts show emission alone.
  fx->lifetime = 100.0F;
  object->set_active(true);
  frame(0.1);
  EXPECT_EQ(fx->particles().size(), 60U);
  frame(0.1);
  EXPECT_EQ(fx->particles().size(), 70U) << "capped";
  // With room for 1000, the cap cannot be what holds the count still later; the third frame of 0.1
  // brings the elapsed time to the 0.3 duration.
  fx->max_particles = 1000;
  frame(0.1);
  const std::size_t at_end = fx->particles().size();
  frame(0.1);
  frame(0.1);
  EXPECT_EQ(fx->particles().size(), at_end) << "no emission after the duration";
}

TEST(Particle, ShrinksAwayAtTheEndOfItsLife) {
  Particle p;
  p.size = 1.0F;
  p.lifetime = 10.0F;
  const float ages[] = {0.0F, 8.0F, 9.0F, 10.0F, 11.0F};
  // Full size still at 8 of 10, half at 9, nothing at 10; past the lifetime the size stays 0 and
  // does not go negative.
  const float sizes[] = {1.0F, 1.0F, 0.5F, 0.0F, 0.0F};
  for (int i = 0; i < 5; ++i) {
    p.age = ages[i];
    EXPECT_NEAR(p.drawn_size(), sizes[i], 1e-5F) << ages[i];
  }
}

}  // namespace
}  // namespace glide::platform
