// The whole round as a new player meets it: from a fresh data folder through the start-up scene,
// every level played well and left with "NextButton", from level 1 to level 10 and round to
// level 1 again, with the level reached stored at each step and interstitials no closer than the
// 30 s rule allows.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../level/level_fixture.hpp"
#include "app/service_overlays.hpp"
#include "level_run.hpp"
#include "services/game_strings.hpp"
#include "tiny_http_server.hpp"

namespace glide::testing {
namespace {

/// The real start-up scene, with the activation check asking a port nothing listens on: the fetch
/// fails at once and advertising starts, as it does on a device that cannot reach the server.
std::string start_up_scene() {
  nlohmann::json scene =
      nlohmann::json::parse(read_text(std::filesystem::path(GLIDE_SOURCE_DIR) / "assets/scenes/00-start.json"));
  bool found = false;
  for (auto& object : scene["objects"]) {
    for (auto& component : object.value("components", nlohmann::json::array())) {
      if (component["type"] == "AdsStateController") {
        found = true;
      }
    }
    for (auto& component : object["components"]) {
      if (component["type"] == "AdsStateController") {
        component["stateLink"] = "http://127.0.0.1:" + std::to_string(platform::webtest::closed_port()) + "/state";
      }
    }
  }
  EXPECT_TRUE(found) << "the start-up scene checks whether ads may run";
  return scene.dump();
}

/// Feeds each level its own good run, counted from the level's first frame, and leaves it with
/// "NextButton" half a second after the run's last step (the finger lifted after "LC"). The store
/// review card that every second level end brings up is closed first, as a player would.
class RoundPlayer {
 public:
  /// A script the player plays, or none (after a failure) when it is refused.
  static std::optional<app::InputScript> parsed(const std::string& text) {
    platform::Result<app::InputScript> script = app::InputScript::parse(text);
    EXPECT_TRUE(script.ok()) << script.error().line();
    return script.ok() ? std::optional<app::InputScript>(std::move(script.value())) : std::nullopt;
  }

  void operator()(platform::Engine& engine, std::uint64_t frame) {
    const int active = engine.scenes().active_build_index();
    if (active != level_) {
      level_ = active;
      script_.reset();
      if (active >= 1) {
        nlohmann::json steps = nlohmann::json::parse(read_text(good_run_file(active)));
        script_ = parsed(steps.dump());
        first_frame_ = frame;
        log_start_ = engine.world().log().lines().size();
        tap_.reset();
      }
    }
    if (script_) {
      const auto& lines = engine.world().log().lines();
      const std::vector<platform::LogLine> since(lines.begin() + static_cast<std::ptrdiff_t>(log_start_), lines.end());
      const app::InputScript::Locator locate = [&engine](const std::string& name) {
        return app::locate_ui(engine, name);
      };
      const std::uint64_t at = frame - first_frame_ + 1;
      script_->apply(at, since, engine.input(), locate);
      if (script_->done() && !tap_) {
        tap_ = parsed(R"([{"frame": )" + std::to_string(at + 30) + R"(, "tap": "NextButton"}])");
      }
      if (card_ && card_->done()) {
        card_.reset();
      }
      if (!card_ && script_->done() && !engine.input().pointer_held() &&
          app::locate_ui(engine, app::kReviewDismissControl)) {
        card_ = parsed(R"([{"frame": )" + std::to_string(at) + R"(, "tap": ")" + app::kReviewDismissControl + R"("}])");
        ++cards_closed;
      }
      if (card_) {
        card_->apply(at, since, engine.input(), locate);
      } else if (tap_ && !tap_->done()) {
        tap_->apply(at, since, engine.input(), locate);
        if (tap_->done()) {
          next_taps.push_back(frame);
        }
      }
    }
    app::update_service_overlays(engine);
  }

  std::vector<std::uint64_t> next_taps;  ///< frames in which "NextButton" was pressed
  int cards_closed = 0;

