#pragma once
// Reading JSON that comes from outside the game (scene, prefab, animation and input-script
// files): every way the text can fail comes back as one line, never as an exception.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/result.hpp"

namespace glide::platform {

/// Deepest nesting of lists and objects a file may have; no file of ours comes near it, and
/// the readers that walk a document recursively rely on it.
inline constexpr int kMaxJsonDepth = 64;
/// Largest file a reader takes in; what it parses grows with the text, so this bounds the memory.
inline constexpr std::size_t kMaxJsonBytes = std::size_t{64} << 20U;

/// Parses `text`. A failure says where ("line L, column C") and what is wrong: a syntax error, a
/// number no double holds (`1e400`, a 400-digit integer), nesting deeper than kMaxJsonDepth.
Result<nlohmann::json> parse_json_text(std::string_view text);

/// Outside text as a one-line message quotes it: control characters (a newline in a key, say)
/// shown as '?', and cut to `longest` bytes with "..." after.
std::string printable(std::string_view text, std::size_t longest = 120);

/// Reads and parses a file. A failure names the file: it cannot be read, it is too large, or
/// what parse_json_text says.
Result<nlohmann::json> read_json_file(const std::filesystem::path& file);

}  // namespace glide::platform
