// The game's executable run headless from the start-up scene over fixture levels: what the
// trace of a whole run shows of the services and the way from level to level.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "service_fixture.hpp"
#include "services/game_strings.hpp"
#include "tiny_http_server.hpp"

namespace glide::testing {
namespace {

/// The start-up scene with every service and the stored-level loader. The activation check asks
/// a port nothing listens on, so its fetch fails quickly and advertising starts.
std::string start_scene(bool testing) {
  const std::string link = "http://127.0.0.1:" + std::to_string(platform::webtest::closed_port()) + "/state";
  return R"({"objects": [
    {"name": "Services", "components": [
      {"type": "AdsController", "testing": )" +
         std::string(testing ? "true" : "false") + R"(},
      {"type": "AdsStateController", "stateLink": ")" +
         link + R"("},
      {"type": "RatingController"},
      {"type": "SocialController"}]},
    {"name": "Level Loader", "components": [{"type": "CorrectSceneLoader"}]}]})";
}

/// A button on the screens that calls one operation of the screen manager.
nlohmann::json button(const std::string& name, const std::string& operation) {
  return {{"name", name},
          {"components",
           {{{"type", "UiRect"}, {"size", {360, 120}}},
            {{"type", "Image"}},
            {{"type", "Button"},
             {"on_click", {{{"target", "Canvas"}, {"component", "UIMANAGER"}, {"operation", operation}}}}}}}};
}

/// A level: the fixture's screens with the title, next and retry buttons on their panels.
std::string level_scene() {
  nlohmann::json scene = nlohmann::json::parse(screens_scene());
  for (auto& object : scene["objects"]) {
    if (object["name"] != "Canvas") {
      continue;
    }
    for (auto& child : object["children"]) {
      if (child["name"] == "Title") {
        // A braced list of one object would be taken for the object itself by some compilers.
        child["children"] = nlohmann::json::array({button(strings::kButtonTitle, "title")});
      } else if (child["name"] == "Complete") {
        child["children"].push_back(button(strings::kButtonNext, "next"));
      } else if (child["name"] == "Failed") {
        child["children"].push_back(button(strings::kButtonRetry, "retry"));
      }
    }
  }
  return scene.dump();
}

/// A level that would give itself away at once if anything moved before the title button: its
/// follower crosses the whole path in any frame with time in it ("LC"), and its rider's body,
/// set to be coming down from a jump, sits in the ground, so the first physics step logs the
/// landing ("111").
std::string eager_level_scene() {
  nlohmann::json scene = nlohmann::json::parse(level_scene());
  for (auto& object : scene["objects"]) {
    if (object["name"] == "Track") {
      // Short enough for the fastest speed a follower may have to cross it in one frame.
      object["components"][0]["points"] = nlohmann::json::parse("[[0, 0, 0], [0, 0, 10]]");
    }
    if (object["name"] != "Carrier") {
      continue;
    }
    object["components"][0]["speed"] = 1000;
    for (auto& child : object["children"]) {
      if (child["name"] == "Rider") {
        child["components"] = nlohmann::json::parse(R"([{"type": "PLAYER", "cam": "Pivot", "jump": true},
            {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}])");
      }
    }
  }
  scene["objects"].push_back(nlohmann::json::parse(R"({"name": "Ground", "tag": "BASE", "position": [0, -0.5, 25],
      "components": [{"type": "BoxCollider", "size": [10, 1, 70]}]})"));
  return scene.dump();
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  void make_device(bool testing) {
    assets = std::make_unique<FixtureAssets>(std::map<std::string, std::string>{
        {"00-start.json", start_scene(testing)}, {"01-level.json", level_scene()}, {"02-level.json", level_scene()}});
  }
  /// Runs the executable for `frames` frames with a scripted input (and further options);
  /// returns its exit status and leaves the trace's lines in `trace`.
  int run(int frames, const nlohmann::json& script, const std::string& options = {}) {
    const std::filesystem::path dir = assets->root();
    const std::filesystem::path input = dir / "input.json";
    const std::filesystem::path trace_file = dir / "trace.jsonl";
    std::ofstream(input) << script.dump();
    std::filesystem::remove(trace_file);
    const std::string command = std::string(GLIDE_EXECUTABLE) + " --headless --frames " + std::to_string(frames) +
                                " --assets " + dir.string() + " --data-dir " + assets->data().string() + " --input " +
                                input.string() + " --trace " + trace_file.string() + " " + options + " 2>" +
                                (dir / "stderr.txt").string();
    const int status = std::system(command.c_str());
    trace.clear();
    std::ifstream in(trace_file);
    for (std::string line; std::getline(in, line);) {
      trace.push_back(nlohmann::json::parse(line));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// The trace lines of `event` whose `key` is `value`.
  [[nodiscard]] std::vector<nlohmann::json> lines(const std::string& event, const std::string& key = {},
                                                  const nlohmann::json& value = {}) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace) {
      if (line["event"] == event && (key.empty() || line[key] == value)) {
        out.push_back(line);
      }
    }
    return out;
  }
  [[nodiscard]] std::vector<int> scenes() const {
    std::vector<int> out;
    for (const auto& line : lines("scene")) {
      out.push_back(line["index"].get<int>());
    }
    return out;
  }
  [[nodiscard]] std::uint64_t frame_of_log(const std::string& text) const {
    const auto found = lines("log", "text", text);
    return found.empty() ? 0 : found.front()["frame"].get<std::uint64_t>();
  }

  std::unique_ptr<FixtureAssets> assets;
  std::vector<nlohmann::json> trace;
};

