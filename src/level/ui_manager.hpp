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

class PLAYER;

/// Owns the screens of one level scene.
class UIMANAGER final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "UIMANAGER";
  /// The privacy-policy text the privacy button opens unless the scene sets another.
  static constexpr const char* kDefaultPrivacyUrl = "https://glidelane.example.com/privacy-policy.txt";
  static void describe(platform::TypeBuilder<UIMANAGER>& t);

  void start() override;
  void update() override;

  /// Title button: resume time and end the title page a second later.
  void title();
  /// Privacy-policy button.
  void pp();
  /// Level complete (the rider reached the end of the path).
  void LC();
  /// Level failed (a crash or a fall); acts once.
  void LF();
  /// Leaves for the next level through the ads controller.
  void next();
  /// Plays this level again through the ads controller.
  void retry();
  /// Counts a failure; from the sixth on asks for an interstitial.
  void AdsFail();
  /// The same as AdsFail with its own callback object.
  void AdsFailS();

  /// Ends the title page after one second of game time.
  platform::Routine TitleDelay();

  [[nodiscard]] int complete_variant() const { return completeVariant; }
  [[nodiscard]] int fail_variant() const { return failVariant; }
  [[nodiscard]] bool has_failed() const { return failed; }

  // The class-wide callbacks handed to the ads controller, made on first use.
  static services::CompletionCallback LoadNextLevel;
  static services::CompletionCallback ReloadLevel;
  static services::CompletionCallback ResetFailAdsCount;
  static services::CompletionCallback ResetFailAdsCountS;
  /// Back to the state at the start of the game (no callback made yet).
  static void reset_class_state();

 private:
  int doneCount = 0;

 public:
  platform::Handle<platform::GameObject> LEVCOMPL;
  platform::Handle<platform::GameObject> LEVFAIL;
  platform::Handle<platform::GameObject> titlepage;
  std::vector<platform::Handle<platform::GameObject>> LCS;
  std::vector<platform::Handle<platform::GameObject>> LFS;
  platform::Handle<platform::Text> leveL;
  platform::Handle<platform::Image> fill;
  std::string privacyUrl = kDefaultPrivacyUrl;

 private:
  platform::Handle<PLAYER> playerRef;
  int completeVariant = 0;
  int failVariant = 0;
  platform::Handle<platform::Image> fillImage;
  platform::Handle<platform::PathFollower> follower;
  double progress = 0.0;
  bool failed = false;

  void warn_missing(const char* field);
  void fail_ad_request(services::CompletionCallback& slot);
};

}  // namespace glide::level
