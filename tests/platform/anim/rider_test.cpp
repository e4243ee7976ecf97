// The rider prefab with its controller asset, as the level scenes use them: the stretch pose
// spreads the legs with the skates on the ground, the dance survives the stretch being played
// every frame, and the jump, landing, boost and tuck layers do what the game asks of them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/anim_types.hpp"
#include "platform/anim/animation_controller.hpp"
#include "platform/anim/animation_library.hpp"
#include "platform/anim/animation_system.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/loop/frame_loop.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_types.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform {
namespace {

// Frame counts in the tests read as time with this step: 30 frames are half a second and 240 are
// four seconds.
constexpr double kFrame = 1.0 / 60.0;
/// How far a wheel may sink into or float above the ground.
constexpr float kGroundTolerance = 0.004F;

// An environment variable that is set but empty counts as unset, so the assets then come from the
// source tree.
std::filesystem::path assets() {
  if (const char* env = std::getenv("GLIDE_ASSETS"); env != nullptr && *env != '\0') {
    return env;
  }
  return std::filesystem::path(GLIDE_SOURCE_DIR) / "assets";
}

/// Plays the stretch pose on layer 0 every frame, as the rider component does.
class StretchDriver final : public Component {
 public:
  static constexpr const char* kTypeName = "StretchDriver";
  // Runs inside each frame, before the pose is evaluated, so a value put in stretch beforehand
  // shows after a single frame(). The pointer is null from the moment the component is added until
  // the fixture assigns it, hence the check.
  void update() override {
    if (anim != nullptr) {
      anim->play("STRECH", 0, stretch);
    }
    if (also) {
      also();
    }
  }
  AnimationController* anim = nullptr;
  float stretch = 0.0F;
  std::function<void()> also;
};

// Builds a world holding one rider and steps it by hand. The constructor registers the component
// types and sets the asset root before it loads the prefab, then adds the driver that keeps the
// stretch playing. The members below also depend on their order: loop is built from w, so w must
// stay declared first. The loop's callback keeps this, which is why the fixture can be neither
// copied nor moved.
struct RiderFixture : ::testing::Test {
  RiderFixture() {
    w.log().set_quiet(true);
    register_render_types();
    register_anim_types();
    AnimationLibrary::of(w).set_asset_root(assets());
    const SceneLoader loader(assets());
    // The braces spell {"objects": [{"prefab": "rider", "name": "Rider"}]}; the extra level around
    // the two pairs is what makes a list of one object.
    const nlohmann::json doc = {{"objects", {{{"prefab", "rider"}, {"name", "Rider"}}}}};
    if (const Result<void> loaded = loader.load_document(w, doc, "rider_test"); !loaded.ok()) {
      ADD_FAILURE() << loaded.error().line();
      return;
    }
    rider = w.find("Rider");
    anim = rider->get_component<AnimationController>();
    driver = &rider->add_component<StretchDriver>();
    driver->anim = anim;
  }
  ~RiderFixture() override = default;
  RiderFixture(const RiderFixture&) = delete;
  RiderFixture& operator=(const RiderFixture&) = delete;
  RiderFixture(RiderFixture&&) = delete;
  RiderFixture& operator=(RiderFixture&&) = delete;

  // Advances the world one step; a phase that reports an error fails the test that asked for the
  // frame.
  void frame() { EXPECT_TRUE(loop.run_frame(kFrame).ok()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frame();
    }
  }

  /// Lowest point of a skate's wheels in the rider's space (its ground is y = 0).
  [[nodiscard]] float lowest_wheel(char side) const {
    // Starts above any real height so that the first wheel replaces it. Wheels are found by name,
    // side letter then number, from "Wheel L1" to "Wheel L4".
    float low = 1e9F;
    for (int i = 1; i <= 4; ++i) {
      const GameObject* wheel = w.find(std::string("Wheel ") + side + std::to_string(i));
      const auto* mesh = wheel->get_component<MeshRenderer>();
      const Transform& t = wheel->transform();
      // Half of the scaled diameter: the mesh scale and the object's world scale both enlarge the
      // cylinder.
      const float radius = 0.5F * mesh->mesh_scale.x * t.world_scale().x;
      const glm::vec3 axis = t.up();  // a cylinder's axis is its local Y
      // A disc of radius r reaches r * sqrt(1 - axis.y^2) below its centre. With a level axle that
      // is the whole radius, with an upright one nothing; axis.y = 0.6 and r = 0.05 give 0.04. The
      // max keeps rounding from putting a tiny negative number under the root, which would give
      // NaN.
      low = std::min(low, t.world_position().y - radius * std::sqrt(std::max(0.0F, 1.0F - axis.y * axis.y)));
    }
    return low;
  }
  // Signed distance along world X, right minus left, so crossed legs would read as negative and
  // not as a wide stance.
  [[nodiscard]] float skate_spacing() const {
    return w.find("Skate R")->transform().world_position().x - w.find("Skate L")->transform().world_position().x;
  }
  /// World position of an object, or of the middle of its mesh when it carries one.
  [[nodiscard]] glm::vec3 pos(const char* name) const {
    const GameObject* o = w.find(name);
    const auto* mesh = o->get_component<MeshRenderer>();
    const glm::vec3 local = mesh != nullptr ? mesh->mesh_offset : glm::vec3(0.0F);
    // The 1 in the fourth place makes the matrix apply its translation as well as rotation and
    // scale. Without a mesh the local point is zero and the result is the object's own origin.
    return glm::vec3(o->transform().world_matrix() * glm::vec4(local, 1.0F));
  }

