// Reading controller assets: the one-line errors for bad files, and sampling clips in time.

#include "platform/anim/animation_asset.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/animation_library.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {
namespace {

using nlohmann::json;

/// A small valid asset that each bad case below breaks in one place.
json base_doc() {
  // "Run" stands first and "Idle" second, so their indices are 0 and 1; the pointers in the bad
  // cases and the index checks below rely on that order. Optional settings such as 'speed',
  // 'curve', 'weight' and 'default' are left out on purpose of the reader's defaults, and a case
  // can add them.
  return json::parse(R"({"layers": [
    {"name": "Base", "states": [
      {"name": "Run", "length": 2, "tracks": [
        {"bone": "Hips", "rotation": [[0, 0, 0, 0], [2, 0, 90, 0]], "position": [[0, 0, 1, 0]]}]},
      {"name": "Idle"}],
     "transitions": [{"from": "Idle", "to": "Run", "trigger": "GO", "blend": 0.2}]}]})");
}

/// What a read says: "" when it gave an asset, else its one line.
template <class T>
std::string why(const Result<T>& read) {
  // The error is touched only when the read failed, so this can be streamed into an assertion
  // message whichever way the read went.
  return read.ok() ? "" : read.error().line();
}

TEST(AnimationAsset, ReadsTheBaseDocument) {
  const Result<AnimationAsset> read = parse_animation_asset(base_doc(), "a.json");
  ASSERT_TRUE(read.ok()) << why(read);
  const AnimationAsset& asset = read.value();
  ASSERT_EQ(asset.layers.size(), 1U);
  const AnimLayer& layer = asset.layers[0];
  EXPECT_EQ(layer.name, "Base");
  EXPECT_EQ(layer.weight, 1.0F);
  EXPECT_EQ(layer.blend, AnimBlend::Override);
  EXPECT_EQ(layer.default_state, 0);
  ASSERT_EQ(layer.states.size(), 2U);
  // The single "Hips" entry holds both a rotation and a position, and each of these becomes a
  // track of its own: one entry, two tracks.
  EXPECT_EQ(layer.states[0].tracks.size(), 2U);
  EXPECT_TRUE(layer.states[1].tracks.empty());
  ASSERT_EQ(layer.transitions.size(), 1U);
  // State names are resolved to positions in the layer's list: "Idle" is 1 and "Run" is 0.
  EXPECT_EQ(layer.transitions[0].from, 1);
  EXPECT_EQ(layer.transitions[0].to, 0);
  // The asset collects the names its transitions use, with triggers and bools in separate lists.
  EXPECT_EQ(asset.triggers, std::vector<std::string>{"GO"});
  EXPECT_TRUE(asset.bools.empty());
}

TEST(AnimationAsset, BadEntriesGiveOneLineNamingFileAndEntry) {
  struct Case {
    const char* pointer;  ///< where in the base document the bad value goes
    json value;
    std::string error;
  };
  // Some cases break more than one rule, so they also pin which check speaks first. Renaming
  // "Idle" to "Run" leaves the transition's 'from' unknown, yet the duplicate is reported; a
  // length of 0 puts the key at 2 outside the clip, yet the length is reported. 1e39 is finite as
  // a double but beyond the float range of about 3.4e38, which is why it counts as not finite. Key
  // time 0 repeats the time of key 0, so equal times are refused as well as falling ones.
  const std::vector<Case> cases = {
      {"/layers/0/states/0/tracks/0/rotation/1/2", 1e39,
       "a.json: layer 'Base' state 'Run' track 'Hips' rotation key 1: not a finite number"},
      {"/layers/0/states/0/tracks/0/rotation/1/0", 3,
       "a.json: layer 'Base' state 'Run' track 'Hips' rotation key 1: time 3 lies outside the state's length 2"},
      {"/layers/0/states/0/tracks/0/rotation/1/0", 0,
       "a.json: layer 'Base' state 'Run' track 'Hips' rotation key 1: times must rise from key to key"},
      {"/layers/0/states/0/tracks/0/position/0", json::array({0, 1}),
       "a.json: layer 'Base' state 'Run' track 'Hips' position key 0: expected [time, x, y, z]"},
      {"/layers/0/states/0/length", 0, "a.json: layer 'Base' state 'Run': 'length' must be more than 0 seconds"},
      {"/layers/0/states/0/speed", 1e39, "a.json: layer 'Base' state 'Run': 'speed' is not a finite number"},
      {"/layers/0/states/0/curve", "cubic",
       "a.json: layer 'Base' state 'Run': 'curve' must be \"linear\" or \"smooth\""},
      {"/layers/0/states/0/lenght", 2, "a.json: layer 'Base' state 'Run': unknown key 'lenght'"},
      {"/layers/0/states/1/name", "Run", "a.json: layer 'Base': state 'Run' appears twice"},
      {"/layers/0/transitions/0/to", "Walk", "a.json: layer 'Base' transition 0: unknown state 'Walk' in 'to'"},
      {"/layers/0/transitions/0/from", "Walk", "a.json: layer 'Base' transition 0: unknown state 'Walk' in 'from'"},
      {"/layers/0/transitions/0/blend", -1, "a.json: layer 'Base' transition 0: 'blend' must not be negative"},
      {"/layers/0/transitions/0/trigger", nullptr,
       "a.json: layer 'Base' transition 0: 'trigger' must be a non-empty text"},
      {"/layers/0/default", "Walk", "a.json: layer 'Base': unknown state 'Walk' in 'default'"},
      {"/layers/0/weight", 1.5, "a.json: layer 'Base': 'weight' must lie in [0, 1]"},
      {"/layers/0/blend", "multiply", "a.json: layer 'Base': 'blend' must be \"override\" or \"additive\""},
      {"/layers/0/states", json::array(), "a.json: layer 'Base': needs a non-empty list 'states'"},
      {"/layers", json::array(), "a.json: needs a non-empty list 'layers'"},
  };
  for (const Case& c : cases) {
    // A fresh document for each case keeps one case's damage out of the next.
    json doc = base_doc();
    // Indexing a non-const document by pointer creates a missing member, so the same line can
    // replace 'length' or add the misspelt 'lenght'.
    doc[json::json_pointer(c.pointer)] = c.value;
    const Result<AnimationAsset> read = parse_animation_asset(doc, "a.json");
    EXPECT_FALSE(read.ok()) << c.pointer;
    EXPECT_EQ(why(read), c.error) << c.pointer;
  }
}

