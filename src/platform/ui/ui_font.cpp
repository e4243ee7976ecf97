#include "platform/ui/ui_font.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

// The one place the rasteriser's implementation is compiled.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace glide::platform {
namespace {

// Two bakes: small labels would shimmer if drawn from a big bake shrunk without mipmaps, and
// titles would blur if drawn from a small one enlarged.
constexpr std::array<float, 2> kBakeHeights{36.0F, 110.0F};
constexpr int kAsciiFirst = 32;
constexpr int kAsciiCount = 95;  // ' ' .. '~'
constexpr int kLatinFirst = 160;
constexpr int kLatinCount = 96;  // U+00A0 .. U+00FF
constexpr int kGlyphCount = kAsciiCount + kLatinCount;
constexpr int kAtlasWidth = 1024;
// Far above any real face (the game's is 700 KB), far below what a bad path could make us allocate.
constexpr std::uintmax_t kLargestFontFile = 64U * 1024U * 1024U;

int glyph_slot(char32_t cp) {
  if (cp >= kAsciiFirst && cp < kAsciiFirst + kAsciiCount) {
    return static_cast<int>(cp) - kAsciiFirst;
  }
  if (cp >= kLatinFirst && cp < kLatinFirst + kLatinCount) {
    return kAsciiCount + static_cast<int>(cp) - kLatinFirst;
  }
  return -1;
}

}  // namespace

struct UiFont::Impl {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  float units_ascent = 0.0F;  // font units
  float units_descent = 0.0F;
  float units_gap = 0.0F;
  struct Bake {
    float height = 0.0F;
    std::array<stbtt_packedchar, kGlyphCount> chars{};
  };
  std::array<Bake, kBakeHeights.size()> bakes{};

  [[nodiscard]] float units_per_px(float px) const {
    // Pixel height means ascent minus descent, as the rasteriser's own scale-for-height does.
    const float span = units_ascent - units_descent;
    return span > 0.0F ? px / span : 0.0F;
  }
  [[nodiscard]] const Bake& bake_for(float px) const {
    for (const Bake& b : bakes) {
      if (b.height >= px * 0.9F) {
        return b;
      }
    }
    return bakes.back();
  }
};

UiFont::UiFont() : impl_(std::make_unique<Impl>()) {}
UiFont::~UiFont() = default;

Result<std::shared_ptr<const UiFont>> UiFont::shared(const std::string& path) {
  using Entry = Result<std::shared_ptr<const UiFont>>;
  static std::mutex mutex;
  static std::map<std::string, Entry> cache;
  const std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(path);
  if (it == cache.end()) {
    auto font = std::make_shared<UiFont>();
    Result<void> loaded = font->load(path);
    Entry e = loaded.ok() ? Entry(std::shared_ptr<const UiFont>(std::move(font))) : Entry(loaded.error());
    it = cache.emplace(path, std::move(e)).first;
  }
  return it->second;
}

Result<void> UiFont::load(const std::string& path) {
  loaded_ = false;
  // The size first, so the file is read in one go (a character at a time took longer than
  // baking the glyphs); a directory or something huge is refused before anything is allocated.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) {
    return fail("cannot open '" + path + "'");
  }
  if (size > kLargestFontFile) {
    return fail("'" + path + "' is too large for a font (" + std::to_string(size) + " bytes)");
  }
  impl_->file.assign(static_cast<std::size_t>(size), 0);
  if (!in.read(reinterpret_cast<char*>(impl_->file.data()), static_cast<std::streamsize>(impl_->file.size()))) {
    return fail("cannot read '" + path + "'");
  }
  const unsigned char* data = impl_->file.data();
  // The rasteriser reads the header without knowing the length: a short file is refused first.
  const int offset = impl_->file.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || stbtt_InitFont(&impl_->info, data, offset) == 0) {
    return fail("'" + path + "' is not a TrueType font");
  }
  int asc = 0;
  int desc = 0;
  int gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
  impl_->units_ascent = static_cast<float>(asc);
  impl_->units_descent = static_cast<float>(desc);
  impl_->units_gap = static_cast<float>(gap);

  // Grow the atlas until every glyph of every bake fits. Only the boxes are packed while the
  // height is tried; the glyphs are drawn once, into the atlas that holds them all (drawing them
  // at every height tried took most of the game's first frame).
  std::array<std::array<stbtt_pack_range, 2>, kBakeHeights.size()> ranges{};
  for (std::size_t b = 0; b < kBakeHeights.size(); ++b) {
    Impl::Bake& bake = impl_->bakes[b];
    bake.height = kBakeHeights[b];
    ranges[b][0].font_size = bake.height;
    ranges[b][0].first_unicode_codepoint_in_range = kAsciiFirst;
    ranges[b][0].num_chars = kAsciiCount;
    ranges[b][0].chardata_for_range = bake.chars.data();
    ranges[b][1].font_size = bake.height;
    ranges[b][1].first_unicode_codepoint_in_range = kLatinFirst;
    ranges[b][1].num_chars = kLatinCount;
    ranges[b][1].chardata_for_range = bake.chars.data() + kAsciiCount;
  }
  std::array<std::array<stbrp_rect, kGlyphCount>, kBakeHeights.size()> boxes{};
  for (int height = 512; height <= 4096; height *= 2) {
    stbtt_pack_context pack{};
    if (stbtt_PackBegin(&pack, nullptr, kAtlasWidth, height, 0, 1, nullptr) == 0) {
      return fail("cannot start packing the glyph atlas");
    }
    bool fits = true;
    for (std::size_t b = 0; b < kBakeHeights.size(); ++b) {
      const int n = stbtt_PackFontRangesGatherRects(&pack, &impl_->info, ranges[b].data(),
                                                    static_cast<int>(ranges[b].size()), boxes[b].data());
      stbtt_PackFontRangesPackRects(&pack, boxes[b].data(), n);
      fits = fits &&
             std::all_of(boxes[b].begin(), boxes[b].begin() + n, [](const stbrp_rect& r) { return r.was_packed != 0; });
    }
    if (!fits) {
      stbtt_PackEnd(&pack);
      continue;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasWidth) * static_cast<std::size_t>(height), 0);
    pack.pixels = pixels.data();
    bool all = true;
    for (std::size_t b = 0; b < kBakeHeights.size(); ++b) {
      all = stbtt_PackFontRangesRenderIntoRects(&pack, &impl_->info, ranges[b].data(),
                                                static_cast<int>(ranges[b].size()), boxes[b].data()) != 0 &&
            all;
    }
    stbtt_PackEnd(&pack);
    if (all) {
      atlas_.width = kAtlasWidth;
      atlas_.height = height;
      atlas_.alpha = std::move(pixels);
      ++atlas_.version;
      loaded_ = true;
      return {};
    }
  }
  return fail("the glyphs of '" + path + "' do not fit a 1024 x 4096 atlas");
}

