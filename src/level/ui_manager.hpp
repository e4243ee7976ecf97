#pragma once
// The level's screens: title page, level label, progress bar, the complete and failed panels,
// and the buttons that leave a level.

#include <string>
#include <vector>

#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"
#include "services/completion_callback.hpp"

namespace glide::platform {
class Image;
class PathFollower;
class Text;
}  // namespace glide::platform

namespace glide::level {

class Player;

/// Owns the screens of one level scene.
class UiManager final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "UIMANAGER";
  /// The privacy-policy text the privacy button opens unless the scene sets another.
  static constexpr const char* kDefaultPrivacyUrl = "https://glidelane.example.com/privacy-policy.txt";
  static void describe(platform::TypeBuilder<UiManager>& t);

  void start() override;
  void update() override;

  /// Title button: resume time and end the title page a second later.
  void close_title();
  /// Privacy-policy button.
  void open_privacy_policy();
  /// Level complete (the rider reached the end of the path).
  void level_complete();
  /// Level failed (a crash or a fall); acts once.
  void level_failed();
  /// Leaves for the next level through the ads controller.
  void next_level();
  /// Plays this level again through the ads controller.
  void retry_level();
  /// Counts a failure; from the sixth on asks for an interstitial.
  void count_fail_ad();
  /// The same as AdsFail with its own callback object.
  void count_fail_ad_second();

  /// Ends the title page after one second of game time.
  platform::Routine end_title_after_delay();

  [[nodiscard]] int complete_variant() const { return complete_variant_; }
  [[nodiscard]] int fail_variant() const { return fail_variant_; }
  [[nodiscard]] bool has_failed() const { return failed_; }

  /// The callbacks every copy of a running game hands to the ads controller, each made on first
  /// use and then the same object for the rest of the run.
  struct SharedCallbacks {
    services::CompletionCallback load_next_level;
    services::CompletionCallback reload_level;
    services::CompletionCallback reset_fail_ads;
    services::CompletionCallback reset_fail_ads_second;
  };
  /// The shared callbacks of a running game.
  static SharedCallbacks& shared_callbacks(platform::World& world);

 public:
  platform::Handle<platform::GameObject> complete_panel;
  platform::Handle<platform::GameObject> fail_panel;
  platform::Handle<platform::GameObject> title_page;
  std::vector<platform::Handle<platform::GameObject>> complete_variants;
  std::vector<platform::Handle<platform::GameObject>> fail_variants;
  platform::Handle<platform::Text> level_label;
  platform::Handle<platform::Image> progress_bar;
  std::string privacy_url = kDefaultPrivacyUrl;

 private:
  platform::Handle<Player> player_;
  int complete_variant_ = 0;
  int fail_variant_ = 0;
  platform::Handle<platform::Image> fill_image_;
  platform::Handle<platform::PathFollower> follower_;
  double progress_ = 0.0;
  /// The level has failed: it fails only once and never completes after.
  bool failed_ = false;

  void warn_missing(const char* field);
  void fail_ad_request(services::CompletionCallback& slot);
};

}  // namespace glide::level