TEST(AnimationAsset, TransitionsNeedACondition) {
  struct Case {
    json transition;
    std::string error;
  };
  // Each case replaces the whole transition, so nothing of the base one fills a gap. The second
  // shows that an exit time alone is not enough when 'from' is "*"; the third that 'value' is
  // refused without a 'bool' even though a valid trigger is present.
  const std::vector<Case> cases = {
      {{{"from", "Idle"}, {"to", "Run"}}, "needs a 'trigger', a 'bool' or an 'exit_time'"},
      {{{"from", "*"}, {"to", "Run"}, {"exit_time", 1}}, "a transition from any state needs a 'trigger' or a 'bool'"},
      {{{"from", "Idle"}, {"to", "Run"}, {"value", true}, {"trigger", "GO"}}, "'value' without 'bool'"},
  };
  for (const Case& c : cases) {
    json doc = base_doc();
    doc["layers"][0]["transitions"][0] = c.transition;
    const Result<AnimationAsset> read = parse_animation_asset(doc, "a.json");
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(why(read), "a.json: layer 'Base' transition 0: " + c.error);
  }
  json doc = base_doc();
  // Transition 0 still uses "GO" as a trigger, and this one is valid by itself. The clash exists
  // only between the two, so the expected line names the file and no single transition.
  doc["layers"][0]["transitions"].push_back({{"from", "Run"}, {"to", "Idle"}, {"bool", "GO"}});
  const Result<AnimationAsset> read = parse_animation_asset(doc, "a.json");
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(why(read), "a.json: 'GO' is used both as a trigger and as a bool");
}

TEST(AnimationAsset, LibraryNamesTheFileOfAMissingOrBrokenAsset) {
  World world;
  AnimationLibrary& lib = AnimationLibrary::of(world);
  const auto root = std::filesystem::temp_directory_path() / "glide_anim_lib_test";
  std::filesystem::create_directories(root / "animation");
  {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the library reads it.
    std::ofstream(root / "animation" / "broken.json") << "{\"layers\": [";
    std::ofstream(root / "animation" / "good.json") << base_doc().dump();
  }
  lib.set_asset_root(root);
  const auto nowhere = lib.get("nowhere");
  EXPECT_FALSE(nowhere.ok());
  EXPECT_EQ(why(nowhere), (root / "animation" / "nowhere.json").string() + ": cannot be read");
  const auto broken = lib.get("broken");
  EXPECT_FALSE(broken.ok());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // path must lead the line, while the parser's own wording after it is left open.
  EXPECT_EQ(why(broken).rfind((root / "animation" / "broken.json").string() + ": ", 0), 0U) << why(broken);
  const auto read = lib.get("good");
  ASSERT_TRUE(read.ok()) << why(read);
  const std::shared_ptr<const AnimationAsset>& good = read.value();  // a copy of what the cache holds
  // Comparing shared pointers compares addresses, so this holds only if both calls gave the same
  // object; a second parse with equal contents would fail.
  EXPECT_EQ(lib.get("good").value(), good) << "read once, then kept";
  // The root changes while the result above still owns a reference, so the asset must stay usable
  // whatever the library lets go of.
  lib.set_asset_root({});
  EXPECT_EQ(good->layers.size(), 1U) << "a holder keeps its asset past the cache";
  std::filesystem::remove_all(root);
}

