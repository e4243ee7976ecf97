#pragma once
// Reading back what can still be read of a store file that failed its checks. Private to the
// store module.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glide::platform {

/// What a salvage read gave back.
struct StoreSalvage {
  std::vector<std::pair<std::string, std::int32_t>> values;  ///< in the table's key order
  /// Why the read stopped short (or never started); empty when the whole table was read.
  std::string why;
};

/// Most rows a salvage read takes; a store of this game holds a handful of keys.
inline constexpr std::size_t kMaxSalvagedValues = 1000;

/// Reads the key-value table of `file` without writing to it: every row up to the first one
/// that cannot be read. Rows that are not a text key with a 32-bit integer value are skipped.
/// The file is outside data: its schema is not trusted and the read is bounded in work and rows.
[[nodiscard]] StoreSalvage salvage_store_file(const std::string& file);

}  // namespace glide::platform