TEST_F(HeadlessRunTest, AFreshInstallPlaysLevelOneToTheEndAndNextLoadsLevelTwo) {
  make_device(false);
  const nlohmann::json script = nlohmann::json::parse(
      R"([{"frame": 5, "tap": "TitleButton"}, {"after": "LC", "frames": 30, "tap": "NextButton"}])");
  ASSERT_EQ(run(900, script), 0);
  EXPECT_EQ(scenes(), (std::vector<int>{0, 1, 2}));
  const std::uint64_t lc = frame_of_log(strings::kLogLevelComplete);
  ASSERT_GT(lc, 5U) << "level 1 was played to its end";
  const auto level = lines("store", "key", strings::kKeyLevel);
  ASSERT_EQ(level.size(), 1U);
  EXPECT_EQ(level[0]["value"], 2);
  // The tap's release clicks in the input phase of frame lc + 31; what the click writes carries
  // that frame's number, and the load ends that frame.
  EXPECT_EQ(level[0]["frame"], lc + 31) << "within 30 s of the start: the callback runs at once";
  EXPECT_EQ(lines("scene", "index", 2).front()["frame"], lc + 31);
  EXPECT_EQ(lines("store", "key", strings::kKeyCheckedAdsState).size(), 1U) << "the failed fetch activated advertising";

  // The next start of the app resumes at level 2.
  ASSERT_EQ(run(5, nlohmann::json::array()), 0);
  EXPECT_EQ(scenes(), (std::vector<int>{0, 2}));
}

