// The curve through a level's control points and the follower that rides it.

#include "platform/path/path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/core/world.hpp"
#include "platform/loop/frame_loop.hpp"
#include "platform/path/path_curve.hpp"
#include "platform/path/path_follower.hpp"
#include "platform/path/path_types.hpp"

namespace glide::platform {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Counts how often the end-of-path event reached it, by name as a scene binding would.
class EndCounter final : public Component {
 public:
  static constexpr const char* kTypeName = "EndCounter";
  // The fixture binds the event through this name; without the registration its lookup would find
  // no method.
  static void describe(TypeBuilder<EndCounter>& t) { t.method("lastpoint", &EndCounter::lastpoint); }
  void lastpoint() {
    ++calls;
    // Read during the call, so it shows what a handler sees at that moment and not the state after
    // the frame. It is -1 if no follower was set.
    fraction_seen = follower != nullptr ? follower->travelled_fraction() : -1.0;
  }
  int calls = 0;
  double fraction_seen = -1.0;
  PathFollower* follower = nullptr;
};

/// Sets the follower's speed from its own per-frame step, as the skates do from theirs.
class SpeedSetter final : public Component {
 public:
  static constexpr const char* kTypeName = "SpeedSetter";
  void update() override {
    // Acts in a single frame. The default of 0 leaves it idle, because updates run in frames
    // numbered from 1.
    if (world().time().frame() == at_frame) {
      follower->set_follow_speed(speed);
    }
  }
  PathFollower* follower = nullptr;
  std::uint64_t at_frame = 0;
  float speed = 0.0F;
};

// A new loop for each call is enough, because frame number and time live in the world and carry on
// from call to call. No physics stepper is set on it.
void run_frame(World& w, double dt = kFrame) {
  EXPECT_TRUE(FrameLoop(w).run_frame(dt).ok());
}

TEST(PathCurve, RejectsUnusablePoints) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<glm::vec3> points;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{}, "needs at least 2 points, has 0"},
      {{{0, 0, 0}}, "needs at least 2 points, has 1"},
      {{{0, 0, 0}, {0, nan, 4}}, "point 1 is not a finite number"},
      {{{inf, 0, 0}, {0, 0, 4}, {0, 0, 8}}, "point 0 is not a finite number"},
      {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, "all points are the same, the path has no length"},
  };
  for (const Case& c : cases) {
    // The static check and the constructor must reject the same points with the same text. A
    // rejected curve can still be asked for its length, which is 0.
    const Result<void> usable = PathCurve::check_points(c.points);
    ASSERT_FALSE(usable.ok()) << c.error;
    EXPECT_EQ(usable.error().message, c.error);
    const PathCurve curve(c.points);
    EXPECT_FALSE(curve.valid()) << c.error;
    EXPECT_EQ(curve.error(), c.error);
    EXPECT_EQ(curve.length(), 0.0);
  }
}

TEST(PathCurve, StraightPointsGiveAStraightEvenLine) {
  // Unevenly spaced points on one line: the centripetal spline stays on the line.
  const PathCurve curve({{0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0, 6}});
  ASSERT_TRUE(curve.valid());
  EXPECT_NEAR(curve.length(), 6.0, 1e-6);
  // A step of 0.25 is exact in binary, so the loop really reaches 6.0 and tests the end point too.
  for (double d = 0.0; d <= 6.0; d += 0.25) {
    const glm::vec3 p = curve.point_at(d);
    EXPECT_NEAR(p.x, 0.0F, 1e-5F);
    // On this line z equals the distance travelled, so the check also proves that distance is
    // measured along the curve and is not shared out evenly among gaps of 1, 4 and 1.
    EXPECT_NEAR(p.z, static_cast<float>(d), 1e-3F) << "at " << d;
    EXPECT_NEAR(curve.tangent_at(d).z, 1.0F, 1e-4F);
  }
}

