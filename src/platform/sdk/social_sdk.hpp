#pragma once
// The social network SDK as the game uses it: an asynchronous start-up, the app's activation,
// app events, and a callback for when the SDK's own screens hide the game. A local stand-in
// that records every call in the trace.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.hpp"

namespace glide::platform {

/// Parameters of an app event: text keys to text or number values.
using AppEventParams = std::map<std::string, nlohmann::json>;

/// How the stand-in behaves; the runner fills this from its command line.
struct SocialSdkOptions {
  /// Ticks from an initialise request until its completion callback runs.
  int init_ticks = 3;
  /// Initialisation completes without success: is_initialized() stays false.
  bool init_fails = false;
  /// At this frame the SDK hides the game (hide callbacks get false).
  std::optional<std::uint64_t> hide_frame;
  /// At this frame the SDK shows the game again (hide callbacks get true).
  std::optional<std::uint64_t> show_frame;
};

/// The social SDK stand-in. Callbacks run on the main thread, from tick().
class SocialSdk final : public System {
 public:
  /// The SDK's standard name of the app-activation event.
  static constexpr const char* kAppActivatedEvent = "app_activated";
  /// The SDK's standard name of the content-id parameter.
  static constexpr const char* kContentIdParam = "content_id";

  explicit SocialSdk(World& world, SocialSdkOptions options = {});
  /// The social SDK of `world`, null when it has none.
  [[nodiscard]] static SocialSdk* of(World& world) { return world.system<SocialSdk>(); }

  /// Starts the SDK; `on_init_complete` runs a few ticks later whether or not that worked (ask
  /// is_initialized()), `on_hide` whenever the SDK hides (false) or shows (true) the game. With an
  /// `owner`, neither runs once that component is destroyed. Every request completes on its own.
  void initialize(std::function<void()> on_init_complete, std::function<void(bool shown)> on_hide,
                  Handle<Component> owner = {});
  [[nodiscard]] bool is_initialized() const { return initialized_; }
  /// Reports that the app has been opened.
  void activate_app();
  /// Logs an app event with an optional value to sum.
  void log_app_event(const std::string& name, std::optional<double> value_to_sum, const AppEventParams& params);

  /// Completes due initialise requests and plays the hide and show of the options.
  void tick(double real_dt);

  // Read-only state, for overlays and tests.
  /// Whether the SDK's own screen hides the game now.
  [[nodiscard]] bool hiding_game() const { return hiding_; }
  [[nodiscard]] int initialize_requests() const { return requests_; }

 private:
  struct Pending {
    std::function<void()> on_complete;
    Handle<Component> owner;
    bool owned = false;
    int ticks_left = 0;
  };
  struct HideCallback {
    std::function<void(bool)> call;
    Handle<Component> owner;
    bool owned = false;
  };
  void set_hidden(bool hidden);

  World* world_ = nullptr;
  SocialSdkOptions options_;
  std::vector<Pending> pending_;
  std::vector<HideCallback> hide_callbacks_;
  bool initialized_ = false;
  bool hiding_ = false;
  bool hide_done_ = false;
  bool show_done_ = false;
  int requests_ = 0;
};

}  // namespace glide::platform
