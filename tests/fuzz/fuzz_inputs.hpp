#pragma once
// One fuzz input through each reader of outside data, checking what every answer must hold:
// the reader returns (no crash, no exception, no hang) and a refusal is one line. The libFuzzer
// programs and the replay test of kept inputs share these.

#include <string_view>

namespace glide::fuzz {

/// A scene file, then any number of prefab files, each after a line "@prefab NAME". Prefabs
/// the input does not hold come from the real assets folder.
void scene_input(std::string_view data);
/// An animation controller asset; a good one is also sampled across its states.
void animation_input(std::string_view data);
/// An input script; a good one is also played for a few hundred frames.
void input_script_input(std::string_view data);
/// Command-line arguments, separated by NUL bytes.
void options_input(std::string_view data);

}  // namespace glide::fuzz