float UiFont::ascent(float px) const {
  return loaded_ ? impl_->units_ascent * impl_->units_per_px(px) : 0.0F;
}

float UiFont::descent(float px) const {
  return loaded_ ? impl_->units_descent * impl_->units_per_px(px) : 0.0F;
}

float UiFont::line_advance(float px) const {
  if (!loaded_) {
    return 0.0F;
  }
  return (impl_->units_ascent - impl_->units_descent + impl_->units_gap) * impl_->units_per_px(px);
}

float UiFont::line_width(std::string_view line, float px) const {
  if (!loaded_) {
    return 0.0F;
  }
  // Advances come from the font's own metrics rather than the bake, so a label's width does not
  // jump when its size crosses from one bake to the other.
  const float scale = impl_->units_per_px(px);
  float width = 0.0F;
  char32_t prev = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    char32_t cp = next_code_point(line, pos);
    if (glyph_slot(cp) < 0) {
      cp = U'?';
    }
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &advance, &bearing);
    if (prev != 0) {
      width += static_cast<float>(
                   stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(prev), static_cast<int>(cp))) *
               scale;
    }
    width += static_cast<float>(advance) * scale;
    prev = cp;
  }
  return width;
}

void UiFont::append_line(std::string_view line, glm::vec2 origin, float px, glm::vec4 color,
                         std::vector<UiQuad>& out) const {
  if (!loaded_ || px <= 0.0F) {
    return;
  }
  const float scale = impl_->units_per_px(px);
  const Impl::Bake& bake = impl_->bake_for(px);
  const float k = px / bake.height;  // bake pixels to screen pixels
  const glm::vec2 texel(1.0F / static_cast<float>(atlas_.width), 1.0F / static_cast<float>(atlas_.height));
  float pen = origin.x;
  char32_t prev = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    char32_t cp = next_code_point(line, pos);
    int slot = glyph_slot(cp);
    if (slot < 0) {
      cp = U'?';
      slot = glyph_slot(cp);
    }
    if (prev != 0) {
      pen += static_cast<float>(
                 stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(prev), static_cast<int>(cp))) *
             scale;
    }
    const stbtt_packedchar& g = bake.chars[static_cast<std::size_t>(slot)];
    if (g.x1 > g.x0 && g.y1 > g.y0) {
      UiQuad q;
      // The rasteriser measures glyph boxes downwards from the baseline; the screen runs up.
      q.min = {pen + g.xoff * k, origin.y - g.yoff2 * k};
      q.max = {pen + g.xoff2 * k, origin.y - g.yoff * k};
      // Atlas row 0 is the top, so the quad's bottom edge samples the glyph's last row.
      q.uv_min = glm::vec2(static_cast<float>(g.x0), static_cast<float>(g.y1)) * texel;
      q.uv_max = glm::vec2(static_cast<float>(g.x1), static_cast<float>(g.y0)) * texel;
      q.color = color;
      q.textured = true;
      out.push_back(q);
    }
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &advance, &bearing);
    pen += static_cast<float>(advance) * scale;
    prev = cp;
  }
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t b0 = byte(pos);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80U) {
    ++pos;
    return b0;
  }
  if ((b0 & 0xE0U) == 0xC0U) {
    extra = 1;
    cp = b0 & 0x1FU;
  } else if ((b0 & 0xF0U) == 0xE0U) {
    extra = 2;
    cp = b0 & 0x0FU;
  } else if ((b0 & 0xF8U) == 0xF0U) {
    extra = 3;
    cp = b0 & 0x07U;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const std::uint8_t b = byte(pos + static_cast<std::size_t>(i));
    if ((b & 0xC0U) != 0x80U) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6U) | (b & 0x3FU);
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace glide::platform