TEST(PathCurve, PassesThroughEveryPointAndClampsAtTheEnds) {
  const std::vector<glm::vec3> points = {{0, 0, 0}, {4, 0, 10}, {-3, 2, 20}, {0, 0, 35}};
  const PathCurve curve(points);
  ASSERT_TRUE(curve.valid());
  // Distances outside the curve give the end points themselves. The comparison is exact, so the
  // ends must not be the result of an interpolation that rounds.
  EXPECT_EQ(curve.point_at(-5.0), points.front());
  EXPECT_EQ(curve.point_at(0.0), points.front());
  EXPECT_EQ(curve.point_at(curve.length()), points.back());
  EXPECT_EQ(curve.point_at(curve.length() + 5.0), points.back());
  // Each inner control point lies on the curve: the nearest sample is within a few millimetres.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    // Samples lie 0.01 apart along the curve, so a curve through the control point has one within
    // about 0.005 of it, well below the limit.
    double nearest = 1e9;
    for (double d = 0.0; d <= curve.length(); d += 0.01) {
      nearest = std::min(nearest, static_cast<double>(glm::distance(curve.point_at(d), points[i])));
    }
    EXPECT_LT(nearest, 0.01) << "control point " << i;
  }
}

TEST(PathCurve, EqualDistanceStepsCoverEqualLengthsOfCurve) {
  // A winding path with short and long segments: an even speed must not bunch up on either.
  const PathCurve curve({{0, 0, 0}, {1, 0, 2}, {8, 1, 3}, {9, 0, 15}, {2, -1, 16}, {0, 0, 30}});
  ASSERT_TRUE(curve.valid());
  const double step = curve.length() / 400.0;
  glm::vec3 previous = curve.point_at(0.0);
  for (int k = 1; k <= 400; ++k) {
    // Multiplying instead of adding up the step keeps rounding errors from growing over the 400
    // steps.
    const glm::vec3 p = curve.point_at(step * k);
    // The chord of a step is at most the arc and, on these gentle bends, close to it.
    const double chord = glm::distance(previous, p);
    EXPECT_NEAR(chord, step, step * 0.02) << "step " << k;
    previous = p;
  }
}

TEST(PathCurve, TightCornerDoesNotOvershoot) {
  // A hairpin with a short turn between long legs; a uniform Catmull-Rom bulges far past it.
  const PathCurve curve({{0, 0, 0}, {0, 0, 20}, {1, 0, 20}, {1, 0, 0}});
  ASSERT_TRUE(curve.valid());
  // The legs end at z = 20, so a larger value is overshoot in the turn; the limit below allows
  // half a unit of it.
  float max_z = 0.0F;
  for (double d = 0.0; d <= curve.length(); d += 0.05) {
    max_z = std::max(max_z, curve.point_at(d).z);
  }
  EXPECT_LT(max_z, 20.5F);
}

/// A straight 10-unit track along +Z and a carrier on it, as a level lays them out.
struct TrackFixture : ::testing::Test {
  // Runs anew for each test of the fixture, so registering the path types has to tolerate being
  // repeated in one process.
  TrackFixture() {
    w.log().set_quiet(true);
    register_path_types();
    GameObject& track = w.create_object("Track");
    path = &track.add_component<Path>();
    EXPECT_TRUE(path->set_points({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}).ok());
    GameObject& carrier = w.create_object("Rider Carrier");
    follower = &carrier.add_component<PathFollower>();
    follower->set_path(path);
    follower->set_follow_speed(6.0F);
    counter = &carrier.add_component<EndCounter>();
    // The counter gets the follower so that it can read the fraction from inside the end event.
    counter->follower = follower;
    // The method is looked up by name and the result dereferenced at once, so this line relies on
    // the name given in EndCounter's description.
    follower->on_end().bind(*counter, *type_of<EndCounter>().method("lastpoint"));
  }
  World w;
  // These point at components owned by the world above and stay valid only while it and their
  // objects exist.
  Path* path = nullptr;
  PathFollower* follower = nullptr;
  EndCounter* counter = nullptr;
};

