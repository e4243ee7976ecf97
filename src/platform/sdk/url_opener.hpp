#pragma once
// Opens web addresses in the user's browser, for links such as the privacy policy.

#include <sys/types.h>

#include <string>
#include <string_view>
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

  /// Whether `url` is one this opener hands on: its scheme is http or https, in any case, and
  /// it names a host ("http://host..."; "http:" or "http:/etc/passwd" do not).
  [[nodiscard]] static bool is_openable(std::string_view url);
  /// Opens `url`; refuses, with a warning, anything not openable or that the system would not
  /// launch. Only what was launched is traced ("open_url"). Returns whether it was launched.
  bool open(const std::string& url);
  /// Collects openers that have ended, warning about one that failed (the frame loop calls
  /// this now and then).
  void tick(double real_dt);

 private:
  /// A desktop opener still running, and the address it was given (as warnings quote it).
  struct Child {
    pid_t pid = 0;
    std::string quoted_url;
  };
  World* world_ = nullptr;
  bool open_for_real_ = false;
  std::vector<Child> children_;
};

}  // namespace glide::platform
