#pragma once
// The rider's numbers that the rider, its skates and their tests share: the animator layers the
// game sets, their weights, and one row per kind of jump.

#include <array>
#include <glm/glm.hpp>

#include "level/skate.hpp"
#include "services/game_strings.hpp"

namespace glide::level {

/// Layer of the rider's animator that tucks the body (0: upright, 1: fully tucked).
inline constexpr int kTuckLayer = 2;
/// Layer of the rider's animator that plays the take-off and landing poses.
inline constexpr int kAirLayer = 3;
/// Tuck while cruising without a boost.
inline constexpr float kCruiseTuck = 0.3F;
/// Tuck of the take-off pose.
inline constexpr float kTakeOffTuck = 0.8F;

/// One kind of jump: the skate flag that both skates must raise, the launch it gives, and the
/// lines it writes. Both skates raising the flag show the take-off pose in each per-frame step
/// until the next physics step launches the rider and lowers both flags.
struct JumpKind {
  /// The flag each skate raises when it meets this kind's piece.
  bool Skate::*flag = nullptr;
  /// The rider's velocity at the launch, in world axes.
  glm::vec3 launch{0.0F};
  /// Written in each per-frame step that shows the take-off pose; null for none.
  const char* take_off_line = nullptr;
  /// Written at the launch; null for none.
  const char* launch_line = nullptr;
};

/// A spring pad (both skates met one) launches high; a jump ramp (both skates left it) long.
/// The spring comes first in both steps.
inline constexpr std::array<JumpKind, 2> kJumpKinds{{
    {&Skate::spring_jump, {0.0F, 14.0F, 11.0F}, nullptr, strings::kLogSpringLaunch},
    {&Skate::ramp_jump, {0.0F, 8.0F, 10.0F}, strings::kLogRampJump, nullptr},
}};
/// The spring pad's row of kJumpKinds.
inline constexpr const JumpKind& kSpringJump = kJumpKinds[0];
/// The jump ramp's row of kJumpKinds.
inline constexpr const JumpKind& kRampJump = kJumpKinds[1];

}  // namespace glide::level
