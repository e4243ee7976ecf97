/*
 * Checks the render settings a world carries: how they come into being, how a JSON block changes
 * them, and how fog turns distance into a share of the surface colour. A block reaches them either
 * through the "render" handler in the type registry, as a scene's settings do, or directly through
 * apply(). Both report failure as a Result, and a refused block leaves the earlier values alone.
 * reset() returns to the defaults, and FogSettings can be tested without a world.
 */
#include "platform/render/render_settings.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/render/render_types.hpp"

namespace glide::platform {
namespace {

TEST(RenderSettings, IsMadeOnFirstUseAndKeptPerWorld) {
  World world;
  // Looking a system up does not create it; RenderSettings::of does, and later calls return the
  // same object.
  EXPECT_EQ(world.system<RenderSettings>(), nullptr);
  RenderSettings& s = RenderSettings::of(world);
  EXPECT_EQ(&RenderSettings::of(world), &s);
  EXPECT_EQ(world.system<RenderSettings>(), &s);
  EXPECT_FALSE(s.fog.enabled);
}

TEST(RenderSettings, TheSceneBlockSetsEveryValue) {
  // Has to come before the lookup below, which expects a handler registered under "render".
  register_render_types();
  World world;
  const auto* handler = TypeRegistry::global().settings("render");
  ASSERT_NE(handler, nullptr);
  // nlohmann reads a braced list of pairs that start with a string as an object, and other lists
  // as arrays, so "fog" becomes a nested object and "ambient" an array of three numbers.
  const nlohmann::json block = {{"clear_color", {0.1, 0.2, 0.3, 1}},
                                {"ambient", {0.4, 0.5, 0.6}},
                                {"horizon_haze", 12},
                                {"fog",
                                 {{"enabled", true},
                                  {"mode", "exponential"},
                                  {"color", {1, 0.9, 0.8, 1}},
                                  {"start", 5},
                                  {"end", 50},
                                  {"density", 0.05}}}};
  ASSERT_TRUE((*handler)(world, block).ok());
  const RenderSettings& s = RenderSettings::of(world);
  EXPECT_EQ(s.clear_color, glm::vec4(0.1F, 0.2F, 0.3F, 1.0F));
  EXPECT_EQ(s.ambient, glm::vec3(0.4F, 0.5F, 0.6F));
  EXPECT_FLOAT_EQ(s.horizon_haze, 12.0F);
  EXPECT_TRUE(s.fog.enabled);
  EXPECT_EQ(s.fog.mode, FogMode::Exponential);
  EXPECT_EQ(s.fog.color, glm::vec4(1.0F, 0.9F, 0.8F, 1.0F));
  EXPECT_FLOAT_EQ(s.fog.start, 5.0F);
  EXPECT_FLOAT_EQ(s.fog.end, 50.0F);
  EXPECT_FLOAT_EQ(s.fog.density, 0.05F);
}

TEST(RenderSettings, ABadBlockSaysWhereAndChangesNothing) {
  struct Case {
    nlohmann::json block;
    const char* names;  // the message names this field
  };
  // Each row breaks one rule: a wrong count or type of values, an unknown word or key, or a number
  // outside its range. Nested keys are reported with their path, such as "fog.end".
  const Case cases[] = {
      {nlohmann::json::array(), "object"},
      {{{"clear_color", {1, 1, 1}}}, "clear_color"},
      {{{"clear_color", {1, 1, "x", 1}}}, "clear_color"},
      {{{"ambient", 0.5}}, "ambient"},
      {{{"fog", true}}, "fog"},
      {{{"fog", {{"mode", "cubic"}}}}, "fog.mode"},
      {{{"fog", {{"enabled", 1}}}}, "fog.enabled"},
      {{{"fog", {{"start", "near"}}}}, "fog.start"},
      {{{"fog", {{"colour", {1, 1, 1, 1}}}}}, "fog.colour"},
      {{{"sky", 1}}, "sky"},
      {{{"horizon_haze", -1}}, "horizon_haze"},
      {{{"horizon_haze", 120}}, "horizon_haze"},
      {{{"horizon_haze", "low"}}, "horizon_haze"},
      // A good key before a bad one is not applied either.
      {{{"ambient", {1, 1, 1}}, {"fog", {{"enabled", true}, {"end", "far"}}}}, "fog.end"},
  };
  for (const Case& c : cases) {
    // A new world for each case, so the defaults compared below cannot have been changed by an
    // earlier one.
    World world;
    RenderSettings& s = RenderSettings::of(world);
    const Result<void> applied = s.apply(c.block);
    ASSERT_FALSE(applied.ok()) << c.block.dump();
    const std::string why = applied.error().line();
    EXPECT_NE(why.find(c.names), std::string::npos) << c.block.dump() << " -> " << why;
    // Matters most for the last case, where a valid ambient comes with a bad fog.end: the block is
    // applied whole or not at all.
    EXPECT_EQ(s.ambient, RenderSettings().ambient) << c.block.dump();
    EXPECT_FALSE(s.fog.enabled) << c.block.dump();
  }
}

TEST(RenderSettings, KeysLeftOutKeepTheirValueAndResetRestoresDefaults) {
  World world;
  RenderSettings& s = RenderSettings::of(world);
  // What a level's game manager does at start-up.
  s.fog = {true, FogMode::Linear, {1, 1, 1, 1}, 15.0F, 60.0F};
  // The block names just fog.start, so the nested object is merged key by key: enabled stays true
  // and end stays 60.
  ASSERT_TRUE(s.apply({{"fog", {{"start", 20}}}}).ok());
  EXPECT_TRUE(s.fog.enabled);
  EXPECT_FLOAT_EQ(s.fog.start, 20.0F);
  EXPECT_FLOAT_EQ(s.fog.end, 60.0F);
  s.horizon_haze = 8.0F;
  s.reset();
  EXPECT_FLOAT_EQ(s.horizon_haze, 0.0F);
  EXPECT_FALSE(s.fog.enabled);
  // The start-up value was 15 too, so what reset undoes here is the 20 from the block.
  EXPECT_FLOAT_EQ(s.fog.start, 15.0F);
}

TEST(FogSettings, SurfaceShareByDistance) {
  struct Case {
    FogSettings fog;
    float distance;
    float share;
  };
  // Between start and end the share falls evenly: at 37.5 it is (60 - 37.5) / (60 - 15) = 0.5.
  // Nearer than 15 it stays 1, beyond 60 it stays 0.
  const FogSettings linear{true, FogMode::Linear, {1, 1, 1, 1}, 15.0F, 60.0F};
  // Same distances as the linear fog, but switched off, so even at 500 the surface keeps its full
  // share.
  const FogSettings off{false, FogMode::Linear, {1, 1, 1, 1}, 15.0F, 60.0F};
  // The share is exp(-density * distance): at 10 that is exp(-0.1 * 10) = 0.36787944. Start and
  // end play no part in this mode.
  const FogSettings expo{true, FogMode::Exponential, {1, 1, 1, 1}, 0.0F, 0.0F, 0.1F};
  // Start equals end, so the linear formula would divide by zero; the expected result is a hard
  // edge, 1 at 9.9 and 0 at 10.
  const FogSettings edge{true, FogMode::Linear, {1, 1, 1, 1}, 10.0F, 10.0F};
  const Case cases[] = {
      {linear, 0.0F, 1.0F},   {linear, 15.0F, 1.0F}, {linear, 37.5F, 0.5F}, {linear, 60.0F, 0.0F},
      {linear, 500.0F, 0.0F}, {off, 500.0F, 1.0F},   {expo, 0.0F, 1.0F},    {expo, 10.0F, 0.36787944F},
      {edge, 9.9F, 1.0F},     {edge, 10.0F, 0.0F},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.fog.surface_share(c.distance), c.share, 1e-6F) << c.distance;
  }
}

}  // namespace
}  // namespace glide::platform
