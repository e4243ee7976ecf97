#pragma once
// The UI font: one TrueType face baked into a coverage atlas at a few pixel heights, and the
// metrics that lay out lines of text with it.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"
#include "platform/ui/ui_draw_list.hpp"

namespace glide::platform {

/// A TrueType face baked once into a glyph atlas. Sizes are pixel heights (ascent to descent);
/// each size draws from the bake nearest above it, scaled, so text stays sharp from small
/// labels up to full-screen titles. Covers printable ASCII and Latin-1; other characters draw
/// as '?'.
class UiFont {
 public:
  UiFont();
  ~UiFont();
  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;
  UiFont(UiFont&&) = delete;
  UiFont& operator=(UiFont&&) = delete;

  /// The font baked from `path`, shared by every caller in the process (baking takes a while and
  /// the result never changes), or why it cannot be loaded.
  static Result<std::shared_ptr<const UiFont>> shared(const std::string& path);

  /// Reads and bakes a font file; it fails when the file is missing or unusable.
  Result<void> load(const std::string& path);
  [[nodiscard]] bool loaded() const { return loaded_; }
  /// The baked coverage atlas (empty until loaded).
  [[nodiscard]] const UiAtlas& atlas() const { return atlas_; }

  /// Advance width of one line (no '\n') at pixel height `px`, kerning included.
  [[nodiscard]] float line_width(std::string_view line, float px) const;
  /// Distance from one baseline to the next at pixel height `px`.
  [[nodiscard]] float line_advance(float px) const;
  /// Height above the baseline at `px` (positive).
  [[nodiscard]] float ascent(float px) const;
  /// Depth below the baseline at `px` (negative).
  [[nodiscard]] float descent(float px) const;
  /// Appends the textured quads of one line whose pen starts at `origin` (on the baseline).
  void append_line(std::string_view line, glm::vec2 origin, float px, glm::vec4 color, std::vector<UiQuad>& out) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  UiAtlas atlas_;
  bool loaded_ = false;
};

/// The next code point of UTF-8 text starting at `pos`, advancing `pos`; malformed bytes read as
/// U+FFFD one byte at a time.
char32_t next_code_point(std::string_view text, std::size_t& pos);

}  // namespace glide::platform