TEST_F(TrackFixture, FractionRisesToExactlyOneAndTheEndRunsOnce) {
  // Starts below the range of fractions, so the first comparison holds even if the first frame
  // reports 0.
  double last = -1.0;
  int frames_to_end = 0;
  // The end is reached after about 100 frames. The other 200 show that the fraction stays at 1 and
  // the event is not repeated.
  for (int f = 1; f <= 300; ++f) {
    run_frame(w);
    const double fraction = follower->travelled_fraction();
    EXPECT_GE(fraction, last) << "frame " << f;
    EXPECT_LE(fraction, 1.0);
    if (fraction < 1.0) {
      EXPECT_EQ(counter->calls, 0) << "end ran before the end, frame " << f;
    } else if (frames_to_end == 0) {
      frames_to_end = f;
    }
    last = fraction;
  }
  EXPECT_EQ(follower->travelled_fraction(), 1.0);
  EXPECT_EQ(counter->calls, 1);
  EXPECT_EQ(counter->fraction_seen, 1.0) << "the end event sees the end reached";
  // 10 units at 6 per second: the end falls in frame 100 (float frame times allowing one more).
  EXPECT_GE(frames_to_end, 100);
  EXPECT_LE(frames_to_end, 101);
  // Compared exactly: the last move must stop on the end point and not run past it by the rest of
  // the frame's distance.
  EXPECT_EQ(follower->game_object().transform().world_position(), glm::vec3(0, 0, 10));
}

TEST_F(TrackFixture, StartsOnThePathBeforeTheFirstMove) {
  follower->game_object().transform().set_world_position({7, 7, 7});
  // With game time stopped the follower cannot travel, so only its initial placement can bring it
  // from (7, 7, 7) to the start of the path.
  w.set_time_scale(0.0F);
  run_frame(w);
  EXPECT_EQ(follower->game_object().transform().world_position(), glm::vec3(0, 0, 0));
  EXPECT_EQ(follower->travelled_fraction(), 0.0);
}

TEST_F(TrackFixture, SpeedChangeShowsInTheNextFrame) {
  auto& setter = w.create_object("Skate").add_component<SpeedSetter>();
  setter.follower = follower;
  setter.at_frame = 3;
  setter.speed = 12.0F;  // runs after the follower: created later, so later in the frame
  run_frame(w);
  run_frame(w);
  const double before = follower->distance();
  run_frame(w);  // frame 3: moves at the old speed, then the speed changes
  // The old speed gives 6 / 60 = 0.1 units in this frame. The next frame must give 12 / 60 = 0.2
  // units, with no blending between the two.
  EXPECT_NEAR(follower->distance() - before, 6.0 * kFrame, 1e-6);
  EXPECT_EQ(follower->follow_speed(), 12.0F);
  const double mid = follower->distance();
  run_frame(w);
  EXPECT_NEAR(follower->distance() - mid, 12.0 * kFrame, 1e-6);
}

TEST_F(TrackFixture, TimeScaleZeroAndSpeedZeroBothHoldThePlace) {
  run_frame(w);
  run_frame(w);
  const double moved = follower->distance();
  ASSERT_GT(moved, 0.0);
  w.set_time_scale(0.0F);
  for (int f = 0; f < 30; ++f) {
    run_frame(w);
  }
  // Exact equality: a held follower must not creep, not even by a rounding error.
  EXPECT_EQ(follower->distance(), moved);
  w.set_time_scale(1.0F);
  follower->set_follow_speed(0.0F);
  for (int f = 0; f < 30; ++f) {
    run_frame(w);
  }
  EXPECT_EQ(follower->distance(), moved);
  EXPECT_EQ(counter->calls, 0);
}

