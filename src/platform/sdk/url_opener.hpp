#pragma once
// Opens web addresses in the user's browser, for links such as the privacy policy.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/core/world.hpp"

namespace glide::platform {

/// Opens http and https addresses with the desktop's opener; anything else is refused.
class UrlOpener final : public System {
 public:
  /// With `open_for_real` false (the headless runner, tests) addresses are only traced.
  explicit UrlOpener(World& world, bool open_for_real = false);
  ~UrlOpener() override;
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;
  UrlOpener(UrlOpener&&) = delete;
  UrlOpener& operator=(UrlOpener&&) = delete;
  /// The opener of `world`, null when it has none.
  [[nodiscard]] static UrlOpener* of(World& world) { return world.system<UrlOpener>(); }

  /// Whether `url` is one this opener hands on: its scheme is http or https, in any case.
  [[nodiscard]] static bool is_openable(const std::string& url);
  /// Opens `url` (traced as "open_url"); refuses anything not openable with a warning. Returns
  /// whether it was accepted.
  bool open(const std::string& url);
  /// Collects openers that have ended (the frame loop calls this now and then).
  void tick(double real_dt);

 private:
  World* world_ = nullptr;
  bool open_for_real_ = false;
  std::vector<pid_t> children_;
};

}  // namespace glide::platform
