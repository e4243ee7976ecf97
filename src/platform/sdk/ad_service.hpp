#pragma once
// The ad service as the game sees it: placements that fill, full-screen videos that report how
// they ended, and a banner. This one is a local simulation, steered by the runner's options, so
// every path of the game's ads code can be played through without a network or an account.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.hpp"

namespace glide::platform {

/// How a full-screen ad ended.
enum class AdResult { Failed, Skipped, Finished };

/// Where the banner sits on the screen.
enum class BannerPosition { BottomCenter };

/// "failed", "skipped" or "finished", as the trace and the runner's options write them.
[[nodiscard]] const char* ad_result_name(AdResult result);
/// The result named `name` (see ad_result_name), or nothing for any other text.
[[nodiscard]] std::optional<AdResult> parse_ad_result(std::string_view name);

/// Receives the ad service's reports, always on the main thread, from AdService::tick.
class AdListener {
 public:
  AdListener() = default;
  virtual ~AdListener() = default;
  AdListener(const AdListener&) = default;
  AdListener& operator=(const AdListener&) = default;
  AdListener(AdListener&&) = default;
  AdListener& operator=(AdListener&&) = default;

  /// A placement has filled and can be shown.
  virtual void on_ad_ready(const std::string& placement) = 0;
  /// Something went wrong; `message` is the service's own text.
  virtual void on_ad_error(const std::string& message) = 0;
  /// A full-screen ad has started.
  virtual void on_ad_start(const std::string& placement) = 0;
  /// A full-screen ad has ended (or could not be shown: Failed).
  virtual void on_ad_finish(const std::string& placement, AdResult result) = 0;
};

/// How the simulation behaves; the runner fills this from its command line.
struct AdServiceOptions {
  /// Real seconds from initialisation (or a load request) until a placement is ready.
  double fill_delay = 1.0;
  /// Real seconds a full-screen ad runs before it finishes by itself.
  double duration = 5.0;
  /// Every full-screen ad ends with this result. Failed: the ad is not shown at all.
  std::optional<AdResult> forced_result;
  /// No placement ever fills.
  bool no_fill = false;
  /// When not empty, each fill attempt reports this error instead of filling.
  std::string error;
};

/// The simulated ad service. Placements "video" (the default, an interstitial), "rewardedVideo"
/// and "TheBannerPlacement" (the banner) start loading at initialisation; one that has been shown
/// must be loaded again. Reports are queued and delivered by tick(), which the frame loop calls
/// once per frame with the real frame time.
class AdService final : public System {
 public:
  static constexpr const char* kDefaultPlacement = "video";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";
  static constexpr const char* kBannerPlacement = "TheBannerPlacement";

  explicit AdService(World& world, AdServiceOptions options = {});
  /// The ad service of `world`, null when it has none.
  [[nodiscard]] static AdService* of(World& world) { return world.system<AdService>(); }

  // The SDK's interface.
  /// Starts the service; the first call starts every placement loading, later ones are only traced.
  void initialize(const std::string& game_id, bool test_mode);
  /// Registers `listener`, which reports reach while `owner` lives: once the owner is destroyed
  /// the entry is dead and never called. Registering the same pair twice keeps one entry.
  void add_listener(Handle<Component> owner, AdListener* listener);
  /// Registers a component that is its own listener.
  template <class T>
  requires std::derived_from<T, Component> && std::derived_from<T, AdListener>
  void add_listener(T& component) { add_listener(Handle<Component>(&component), static_cast<AdListener*>(&component)); }
  /// Whether the default placement can be shown now.
  [[nodiscard]] bool is_ready() const { return is_ready(kDefaultPlacement); }
  [[nodiscard]] bool is_ready(const std::string& placement) const;
  /// Asks for a placement to fill (again); it reports ready after the fill delay.
  void load(const std::string& placement);
  /// Shows the default placement full-screen.
  void show() { show(kDefaultPlacement); }
  /// Shows a placement full-screen; one that is not ready reports an error and ends Failed.
  void show(const std::string& placement);
  void set_banner_position(BannerPosition position);
  /// Shows the banner of `placement`, at once when it is ready, else as soon as it fills.
  void show_banner(const std::string& placement);

  // Driving the simulation.
  /// Advances fills and the running ad by `real_dt` real seconds, then delivers queued reports.
  void tick(double real_dt);
  /// The player pressed the skip control: the running ad ends Skipped (or as forced).
  void skip();

  // Read-only state, for drawing the overlays and for tests.
  [[nodiscard]] bool initialized() const { return initialized_; }
  [[nodiscard]] bool test_mode() const { return test_mode_; }
  [[nodiscard]] const std::string& game_id() const { return game_id_; }
  /// Whether a full-screen ad covers the game.
  [[nodiscard]] bool showing() const { return !showing_.empty(); }
  /// The placement being shown full-screen; empty when none.
  [[nodiscard]] const std::string& showing_placement() const { return showing_; }
  /// Real seconds until the running ad finishes by itself.
  [[nodiscard]] double time_left() const { return time_left_; }
  [[nodiscard]] bool banner_visible() const { return !banner_.empty(); }
  /// The placement of the visible banner; empty when none.
  [[nodiscard]] const std::string& banner_placement() const { return banner_; }
  [[nodiscard]] BannerPosition banner_position() const { return banner_position_; }
  /// Registered listeners whose owners still live.
  [[nodiscard]] std::size_t listener_count() const;
  [[nodiscard]] const AdServiceOptions& options() const { return options_; }

 private:
  enum class Fill { Idle, Loading, Ready, NoFill };
  struct Placement {
    std::string id;
    bool banner = false;
    Fill fill = Fill::Idle;
    double wait = 0.0;  ///< real seconds left until a load ends
  };
  enum class ReportKind { Ready, Error, Start, Finish };
  struct Report {
    ReportKind kind = ReportKind::Ready;
    std::string placement;
    AdResult result = AdResult::Failed;
    std::string message;
  };
  struct ListenerEntry {
    Handle<Component> owner;
    AdListener* listener = nullptr;
  };

  Placement* find(const std::string& id);
  [[nodiscard]] const Placement* find(const std::string& id) const;
  void start_loading(Placement& p);
  void fail_show(const std::string& placement, std::string message);
  void end_show(AdResult result);
  void deliver(const Report& report);

  World* world_ = nullptr;
  AdServiceOptions options_;
  std::vector<Placement> placements_;
  std::vector<ListenerEntry> listeners_;
  std::vector<Report> queue_;
  std::string game_id_;
  bool initialized_ = false;
  bool test_mode_ = false;
  std::string showing_;
  double time_left_ = 0.0;
  std::string banner_;
  std::string banner_wanted_;  ///< asked for before it filled
  BannerPosition banner_position_ = BannerPosition::BottomCenter;
};

}  // namespace glide::platform