TEST_F(HeadlessRunTest, NothingMovesBehindTheTitlePageNotEvenInTheLevelsFirstFrame) {
  struct Case {
    const char* name;
    std::string options;
    std::uint64_t level_frame;  ///< the level's first frame
  };
  const Case cases[] = {{"from the start-up scene", "", 2},
                        {"with --scene", "--scene 1", 1},
                        {"with --scene in frames of one physics step", "--scene 1 --frame-time 0.02", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    assets = std::make_unique<FixtureAssets>(std::map<std::string, std::string>{
        {"00-start.json", start_scene(false)}, {"01-level.json", eager_level_scene()}});
    // 600 frames behind the title page, then the tap shows that the level was ready to go.
    constexpr std::uint64_t kTap = 601;
    ASSERT_EQ(run(kTap + 10, nlohmann::json::parse(R"([{"frame": 600, "tap": "TitleButton"}])"), c.options), 0);
    const auto paused = lines("time_scale", "value", 0.0);
    ASSERT_FALSE(paused.empty());
    EXPECT_EQ(paused.front()["frame"], c.level_frame) << "paused by the level's start-up";
    for (const char* marker : {strings::kLogLevelComplete, strings::kLogLanding}) {
      EXPECT_GE(frame_of_log(marker), kTap) << marker << " before the title button";
    }
    EXPECT_EQ(frame_of_log(strings::kLogLevelComplete), kTap) << "the tap's own frame moves the rider";
    // The click is handled in the input phase of the release's frame; what it writes carries
    // that frame's number like everything else the frame does.
    const auto resumed = lines("time_scale", "value", 1.0);
    ASSERT_EQ(resumed.size(), 1U);
    EXPECT_EQ(resumed.front()["frame"], kTap);
  }
}

TEST_F(HeadlessRunTest, InTestModeTheBannerShowsOnlyOncePlayHasStarted) {
  make_device(true);
  ASSERT_EQ(run(240, nlohmann::json::parse(R"([{"frame": 120, "tap": "TitleButton"}])")), 0);
  const auto init = lines("ads", "call", "initialize");
  ASSERT_FALSE(init.empty());
  EXPECT_EQ(init.front()["test_mode"], true);
  EXPECT_EQ(init.front()["frame"], 0) << "advertising starts when the start-up scene is created";
  const auto banner = lines("ads", "call", "banner_show");
  ASSERT_EQ(banner.size(), 1U);
  // The banner filled after 1 s of real time, but its routine counts game time, which stands still
  // behind the title page; about half a second of play after the title, it shows.
  const auto frame = banner[0]["frame"].get<std::uint64_t>();
  EXPECT_GT(frame, 120U);
  EXPECT_LE(frame, 150U);
}

TEST_F(HeadlessRunTest, AnInterstitialAfterNextIsSkippedByItsControlAndTheLevelLoadsOnce) {
  // Play starts after 30 s of real time, so the interstitial at the level's end is shown.
  make_device(false);
  ASSERT_EQ(run(2700, nlohmann::json::parse(R"([{"frame": 1900, "tap": "TitleButton"}])")), 0);
  const std::uint64_t lc = frame_of_log(strings::kLogLevelComplete);
  ASSERT_GT(lc, 1900U);

  make_device(false);
  nlohmann::json script = nlohmann::json::array();
  script.push_back({{"frame", 1900}, {"tap", strings::kButtonTitle}});
  script.push_back({{"frame", lc + 30}, {"tap", strings::kButtonNext}});
  script.push_back({{"frame", lc + 60}, {"tap", strings::kButtonNext}});  // under the ad: must not click
  script.push_back({{"frame", lc + 90}, {"tap", "AdSkipButton"}});
  ASSERT_EQ(run(static_cast<int>(lc) + 150, script), 0);
  EXPECT_EQ(frame_of_log(strings::kLogLevelComplete), lc) << "the run is reproducible";
  const auto shows = lines("ads", "call", "show");
  ASSERT_EQ(shows.size(), 1U);
  EXPECT_EQ(shows[0]["frame"], lc + 31) << "the release's frame, in which the click is handled";
  const auto finish = lines("ad_report", "kind", "finish");
  ASSERT_EQ(finish.size(), 1U);
  EXPECT_EQ(finish[0]["result"], "skipped");
  // Pressed at lc + 90 and released at lc + 91, before that frame runs; the frame's clock phase
  // delivers the report.
  EXPECT_EQ(finish[0]["frame"], lc + 91);
  EXPECT_EQ(scenes(), (std::vector<int>{0, 1, 2}));
  const auto level = lines("store", "key", strings::kKeyLevel);
  ASSERT_EQ(level.size(), 1U);
  EXPECT_EQ(level[0]["frame"], lc + 91);
}

}  // namespace
}  // namespace glide::testing
