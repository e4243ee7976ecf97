#pragma once
// Decides once per device whether advertising may start, from a small remote on/off text file.

#include <string>

#include "platform/core/reflection.hpp"
#include "platform/core/routine.hpp"

namespace glide::services {

/// Single-instance service; fetches the on/off file at every start until the activation is stored.
class AdsStateController final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "AdsStateController";
  /// Where the on/off file lives unless the scene sets another address.
  static constexpr const char* kDefaultStateLink = "https://downloads.glidelane.example.com/ads/state.txt";
  static void describe(platform::TypeBuilder<AdsStateController>& t);

  void start() override;

  /// The surviving copy of a running game.
  static platform::Handle<AdsStateController>& instance(platform::World& world);
  /// Whether a body allows advertising: exactly "true", "True" or "TRUE", nothing trimmed.
  static bool accepts(const std::string& body);

  /// Location of the remote activation file.
  std::string state_link = kDefaultStateLink;

 private:
  void claim_instance();
  platform::Routine check_ads_state();
};

}  // namespace glide::services