  World w;
  /// The engine's own frame order, with the animation evaluated where the engine does it.
  FrameLoop loop = [this] {
    FrameLoop l(w);
    // The tests set a stretch or a weight, run one frame and read the pose at once, so the
    // evaluation has to happen within that same frame.
    l.on(FramePhase::Animate, [this](double) { AnimationSystem::of(w).evaluate(w); });
    return l;
  }();
  GameObject* rider = nullptr;
  AnimationController* anim = nullptr;
  StretchDriver* driver = nullptr;
};

TEST_F(RiderFixture, PrefabAndControllerBindAndStandOnTheGround) {
  ASSERT_NE(anim, nullptr);
  const Result<void> bound = bind_animators(w);
  // The message after << is built only when the check fails, so error() is not asked for on a
  // successful result.
  EXPECT_TRUE(bound.ok()) << bound.error().line();
  // The tests below address these layers by index: 0 stretch, 1 boost, 2 tuck, 3 jump and landing,
  // 4 dance.
  EXPECT_EQ(anim->layer_count(), 5);
  // No frame has run yet, so this measures the rider as it was loaded and bound, before the
  // stretch is played.
  EXPECT_NEAR(lowest_wheel('L'), 0.0F, kGroundTolerance);
  EXPECT_NEAR(lowest_wheel('R'), 0.0F, kGroundTolerance);
  for (const char* name : {"Hips", "Spine", "Chest", "Head", "Upper Arm L", "Lower Arm R", "Thigh L", "Shin R",
                           "Foot L", "Skate L", "Skate R"}) {
    EXPECT_NE(w.find(name), nullptr) << name;
  }
  // Bones carry no meshes of their own, so a ragdoll or the animator can turn them freely.
  EXPECT_EQ(w.find("Thigh L")->get_component<MeshRenderer>(), nullptr);
  EXPECT_NE(w.find("Skate L")->get_component<MeshRenderer>(), nullptr) << "a collider can take the skate's shape";
}

TEST_F(RiderFixture, StretchSpreadsTheLegsWithBothSkatesOnTheGround) {
  struct Sample {
    float stretch;
    float spacing;
  };
  std::vector<Sample> samples;
  // Sweeps from -0.20 to 1.20 in steps of 0.01, past both ends of the pose, with one frame for
  // each value.
  for (int i = -20; i <= 120; ++i) {
    driver->stretch = static_cast<float>(i) / 100.0F;
    frame();
    const float t = driver->stretch;
    EXPECT_NEAR(lowest_wheel('L'), 0.0F, kGroundTolerance) << "stretch " << t;
    EXPECT_NEAR(lowest_wheel('R'), 0.0F, kGroundTolerance) << "stretch " << t;
    // An up vector with y above 0.999 leans less than about 2.6 degrees.
    EXPECT_GT(w.find("Skate L")->transform().up().y, 0.999F) << "skates stay level, stretch " << t;
    samples.push_back({t, skate_spacing()});
  }
  float narrowest = 1e9F;
  float widest = -1e9F;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // The spacing may stay flat but must not shrink as the stretch grows; the 1e-5 absorbs
    // rounding where neighbouring samples are equal.
    EXPECT_GE(samples[i].spacing, samples[i - 1].spacing - 1e-5F) << "stretch " << samples[i].stretch;
    narrowest = std::min(narrowest, samples[i].spacing);
    widest = std::max(widest, samples[i].spacing);
  }
  // Sets the stretch and runs a frame before measuring, so each call also leaves the rider in that
  // pose.
  auto spacing_at = [&](float t) {
    driver->stretch = t;
    frame();
    return skate_spacing();
  };
  EXPECT_NEAR(spacing_at(0.0F), narrowest, 1e-5F);
  EXPECT_NEAR(spacing_at(1.0F), widest, 1e-5F);
  EXPECT_NEAR(spacing_at(-5.0F), narrowest, 1e-5F) << "the drag's values below 0 hold legs together";
  EXPECT_NEAR(spacing_at(1.95F), widest, 1e-5F) << "and above 1 the full split";
  EXPECT_LT(narrowest, 0.3F);
  EXPECT_GT(widest - narrowest, 1.0F) << "the split must read on a phone screen";
  // Reads the pose left by the last spacing_at call, the full split at 1.95, so it has to stay
  // after that line.
  EXPECT_LT(pos("Hips").y, 0.65F) << "the hips come down into the split";
}