TEST_F(TrackFixture, NonFiniteSpeedIsRefused) {
  follower->set_follow_speed(std::numeric_limits<float>::quiet_NaN());
  // The refused value leaves the earlier speed of 6 in force instead of stopping the follower.
  EXPECT_EQ(follower->follow_speed(), 6.0F);
  ASSERT_FALSE(w.log().lines().empty());
  // A quiet log still stores its lines. The message has to name the object so that the faulty one
  // can be found in a scene.
  EXPECT_NE(w.log().lines().back().text.find("'Rider Carrier'"), std::string::npos);
}

TEST_F(TrackFixture, EverySpeedChangeIsTracedWithTheObjectAndTheNewValue) {
  std::vector<nlohmann::json> traced;
  // Installed after the fixture has set its speed of 6, so that first change is not among the
  // recorded lines.
  w.trace().set_listener([&](const nlohmann::json& line) {
    if (line["event"] == "follow_speed") {
      traced.push_back(line);
    }
  });
  run_frame(w);
  follower->set_follow_speed(12.0F);
  follower->set_follow_speed(12.0F);  // no change, nothing to trace
  run_frame(w);
  follower->set_follow_speed(std::numeric_limits<float>::infinity());  // refused, so unchanged
  follower->set_follow_speed(-2.5F);
  follower->set_follow_speed(0.0F);
  ASSERT_EQ(traced.size(), 3U);
  // Changes made between frames carry the number of the frame that ran last: the first follows
  // frame 1, the other two follow frame 2. A negative speed is accepted, unlike a non-finite one.
  const std::vector<std::pair<std::uint64_t, float>> want = {{1, 12.0F}, {2, -2.5F}, {2, 0.0F}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(traced[i]["frame"], want[i].first) << i;
    EXPECT_EQ(traced[i]["object"], "Rider Carrier") << i;
    EXPECT_EQ(traced[i]["value"].get<float>(), want[i].second) << i;
  }
}

TEST(PathFollower, TurnsAlongTheDirectionOfTravel) {
  // Each case: a two-point path and the Euler angles the follower takes on it.
  struct Case {
    glm::vec3 to;
    glm::vec3 euler;
  };
  // The start is the origin in each case, so the end point is also the direction of travel.
  // Positive pitch tilts downwards, which is why climbing reads 315 and descending 45.
  const std::vector<Case> cases = {
      {{0, 0, 10}, {0, 0, 0}},     // straight ahead
      {{10, 0, 0}, {0, 90, 0}},    // to the right: positive yaw
      {{-10, 0, 0}, {0, 270, 0}},  // to the left
      {{0, 10, 10}, {315, 0, 0}},  // climbing 45 degrees: pitch -45
      {{0, -10, 10}, {45, 0, 0}},  // descending
  };
  for (const Case& c : cases) {
    World w;
    w.log().set_quiet(true);
    auto& path = w.create_object("Track").add_component<Path>();
    ASSERT_TRUE(path.set_points({{0, 0, 0}, c.to}).ok());
    auto& follower = w.create_object("Carrier").add_component<PathFollower>();
    follower.set_path(&path);
    follower.set_follow_speed(1.0F);
    // At speed 1 a single frame moves only 1/60 of a unit, far from the end, but it is enough for
    // the follower to take its direction.
    run_frame(w);
    const glm::vec3 e = follower.game_object().transform().world_euler();
    for (int i = 0; i < 3; ++i) {
      // Wraps the difference into -180 to 180, so that 359.99 against 0 counts as -0.01 and angles
      // such as 270 and -90 are treated as equal.
      const float diff = std::remainder(e[i] - c.euler[i], 360.0F);
      EXPECT_NEAR(diff, 0.0F, 0.05F) << "towards " << c.to.x << "," << c.to.y << "," << c.to.z << " axis " << i;
    }
  }
}

