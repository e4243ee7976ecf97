/*
 * Runs the screens of a level from the title page to the complete or failed panel. start finds the
 * path follower and the fill image, picks one variant of each end screen and stops game time;
 * close_title sets time going again and reveals the label and the bar. While the level runs,
 * update copies the travelled part of the path into the bar. A failure sets failed_, which blocks
 * any later completion. The buttons that leave a level, and the failure counters, request
 * interstitials with callbacks kept in the world, not in this component.
 */
#include "level/ui_manager.hpp"

#include "level/level_progress.hpp"
#include "level/player.hpp"
#include "platform/core/reflection_impl.hpp"
#include "platform/path/path_follower.hpp"
#include "platform/scene/scene_manager.hpp"
#include "platform/sdk/url_opener.hpp"
#include "platform/store/key_value_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "services/game_strings.hpp"
#include "services/rating_controller.hpp"

namespace glide::level {

UiManager::SharedCallbacks& UiManager::shared_callbacks(platform::World& world) {
  return world.shared<SharedCallbacks>();
}

// The bound names are separate from the C++ names, so renaming a member here must leave its string
// as it is.
void UiManager::describe(platform::TypeBuilder<UiManager>& t) {
  t.field("LEVCOMPL", &UiManager::complete_panel);
  t.field("LEVFAIL", &UiManager::fail_panel);
  t.field("titlepage", &UiManager::title_page);
  t.field("LCS", &UiManager::complete_variants);
  t.field("LFS", &UiManager::fail_variants);
  t.field("leveL", &UiManager::level_label);
  t.field("fill", &UiManager::progress_bar);
  t.field("privacyUrl", &UiManager::privacy_url);
  t.method("title", &UiManager::close_title);
  t.method("pp", &UiManager::open_privacy_policy);
  t.method("LC", &UiManager::level_complete);
  t.method("LF", &UiManager::level_failed);
  t.method("next", &UiManager::next_level);
  t.method("retry", &UiManager::retry_level);
  t.method("AdsFail", &UiManager::count_fail_ad);
  t.method("AdsFailS", &UiManager::count_fail_ad_second);
}

void UiManager::warn_missing(const char* field) {
  world().log().warning("UIMANAGER on '" + game_object().name() + "': " + field +
                        " is not set in the scene; that step is skipped");
}

void UiManager::start() {
  player_ = world().find_object_of_type<Player>();
  if (Player* rider = player_.get()) {
    // This search takes in the rider itself and every ancestor, while Skate::follower looks at the
    // direct parent only.
    follower_ = rider->game_object().get_component_in_parent<platform::PathFollower>();
  }
  if (!follower_) {
    warn_missing("a rider with a path follower on it or an ancestor");
  }
  // progress_bar is only the frame; the image that fills up sits on its first child.
  if (platform::Image* frame = progress_bar.get()) {
    if (platform::Transform* first = frame->transform().child(0)) {
      fill_image_ = first->game_object().get_component<platform::Image>();
    }
  }
  if (!fill_image_) {
    warn_missing("fill (an image whose first child carries the fill image)");
  }
  const platform::SceneManager* scenes = platform::SceneManager::of(world());
  // The build index serves directly as the level number: index 3 shows LEVEL 3, and without a
  // scene manager the label shows LEVEL 0.
  const int index = scenes != nullptr ? scenes->active_build_index() : 0;
  if (platform::Text* label = level_label.get()) {
    label->set_text("LEVEL " + std::to_string(index));
    // The label stays hidden, like the bar below, until end_title_after_delay shows both.
    label->set_enabled(false);
  } else {
    warn_missing("leveL");
  }
  if (platform::Image* frame = progress_bar.get()) {
    frame->set_enabled(false);
  }
  // Game time stands still behind the title page until close_title sets the scale back to 1.
  world().set_time_scale(0.0F);
  // The picks index the lists below without a range check, so they must stay under the list size:
  // three variants allow 0, 1 or 2.
  complete_variant_ = world().random().range(0, static_cast<int>(complete_variants.size()));
  fail_variant_ = world().random().range(0, static_cast<int>(fail_variants.size()));
  // The empty test has to come first, because even index 0 is out of range in an empty list. Only
  // the variant is activated here; the panels wait for level_complete or level_failed.
  if (!complete_variants.empty() && complete_variants[static_cast<std::size_t>(complete_variant_)]) {
    complete_variants[static_cast<std::size_t>(complete_variant_)]->set_active(true);
  } else {
    warn_missing("LCS (at least one complete-screen variant)");
  }
  if (!fail_variants.empty() && fail_variants[static_cast<std::size_t>(fail_variant_)]) {
    fail_variants[static_cast<std::size_t>(fail_variant_)]->set_active(true);
  } else {
    warn_missing("LFS (at least one fail-screen variant)");
  }
}

void UiManager::update() {
  // Without a follower progress_ keeps its last value, which is 0 at the beginning.
  if (platform::PathFollower* f = follower_.get()) {
    progress_ = f->travelled_fraction();
  }
  if (platform::Image* image = fill_image_.get()) {
    image->set_fill_amount(static_cast<float>(progress_));
  }
}

void UiManager::close_title() {
  // The routine waits one second of game time, so its wait can only run out once the next line
  // lifts the scale from 0.
  start_routine(end_title_after_delay());
  world().set_time_scale(1.0F);
}

platform::Routine UiManager::end_title_after_delay() {
  co_await platform::WaitSeconds(1.0);
  if (title_page) {
    title_page->set_active(false);
  }
  if (platform::Text* label = level_label.get()) {
    label->set_enabled(true);
  }
  if (platform::Image* frame = progress_bar.get()) {
    frame->set_enabled(true);
  }
}

void UiManager::open_privacy_policy() {
  if (platform::UrlOpener* opener = platform::UrlOpener::of(world())) {
    opener->open(privacy_url);
  }
}

void UiManager::level_complete() {
  if (failed_) {
    return;
  }
  world().log().info(strings::kLogLevelComplete);
  if (complete_panel) {
    complete_panel->set_active(true);
  }
  if (services::RatingController* rating = services::RatingController::instance(world()).get()) {
    rating->show_rating_dialog();
  }
}

void UiManager::level_failed() {
  // One guard serves both: a level fails once, and a failed level never completes.
  if (failed_) {
    // Each skate counts its own crash, so a second report from the other skate stops here.
    return;
  }
  world().log().info(strings::kLogLevelFailed);
  failed_ = true;
  if (fail_panel) {
    fail_panel->set_active(true);
  }
  if (services::RatingController* rating = services::RatingController::instance(world()).get()) {
    rating->show_rating_dialog();
  }
}

void UiManager::next_level() {
  // A reference to the shared slot, not a copy: the callback made below is stored there and reused
  // on the next call.
  services::CompletionCallback& callback = shared_callbacks(world()).load_next_level;
  if (!callback) {
    callback = services::make_callback(load_next_level_action(world()));
  }
  show_interstitial(world(), callback);
}

void UiManager::retry_level() {
  services::CompletionCallback& callback = shared_callbacks(world()).reload_level;
  if (!callback) {
    callback = services::make_callback(reload_level_action(world()));
  }
  show_interstitial(world(), callback);
}

void UiManager::fail_ad_request(services::CompletionCallback& slot) {
  platform::KeyValueStore* store = world().system<platform::KeyValueStore>();
  if (store == nullptr) {
    return;
  }
  // The raised count is stored before the test. A count equal to kFailAdsThreshold still returns;
  // the failure that takes it past the threshold is the first to ask for an ad.
  store->set_int(strings::kKeyFailAds, store->get_int(strings::kKeyFailAds, 0) + 1);
  if (store->get_int(strings::kKeyFailAds, 0) <= kFailAdsThreshold) {
    return;
  }
  if (!slot) {
    slot = services::make_callback(reset_fail_ads_action(world()));
  }
  // Nothing in this method lowers the count, so as long as it stays above the threshold each
  // further failure asks again.
  show_interstitial(world(), slot);
}

void UiManager::count_fail_ad() {
  fail_ad_request(shared_callbacks(world()).reset_fail_ads);
}

// Raises the same stored count as count_fail_ad; only the callback slot differs.
void UiManager::count_fail_ad_second() {
  fail_ad_request(shared_callbacks(world()).reset_fail_ads_second);
}

}  // namespace glide::level