TEST(AnimationAsset, EachWorldReadsItsOwnAssetsAndAScratchWorldReadsThroughItsTarget) {
  // Two games side by side, each with an asset folder whose "body" has a different number of layers.
  const auto base = std::filesystem::temp_directory_path() / ("glide_anim_worlds_" + std::to_string(::getpid()));
  // Folder "1" gets a "body" of one layer and folder "2" a "body" of two, so the layer count tells
  // which folder an asset came from.
  for (int layers = 1; layers <= 2; ++layers) {
    json doc = base_doc();
    if (layers == 2) {
      doc["layers"].push_back(doc["layers"][0]);
      doc["layers"][1]["name"] = "Top";
    }
    std::filesystem::create_directories(base / std::to_string(layers) / "animation");
    std::ofstream(base / std::to_string(layers) / "animation" / "body.json") << doc.dump();
  }
  World one;
  World two;
  AnimationLibrary::of(one).set_asset_root(base / "1");
  AnimationLibrary::of(two).set_asset_root(base / "2");
  ASSERT_TRUE(AnimationLibrary::of(one).get("body").ok());
  ASSERT_TRUE(AnimationLibrary::of(two).get("body").ok());
  EXPECT_EQ(AnimationLibrary::of(one).get("body").value()->layers.size(), 1U);
  EXPECT_EQ(AnimationLibrary::of(two).get("body").value()->layers.size(), 2U);
  // The asset is handed over as a document and has no file in either folder, so the other world
  // could find it only through shared state.
  ASSERT_TRUE(AnimationLibrary::of(one).put("only_in_one", base_doc()).ok());
  EXPECT_FALSE(AnimationLibrary::of(two).get("only_in_one").ok()) << "what one world puts, another does not see";

  World scratch;
  // The scratch world is given no asset root of its own; what it finds has to come through the
  // library it shares.
  AnimationLibrary::of(scratch).share(AnimationLibrary::of(two));
  EXPECT_EQ(AnimationLibrary::of(scratch).get("body").value(), AnimationLibrary::of(two).get("body").value())
      << "a world made to check a scene reads through its target's cache";
  std::filesystem::remove_all(base);
}

TEST(AnimationAsset, EveryFailureOfAFileIsOneLineNamingIt) {
  World world;
  AnimationLibrary& lib = AnimationLibrary::of(world);
  // The process id in the name keeps test processes running at the same time from deleting each
  // other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("glide_anim_bad_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "animation");
  lib.set_asset_root(root);
  struct Case {
    const char* name;
    std::string text;  // written to animation/<name>.json unless empty
    std::string want;  // the line after the file's name, or the whole line for names
  };
  // 1e400 is too large even for a double, so the parser refuses it, with the column where the
  // number starts. In "deep" the outer object is level 1 and the first list opens at column 12, so
  // the 63rd list, at column 74, is level 64 and the next, at column 75, is one too many. In
  // "newline" the JSON escape becomes a real line break in the layer's name, and the message shows
  // it as '?'.
  const Case cases[] = {
      {"huge", R"({"layers": [{"name": "A", "weight": 1e400}]})",
       ": bad value at line 1, column 37: number overflow parsing '1e400'"},
      {"digits", "{\"layers\": " + std::string(400, '8') + "}", ": bad value at line 1, column 12: number overflow"},
      {"deep", "{\"layers\": " + std::string(100, '[') + std::string(100, ']') + "}",
       ": line 1, column 75: lists and objects nest deeper than 64 levels"},
      {"newline", R"({"layers": [{"name": "A\nB", "states": []}]})", ": layer 'A?B': needs a non-empty list 'states'"},
      {"../escape", "", "'../escape' is not an animation controller name"},
  };
  for (const Case& c : cases) {
    if (!c.text.empty()) {
      std::ofstream(root / "animation" / (std::string(c.name) + ".json")) << c.text;
    }
    const auto read = lib.get(c.name);
    EXPECT_FALSE(read.ok()) << c.name;
    const std::string error = why(read);
    // A refused name has no file to point to, so its expected line stands alone; the others start
    // with the file's path.
    const std::string want = c.text.empty() ? c.want : lib.file_of(c.name).string() + c.want;
    EXPECT_EQ(error.rfind(want, 0), 0U) << c.name << ": " << error;
    // The comparison above covers only the start of the line; this covers the rest of it too.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
  }
  std::filesystem::remove_all(root);
}

