#pragma once
// Starts the social network's and the analytics SDKs with the app and reports the app's
// activation; the social SDK's screens pause the game while they hide it.

#include "platform/core/reflection.hpp"

namespace glide::services {

/// Single-instance service with no settings of its own.
class SocialController final : public platform::Component {
 public:
  static constexpr const char* kTypeName = "SocialController";

  void awake() override;
  void on_enable() override;
  void start() override;

  /// The social SDK's init-complete callback.
  void on_init_complete();
  /// The social SDK's hide callback: time stops while the game is hidden.
  void on_hide_game(bool shown);

  /// The surviving copy of a running game.
  static platform::Handle<SocialController>& instance(platform::World& world);
};

}  // namespace glide::services
