/*
 * Drives a rating controller through its dialog and button calls and counts the review requests
 * that reach the world's trace. The fixture's open() builds a two-scene game whose listener adds
 * to `requests`, so a test calls it before asking for the instance. Tests compare that total, and
 * in places the world's own counter, across repeated calls, a scene load and a restart.
 */
#include "services/rating_controller.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../level/level_fixture.hpp"
#include "services/rating_counter.hpp"

namespace glide::testing {
namespace {

using services::RatingController;
using services::RatingCounter;

std::string rating_scene(int freq) {
  return R"({"objects": [{"name": "Rating", "components": [{"type": "RatingController", "ratingFreq": )" +
         std::to_string(freq) + R"(}]}]})";
}

class RatingTest : public ::testing::Test {
 protected:
  // The tally is zeroed and the listener set before start(0), so requests from the first frame
  // would count too.
  void open(int freq, int second_freq = 5) {
    assets = std::make_unique<FixtureAssets>(std::map<std::string, std::string>{
        {"00-a.json", rating_scene(freq)}, {"01-b.json", rating_scene(second_freq)}});
    game = std::make_unique<Game>(assets->root(), assets->data());
    requests = 0;
    game->world().trace().set_listener([this](const nlohmann::json& line) {
      if (line["event"] == "review") {
        ++requests;
      }
    });
    game->start(0);
    game->run(1);
  }
  std::unique_ptr<FixtureAssets> assets;
  std::unique_ptr<Game> game;
  int requests = 0;
};

TEST_F(RatingTest, RequestsEveryRatingFreqthLevelEnd) {
  struct Case {
    int freq;
    std::vector<int> requests_after_each;  // cumulative requests after calls 1, 2, 3, 4
    std::vector<int> count_after_each;
  };
  // With freq 2 the first call leaves the count at 1; the second reaches 2, requests and puts it
  // back to 0. Frequencies 0 and -3 request on each call, as 1 does.
  const Case cases[] = {{2, {0, 1, 1, 2}, {1, 0, 1, 0}},
                        {1, {1, 2, 3, 4}, {0, 0, 0, 0}},
                        {0, {1, 2, 3, 4}, {0, 0, 0, 0}},
                        {-3, {1, 2, 3, 4}, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    open(c.freq);
    for (std::size_t i = 0; i < 4; ++i) {
      RatingController::instance(game->world())->show_rating_dialog();
      EXPECT_EQ(requests, c.requests_after_each[i]) << "freq " << c.freq << " call " << i + 1;
      EXPECT_EQ(RatingCounter::of(game->world()).request_count, c.count_after_each[i])
          << "freq " << c.freq << " call " << i + 1;
    }
  }
}

TEST_F(RatingTest, ButtonRequestsAtOnceAndLeavesTheCount) {
  open(2);
  RatingController::instance(game->world())->show_rating_dialog();
  // Were the button to reset the count, the last dialog call would be a first one again and
  // `requests` would stay at 1.
  RatingController::instance(game->world())->rating_button_clicked();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(RatingCounter::of(game->world()).request_count, 1);
  RatingController::instance(game->world())->show_rating_dialog();
  EXPECT_EQ(requests, 2);
}

TEST_F(RatingTest, ALaterCopyRemovesItselfAndTheFirstFrequencyHolds) {
  open(2, 5);
  RatingController* first = RatingController::instance(game->world()).get();
  game->world().system<platform::SceneManager>()->load_scene(1);
  game->run(2);
  EXPECT_EQ(RatingController::instance(game->world()).get(), first);
  EXPECT_EQ(game->world().find_objects_of_type<RatingController>().size(), 1U);
  // Two calls tell the frequencies apart: 2 gives one request, the later copy's 5 would give none.
  RatingController::instance(game->world())->show_rating_dialog();
  RatingController::instance(game->world())->show_rating_dialog();
  EXPECT_EQ(requests, 1) << "the first copy's frequency of 2 applies";
}

TEST_F(RatingTest, ARestartCountsFromZero) {
  open(2);
  RatingController::instance(game->world())->show_rating_dialog();
  open(2);
  // A count of 1 carried over from the first game would reach 2 here and request.
  RatingController::instance(game->world())->show_rating_dialog();
  EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace glide::testing