/// A state with one track of keys at 0, 0.5 and 1 (of a length-1 clip) holding x = 0, 10, 4.
AnimState clip(bool loop, AnimCurve curve, bool key_at_end = true) {
  AnimState s;
  s.name = "Clip";
  s.length = 1.0F;
  s.loop = loop;
  s.curve = curve;
  AnimTrack t;
  t.bone = "B";
  t.keys = {{0.0F, {0, 0, 0}}, {0.5F, {10, 0, 0}}};
  // Without the end key, nothing fixes the pose between 0.5 and 1, and a loop has to close that
  // stretch by heading back to key 0.
  if (key_at_end) {
    t.keys.push_back({1.0F, {4, 0, 0}});
  }
  s.tracks.push_back(t);
  return s;
}

TEST(AnimationClip, NormalizedTimesBelowInsideAndAboveTheClip) {
  struct Case {
    bool loop;
    double normalized;
    float x;
  };
  // Looping: wraps (keys 0 -> 10 -> back toward 0 at the end, which repeats key 0).
  // Not looping: holds the first pose below 0 and the last above 1.
  const std::vector<Case> cases = {
      {false, -3.0, 0.0F}, {false, -0.25, 0.0F}, {false, 0.0, 0.0F},  {false, 0.25, 5.0F},
      {false, 0.75, 7.0F}, {false, 1.0, 4.0F},   {false, 1.25, 4.0F}, {false, 40.0, 4.0F},
      {true, 0.25, 5.0F},  {true, 1.25, 5.0F},   {true, -0.75, 5.0F}, {true, 0.75, 5.0F},
      {true, 2.0, 0.0F},   {true, -1.0, 0.0F},   {true, 0.5, 10.0F},  {true, 3.5, 10.0F},
  };
  for (const Case& c : cases) {
    // For the loop, leave out the end key: the clip wraps from 10 at 0.5 back to 0 at 1.
    const AnimState s = clip(c.loop, AnimCurve::Linear, !c.loop);
    // The normalized time is turned into seconds, then brought into the clip, then sampled.
    // Looping, -0.75 wraps to 0.25, halfway from 0 to 10, which gives 5. Held, 0.75 lies halfway
    // from 10 to 4, which gives 7, and 1.25 stays at the last key's 4.
    const float x = s.sample(s.tracks[0], s.clip_time(c.normalized * s.length)).x;
    EXPECT_NEAR(x, c.x, 1e-4F) << (c.loop ? "loop" : "once") << " at " << c.normalized;
  }
}

// At 0.01 s a straight line from 0 to 10 over 0.5 s would have reached 0.2; the start must stay
// below a fifth of that, 0.04.
TEST(AnimationClip, SmoothCurvePassesThroughKeysAndEasesAtHeldEnds) {
  const AnimState s = clip(false, AnimCurve::Smooth);
  const AnimTrack& t = s.tracks[0];
  EXPECT_NEAR(s.sample(t, 0.0F).x, 0.0F, 1e-5F);
  EXPECT_NEAR(s.sample(t, 0.5F).x, 10.0F, 1e-5F);
  EXPECT_NEAR(s.sample(t, 1.0F).x, 4.0F, 1e-5F);
  // Zero slope at the start: the first hundredth moves far less than a straight line would.
  EXPECT_LT(s.sample(t, 0.01F).x, 0.2F * 0.01F / 0.5F * 10.0F);
  // The inner key's slope follows its neighbours (4 - 0 over 1 s): rising before, falling after.
  EXPECT_GT(s.sample(t, 0.45F).x, s.sample(t, 0.40F).x);
  // The slope at the key itself still points upward, so the fall is checked a little later,
  // between 0.05 s and 0.10 s past it.
  EXPECT_GT(s.sample(t, 0.55F).x, s.sample(t, 0.60F).x);
}

// 0.999 and 1.001 lie on either side of the seam, the second wrapping to 0.001. The end key is
// left out because its 4 would meet key 0's 0 there, a jump far above the tolerance.
TEST(AnimationClip, LoopIsSmoothAcrossItsSeam) {
  AnimState s = clip(true, AnimCurve::Smooth, false);
  const AnimTrack& t = s.tracks[0];
  const float before = s.sample(t, s.clip_time(0.999)).x;
  const float after = s.sample(t, s.clip_time(1.001)).x;
  EXPECT_NEAR(before, after, 0.05F);
}

}  // namespace
}  // namespace glide::platform