TEST(PathFollower, FollowsTheCurveInThePathObjectsSpaceAndKeepsOrientOff) {
  World w;
  w.log().set_quiet(true);
  GameObject& track = w.create_object("Track");
  track.transform().set_world_position({100, 0, 0});
  track.transform().set_world_euler({0, 90, 0});  // local +Z runs along world +X
  track.transform().set_local_scale(glm::vec3(2.0F));
  auto& path = track.add_component<Path>();
  ASSERT_TRUE(path.set_points({{0, 0, 0}, {0, 0, 10}}).ok());
  // Ten local units at a scale of 2 make 20 world units.
  EXPECT_NEAR(path.world_length(), 20.0, 1e-4);
  GameObject& carrier = w.create_object("Carrier");
  carrier.transform().set_world_euler({0, 30, 0});
  auto& follower = carrier.add_component<PathFollower>();
  follower.set_orient(false);
  follower.set_path(&path);
  follower.set_follow_speed(10.0F);
  // Sixty frames at speed 10 cover 10 world units, half of the path, which leads from x = 100 to
  // 110. If the speed were taken in local units, the carrier would already be at the end, x = 120.
  for (int f = 0; f < 60; ++f) {
    run_frame(w);
  }
  const glm::vec3 p = carrier.transform().world_position();
  EXPECT_NEAR(p.x, 110.0F, 1e-3F);
  EXPECT_NEAR(p.z, 0.0F, 1e-3F);
  EXPECT_NEAR(follower.travelled_fraction(), 0.5, 1e-4);
  // With orienting off, the carrier keeps its own heading of 30 degrees although the path runs at
  // 90.
  EXPECT_NEAR(carrier.transform().world_euler().y, 30.0F, 1e-3F);
}

TEST(PathFollower, UnusablePathWarnsOnceAndLeavesTheObjectAlone) {
  World w;
  w.log().set_quiet(true);
  GameObject& track = w.create_object("Track");
  auto& path = track.add_component<Path>();  // awake with no points: the path warns
  ASSERT_EQ(w.log().lines().size(), 1U);
  EXPECT_EQ(w.log().lines()[0].text, "Path on 'Track': field 'points': needs at least 2 points, has 0");

  GameObject& carrier = w.create_object("Carrier");
  carrier.transform().set_world_position({1, 2, 3});
  auto& on_bad = carrier.add_component<PathFollower>();
  on_bad.set_path(&path);
  on_bad.set_follow_speed(5.0F);
  // This follower never gets a path, which is a different case from a path without usable points
  // and has its own message.
  auto& on_none = w.create_object("Lost").add_component<PathFollower>();
  for (int f = 0; f < 10; ++f) {
    run_frame(w);
  }
  EXPECT_EQ(carrier.transform().world_position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(on_bad.travelled_fraction(), 0.0);
  EXPECT_EQ(on_none.travelled_fraction(), 0.0);
  // One line from the path and one from each follower, after ten frames: a warning repeated in
  // each frame would give far more.
  ASSERT_EQ(w.log().lines().size(), 3U);
  EXPECT_EQ(w.log().lines()[1].text, "PathFollower on 'Carrier': field 'path': its Path has no usable points");
  EXPECT_EQ(w.log().lines()[2].text, "PathFollower on 'Lost': field 'path': names no Path");
}

TEST(PathTypes, RegisteredForSceneFiles) {
  register_path_types();
  const TypeInfo* path = TypeRegistry::global().find("Path");
  ASSERT_NE(path, nullptr);
  EXPECT_NE(path->field("points"), nullptr);
  const TypeInfo* follower = TypeRegistry::global().find("PathFollower");
  ASSERT_NE(follower, nullptr);
  // Fields are looked up by these strings, so renaming one in the registration breaks whatever
  // refers to it by the old name.
  for (const char* name : {"path", "speed", "on_end", "orient"}) {
    EXPECT_NE(follower->field(name), nullptr) << name;
  }
  // The update hook must be known to the type information as well as the fields.
  EXPECT_TRUE(follower->hooks.update);
}

}  // namespace
}  // namespace glide::platform
