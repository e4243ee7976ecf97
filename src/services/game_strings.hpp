#pragma once
// The game's own strings: the tags level pieces carry, the log lines a run writes, the keys it
// keeps on the device, the ad placements, the rider's animator parameters, the delayed call and
// the buttons of the level screens. Scene files, stored progress, traces and input scripts hold
// these exact texts, so each is written here once and used by name everywhere else. The level
// pieces behind the tags are described in docs/level-pieces.md.

namespace glide::strings {

// Tags of level pieces, as the skates and the rider test them.

/// Ground: the rider's body rests on it and the skates' triggers overlap it.
inline constexpr const char* kTagBase = "BASE";
/// Speed pad: doubles the follow speed for a while.
inline constexpr const char* kTagSpeed = "SPEED";
/// Spring pad: both skates on it launch the rider high.
inline constexpr const char* kTagJumper = "JUMPER";
/// Obstacle: a skate touching it crashes the rider.
inline constexpr const char* kTagObstacles = "OBSTACLES";
/// Marker piece: a skate leaving it switches its mesh renderer on.
inline constexpr const char* kTagObs = "OBS";
/// Jump ramp: both skates leaving it launch the rider.
inline constexpr const char* kTagRamp = "skatejump";

// Lines the game writes to its log (and so to the trace); tests and input scripts wait for them.

/// The level is complete.
inline constexpr const char* kLogLevelComplete = "LC";
/// The level has failed (a crash or a fall).
inline constexpr const char* kLogLevelFailed = "LF";
/// The rider takes off from a jump ramp.
inline constexpr const char* kLogRampJump = "JUMP";
/// A spring pad launches the rider.
inline constexpr const char* kLogSpringLaunch = "11";
/// The rider lands after a jump.
inline constexpr const char* kLogLanding = "111";
/// The social network's SDK reports that its start-up failed.
inline constexpr const char* kLogSocialInitFailed = "Failed to Initialize the Talvessa SDK";

// Keys of the progress kept on the device.

/// Build index of the level scene to resume; absent reads as 1.
inline constexpr const char* kKeyLevel = "Level";
/// Failure-ad requests since the last interstitial they asked for; absent reads as 0.
inline constexpr const char* kKeyFailAds = "LevelFailads";
/// Present: the player has turned advertising off.
inline constexpr const char* kKeyNoAds = "NO_ADS";
/// Present: advertising has been allowed on this device once, for good.
inline constexpr const char* kKeyCheckedAdsState = "CHECKED_STs";

// Ad placements.

/// The interstitial shown between levels.
inline constexpr const char* kPlacementInterstitial = "video";
/// The rewarded video.
inline constexpr const char* kPlacementRewarded = "rewardedVideo";
/// The banner along the bottom of the screen.
inline constexpr const char* kPlacementBanner = "TheBannerPlacement";

// The rider's animator: the pose state and the parameters the game sets.

/// Pose state whose normalized time is the stretch of the legs.
inline constexpr const char* kAnimStretch = "STRECH";
/// Trigger: the finish dance.
inline constexpr const char* kAnimDance = "DANCE";
/// Trigger: landing after a jump.
inline constexpr const char* kAnimLanding = "LANDING";
/// Trigger: taking off.
inline constexpr const char* kAnimJump = "JUMP";
/// Bool: riding on a speed pad's boost.
inline constexpr const char* kAnimFaster = "FASTER";

/// The skate's delayed call that stops the ride after a crash.
inline constexpr const char* kCallStopRide = "playerkill";

// Buttons of the level screens, by object name (input scripts tap them).

/// Starts the level from its title page.
inline constexpr const char* kButtonTitle = "TitleButton";
/// Opens the privacy policy.
inline constexpr const char* kButtonPrivacy = "PrivacyButton";
/// Moves on to the next level from the complete panel.
inline constexpr const char* kButtonNext = "NextButton";
/// Plays the level again from the failed panel.
inline constexpr const char* kButtonRetry = "RetryButton";

}  // namespace glide::strings