 private:
  int level_ = -1;
  std::optional<app::InputScript> script_;
  std::uint64_t first_frame_ = 0;
  std::size_t log_start_ = 0;
  std::optional<app::InputScript> tap_;
  std::optional<app::InputScript> card_;
};

TEST(WholeRound, FromAFreshInstallThroughEveryLevelAndRoundToLevelOne) {
  std::map<std::string, std::string> scenes{{"00-start.json", start_up_scene()}};
  for (int level = 1; level <= kLevelCount; ++level) {
    const std::filesystem::path file = level_scene_file(level);
    scenes[file.filename().string()] = read_text(file);
  }
  FixtureAssets assets(scenes);
  RunSetup setup;
  setup.assets = assets.root().string();
  setup.ad_duration = 2.0;
  RoundPlayer player;
  // Until the round is back at level 1.
  setup.until = [](const RunRecord& r) { return r.of_kind("scene").size() == kLevelCount + 2; };
  const RunRecord run =
      play(0, 40000, assets.data(), setup, [&](platform::Engine& engine, std::uint64_t f) { player(engine, f); });
  std::vector<int> loaded;
  for (const auto& e : run.of_kind("scene")) {
    loaded.push_back(e["index"].get<int>());
  }
  std::vector<int> expected_scenes{0};
  std::vector<int> expected_levels;
  for (int level = 1; level <= kLevelCount; ++level) {
    expected_scenes.push_back(level);
    expected_levels.push_back(level == kLevelCount ? 1 : level + 1);
  }
  expected_scenes.push_back(1);
  ASSERT_GE(loaded.size(), expected_scenes.size()) << run.summary();
  loaded.resize(expected_scenes.size());
  EXPECT_EQ(loaded, expected_scenes);
  std::vector<int> stored;
  for (const auto& e : run.of_kind("store")) {
    if (e["key"] == strings::kKeyLevel) {
      stored.push_back(e["value"].get<int>());
    }
  }
  stored.resize(std::min(stored.size(), expected_levels.size()));
  EXPECT_EQ(stored, expected_levels) << "\"Level\" after each next";
  EXPECT_EQ(run.count(strings::kLogLevelFailed), 0) << run.summary();

  // Interstitials: one at a next only when one is ready and more than 30 s of real time passed
  // since the last one (or since start-up); otherwise the next level comes at once. Each one
  // holds the next level back until it has finished.
  std::vector<std::uint64_t> shows;
  for (const auto& e : run.of_kind("ads")) {
    if (e["call"] == "show" && e["placement"] == strings::kPlacementInterstitial) {
      shows.push_back(e["frame"].get<std::uint64_t>());
    }
  }
  std::vector<std::uint64_t> ready;
  for (const auto& e : run.of_kind("ad_report")) {
    if (e["kind"] == "ready" && e["placement"] == strings::kPlacementInterstitial) {
      ready.push_back(e["frame"].get<std::uint64_t>());
    }
  }
  ASSERT_EQ(player.next_taps.size(), static_cast<std::size_t>(kLevelCount)) << run.summary();
  std::uint64_t last = 0;  // frame of the last interstitial
  std::size_t shown = 0;
  for (const std::uint64_t tap : player.next_taps) {
    const bool due = static_cast<double>(tap - last) / 60.0 > 30.0;
    const bool filled = std::any_of(ready.begin(), ready.end(), [&](std::uint64_t r) { return r > last && r <= tap; });
    const bool showed = shown < shows.size() && shows[shown] == tap;
    EXPECT_EQ(showed, due && filled) << "next at " << tap / 60.0 << " s, last interstitial at " << last / 60.0 << " s, "
                                     << (filled ? "one ready" : "none ready");
    if (showed) {
      last = shows[shown];
      ++shown;
    }
  }
  EXPECT_EQ(shown, shows.size()) << "every interstitial came at a next";
  EXPECT_GE(shown, 5U) << "the round is long enough for several";
  EXPECT_EQ(player.cards_closed, kLevelCount / 2) << "a review card at every second level end";
}

}  // namespace
}  // namespace glide::testing