TEST_F(RiderFixture, OverlaysLeaveTheSkatesOnTheGround) {
  // Boost arms, the tuck at its heaviest and the stretch all at once.
  driver->stretch = 0.6F;
  anim->set_bool("FASTER", true);
  anim->set_layer_weight(2, 0.8F);
  // Two thirds of a second, to let the boost blend in before the wheels are measured.
  frames(40);
  EXPECT_NEAR(lowest_wheel('L'), 0.0F, kGroundTolerance);
  EXPECT_NEAR(lowest_wheel('R'), 0.0F, kGroundTolerance);
}

TEST_F(RiderFixture, TuckLeansFurtherWithTheGamesWeights) {
  std::vector<float> lean;
  for (const float weight : {0.0F, 0.3F, 0.8F}) {
    anim->set_layer_weight(2, weight);
    frame();
    // Exact comparison on purpose: the weight must come back as it was set, neither smoothed nor
    // rescaled.
    EXPECT_EQ(anim->layer_weight(2), weight);
    // How far the head is ahead of the hips along Z. One frame per weight is enough only because a
    // weight acts at once, without a fade.
    lean.push_back(pos("Head").z - pos("Hips").z);
  }
  EXPECT_LT(lean[0] + 0.05F, lean[1]);
  EXPECT_LT(lean[1] + 0.1F, lean[2]);
}

TEST_F(RiderFixture, DanceGoesOnWhileTheStretchIsPlayedEveryFrame) {
  driver->stretch = 1.25F;  // wide split when the finish comes
  frames(5);
  anim->set_trigger("DANCE");
  frames(30);  // the fade in
  // Stops the test here if the dance did not start, since the ranges gathered below would then
  // describe another pose.
  ASSERT_EQ(anim->state_name(4), "DANCE");
  float arm_low = 1e9F;
  float arm_high = -1e9F;
  float hips_low = 1e9F;
  float hips_high = -1e9F;
  // Four seconds of dancing, with the driver still playing the wide stretch on layer 0 in every
  // frame.
  for (int f = 0; f < 240; ++f) {
    frame();
    // The lower of the two skates must touch the ground; the other is free to lift.
    const float planted = std::min(lowest_wheel('L'), lowest_wheel('R'));
    EXPECT_NEAR(planted, 0.0F, 0.01F) << "one skate always on the ground, frame " << f;
    EXPECT_GT(std::max(lowest_wheel('L'), lowest_wheel('R')), -0.01F);
    EXPECT_LT(skate_spacing(), 0.5F) << "dancing, not in the split";
    arm_low = std::min(arm_low, pos("Hand R").y);
    arm_high = std::max(arm_high, pos("Hand R").y);
    hips_low = std::min(hips_low, pos("Hips").y);
    hips_high = std::max(hips_high, pos("Hips").y);
  }
  EXPECT_EQ(anim->state_name(4), "DANCE") << "the dance loops on";
  EXPECT_GT(arm_high - arm_low, 0.8F) << "the arms point up and come down";
  EXPECT_GT(arm_high, pos("Head").y);
  EXPECT_GT(hips_high - hips_low, 0.04F) << "the dance bounces";
}

TEST_F(RiderFixture, JumpTucksInTheAirAndLandingHandsTheLegsBack) {
  driver->stretch = 0.5F;
  frames(3);
  // Taken in the half stretch before the jump, to compare with the legs after the landing.
  const float spacing = skate_spacing();
  anim->set_trigger("JUMP");
  frames(30);
  EXPECT_EQ(anim->state_name(3), "JUMP");
  EXPECT_GT(lowest_wheel('L'), 0.2F) << "knees tucked";
  EXPECT_GT(pos("Hand L").y, pos("Head").y) << "arms up";
  // With the 30 frames before, the jump has now lasted a second and a half and must not have ended
  // by itself.
  frames(60);
  EXPECT_EQ(anim->state_name(3), "JUMP") << "the tuck holds until the landing";
  anim->set_trigger("LANDING");
  frames(12);
  EXPECT_EQ(anim->state_name(3), "LANDING");
  // The landing state is still current here, yet the legs must already follow the stretch layer
  // again.
  EXPECT_NEAR(lowest_wheel('L'), 0.0F, kGroundTolerance) << "legs back in the stretch pose";
  EXPECT_NEAR(skate_spacing(), spacing, 1e-3F);
  frames(60);
  EXPECT_EQ(anim->state_name(3), "Idle");
}

TEST_F(RiderFixture, FasterSwingsTheArmsBackUntilTheBoostEnds) {
  frames(3);
  // The resting hand position, which the arms must return to within a millimetre-sized 1e-3 once
  // the boost is over.
  const float hand_before = pos("Hand L").z;
  anim->set_bool("FASTER", true);
  frames(30);
  EXPECT_EQ(anim->state_name(1), "FASTER");
  EXPECT_LT(pos("Hand L").z, pos("Hips").z - 0.2F) << "hands behind the body";
  anim->set_bool("FASTER", false);
  // The state returns to Idle and the fade has to finish too, or the hand would still be short of
  // its old place.
  frames(40);
  EXPECT_EQ(anim->state_name(1), "Idle");
  EXPECT_NEAR(pos("Hand L").z, hand_before, 1e-3F);
}

}  // namespace
}  // namespace glide::platform
