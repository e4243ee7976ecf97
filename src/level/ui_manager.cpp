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
#include "services/rating_controller.hpp"

namespace glide::level {

services::CompletionCallback UIMANAGER::LoadNextLevel;
services::CompletionCallback UIMANAGER::ReloadLevel;
services::CompletionCallback UIMANAGER::ResetFailAdsCount;
services::CompletionCallback UIMANAGER::ResetFailAdsCountS;

void UIMANAGER::reset_class_state() {
  LoadNextLevel = nullptr;
  ReloadLevel = nullptr;
  ResetFailAdsCount = nullptr;
  ResetFailAdsCountS = nullptr;
}

void UIMANAGER::describe(platform::TypeBuilder<UIMANAGER>& t) {
  t.field("LEVCOMPL", &UIMANAGER::LEVCOMPL);
  t.field("LEVFAIL", &UIMANAGER::LEVFAIL);
  t.field("titlepage", &UIMANAGER::titlepage);
  t.field("LCS", &UIMANAGER::LCS);
  t.field("LFS", &UIMANAGER::LFS);
  t.field("leveL", &UIMANAGER::leveL);
  t.field("fill", &UIMANAGER::fill);
  t.field("privacyUrl", &UIMANAGER::privacyUrl);
  t.method("title", &UIMANAGER::title);
  t.method("pp", &UIMANAGER::pp);
  t.method("LC", &UIMANAGER::LC);
  t.method("LF", &UIMANAGER::LF);
  t.method("next", &UIMANAGER::next);
  t.method("retry", &UIMANAGER::retry);
  t.method("AdsFail", &UIMANAGER::AdsFail);
  t.method("AdsFailS", &UIMANAGER::AdsFailS);
}

void UIMANAGER::warn_missing(const char* field) {
  world().log().warning("UIMANAGER on '" + game_object().name() + "': " + field +
                        " is not set in the scene; that step is skipped");
}

void UIMANAGER::start() {
  playerRef = world().find_object_of_type<PLAYER>();
  if (PLAYER* rider = playerRef.get()) {
    follower = rider->game_object().get_component_in_parent<platform::PathFollower>();
  }
  if (!follower) {
    warn_missing("a rider with a path follower on it or an ancestor");
  }
  if (platform::Image* frame = fill.get()) {
    if (platform::Transform* first = frame->transform().child(0)) {
      fillImage = first->game_object().get_component<platform::Image>();
    }
  }
  if (!fillImage) {
    warn_missing("fill (an image whose first child carries the fill image)");
  }
  const platform::SceneManager* scenes = platform::SceneManager::of(world());
  const int index = scenes != nullptr ? scenes->active_build_index() : 0;
  if (platform::Text* label = leveL.get()) {
    label->set_text("LEVEL " + std::to_string(index));
    label->set_enabled(false);
  } else {
    warn_missing("leveL");
  }
  if (platform::Image* frame = fill.get()) {
    frame->set_enabled(false);
  }
  world().set_time_scale(0.0F);
  completeVariant = world().random().range(0, static_cast<int>(LCS.size()));
  failVariant = world().random().range(0, static_cast<int>(LFS.size()));
  if (!LCS.empty() && LCS[static_cast<std::size_t>(completeVariant)]) {
    LCS[static_cast<std::size_t>(completeVariant)]->set_active(true);
  } else {
    warn_missing("LCS (at least one complete-screen variant)");
  }
  if (!LFS.empty() && LFS[static_cast<std::size_t>(failVariant)]) {
    LFS[static_cast<std::size_t>(failVariant)]->set_active(true);
  } else {
    warn_missing("LFS (at least one fail-screen variant)");
  }
}

void UIMANAGER::update() {
  if (platform::PathFollower* f = follower.get()) {
    progress = f->travelled_fraction();
  }
  if (platform::Image* image = fillImage.get()) {
    image->set_fill_amount(static_cast<float>(progress));
  }
}

void UIMANAGER::title() {
  start_routine(TitleDelay());
  world().set_time_scale(1.0F);
}

platform::Routine UIMANAGER::TitleDelay() {
  co_await platform::WaitSeconds(1.0);
  if (titlepage) {
    titlepage->set_active(false);
  }
  if (platform::Text* label = leveL.get()) {
    label->set_enabled(true);
  }
  if (platform::Image* frame = fill.get()) {
    frame->set_enabled(true);
  }
}

void UIMANAGER::pp() {
  if (platform::UrlOpener* opener = platform::UrlOpener::of(world())) {
    opener->open(privacyUrl);
  }
}

void UIMANAGER::LC() {
  if (failed) {
    return;
  }
  world().log().info("LC");
  if (LEVCOMPL) {
    LEVCOMPL->set_active(true);
  }
  if (services::RatingController* rating = services::RatingController::instance.get()) {
    rating->ShowRatingDialog();
  }
}

void UIMANAGER::LF() {
  if (doneCount != 0) {
    return;
  }
  world().log().info("LF");
  failed = true;
  if (LEVFAIL) {
    LEVFAIL->set_active(true);
  }
  doneCount += 1;
  if (services::RatingController* rating = services::RatingController::instance.get()) {
    rating->ShowRatingDialog();
  }
}

void UIMANAGER::next() {
  if (!LoadNextLevel) {
    LoadNextLevel = services::make_callback(load_next_level_action(world()));
  }
  show_interstitial(world(), LoadNextLevel);
}

void UIMANAGER::retry() {
  if (!ReloadLevel) {
    ReloadLevel = services::make_callback(reload_level_action(world()));
  }
  show_interstitial(world(), ReloadLevel);
}

void UIMANAGER::fail_ad_request(services::CompletionCallback& slot) {
  platform::KeyValueStore* store = world().system<platform::KeyValueStore>();
  if (store == nullptr) {
    return;
  }
  store->set_int(kFailAdsKey, store->get_int(kFailAdsKey, 0) + 1);
  if (store->get_int(kFailAdsKey, 0) <= kFailAdsThreshold) {
    return;
  }
  if (!slot) {
    slot = services::make_callback(reset_fail_ads_action(world()));
  }
  show_interstitial(world(), slot);
}

void UIMANAGER::AdsFail() {
  fail_ad_request(ResetFailAdsCount);
}

void UIMANAGER::AdsFailS() {
  fail_ad_request(ResetFailAdsCountS);
}

}  // namespace glide::level
