// Labels: the baked font, line layout and alignment, scaling, and a missing font file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/ui_font.hpp"
#include "ui_fixture.hpp"

namespace glide::platform::test {
namespace {

struct Bounds {
  glm::vec2 min{std::numeric_limits<float>::max()};
  glm::vec2 max{std::numeric_limits<float>::lowest()};
  int glyphs = 0;
};

Bounds glyph_bounds(const UiDrawList& list) {
  Bounds b;
  for (const UiQuad& q : list.quads) {
    if (q.textured) {
      b.min = glm::min(b.min, q.min);
      b.max = glm::max(b.max, q.max);
      ++b.glyphs;
    }
  }
  return b;
}

/// A label object under the canvas with a 1000 x 200 rectangle centred at (540, 960).
Text& add_label(UiFixture& f, std::string_view text, float size, const char* align = "center") {
  GameObject& o = f.add("Label", {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {1000.0F, 200.0F}});
  Text& t = o.add_component<Text>();
  t.set_text(text);
  t.font_size = size;
  t.alignment = align;
  return t;
}

TEST(UiText, FontBakesIntoAnAtlas) {
  UiFont font;
  const Result<void> loaded = font.load(UiSystem::kDefaultFontPath);
  ASSERT_TRUE(loaded.ok()) << loaded.error().line();
  const UiAtlas& atlas = font.atlas();
  EXPECT_GT(atlas.width, 0);
  EXPECT_GT(atlas.height, 0);
  ASSERT_EQ(atlas.alpha.size(), static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height));
  EXPECT_GT(atlas.version, 0U);
  EXPECT_TRUE(std::any_of(atlas.alpha.begin(), atlas.alpha.end(), [](std::uint8_t a) { return a == 255; }));
}

TEST(UiText, LineWidthOfAKnownStringIsStableAndScalesWithSize) {
  UiFixture f;
  const float width = f.ui.measure_text("LEVEL 3", 100.0F).x;
  // DejaVu Sans Bold's advances for these characters add up to 9131 font units and the pixel
  // height spans ascent 1901 to descent -483, so 100 px gives 913100 / 2384 (no kerning pairs).
  EXPECT_NEAR(width, 913100.0F / 2384.0F, 0.01F);
  EXPECT_EQ(f.ui.measure_text("LEVEL 3", 100.0F).x, width) << "same input, same width";
  EXPECT_NEAR(f.ui.measure_text("LEVEL 3", 50.0F).x, width * 0.5F, 1e-3F);
  EXPECT_NEAR(f.ui.measure_text("LEVEL 3", 200.0F).x, width * 2.0F, 1e-3F);
  EXPECT_GT(f.ui.measure_text("LEVEL 12", 100.0F).x, width);
  EXPECT_EQ(f.ui.measure_text("", 100.0F).x, 0.0F);
  // Two lines: as wide as the wider, one line advance taller than one line.
  const glm::vec2 one = f.ui.measure_text("LEVEL 3", 100.0F);
  const glm::vec2 two = f.ui.measure_text("LEVEL 3\nGO", 100.0F);
  EXPECT_EQ(two.x, one.x);
  EXPECT_GT(two.y, one.y);
}

TEST(UiText, AlignmentPlacesTheLineInItsRect) {
  struct AlignCase {
    const char* align;
    float left;  ///< of the line's advance box, screen pixels
  };
  UiFixture probe;
  const float w = probe.ui.measure_text("LEVEL 3", 80.0F).x;
  // The label's rectangle spans x 40..1040.
  const AlignCase cases[] = {{"left", 40.0F}, {"center", 540.0F - w * 0.5F}, {"right", 1040.0F - w}};
  for (const AlignCase& c : cases) {
    UiFixture f;
    add_label(f, "LEVEL 3", 80.0F, c.align);
    const Bounds b = glyph_bounds(f.draw());
    ASSERT_EQ(b.glyphs, 6) << c.align << ": one quad per visible glyph, none for the space";
    // Glyph boxes sit within a few pixels of the advance box (side bearings), pens on whole pixels.
    EXPECT_NEAR(b.min.x, c.left, 8.0F) << c.align;
    EXPECT_NEAR(b.max.x, c.left + w, 8.0F) << c.align;
    // Capitals and digits centre vertically to within the descender's share.
    EXPECT_NEAR((b.min.y + b.max.y) * 0.5F, 960.0F, 80.0F * 0.15F) << c.align;
  }
  UiFixture centred;
  add_label(centred, "LEVEL 3", 80.0F);
  const Bounds b = glyph_bounds(centred.draw());
  EXPECT_NEAR((b.min.x + b.max.x) * 0.5F, 540.0F, 3.0F) << "centred label";
}

TEST(UiText, GlyphsScaleWithTheCanvasAndCarryTheLabelColour) {
  float heights[2] = {0.0F, 0.0F};
  const glm::ivec2 screens[2] = {{1080, 1920}, {720, 1280}};
  for (int i = 0; i < 2; ++i) {
    UiFixture f(screens[i]);
    Text& t = add_label(f, "LEVEL 3", 100.0F);
    t.color = {1.0F, 0.8F, 0.1F, 1.0F};
    const UiDrawList& list = f.draw();
    ASSERT_NE(list.atlas, nullptr);
    for (const UiQuad& q : list.quads) {
      EXPECT_TRUE(q.textured);
      EXPECT_EQ(q.color, t.color);
      for (const glm::vec2 uv : {q.uv_min, q.uv_max}) {
        EXPECT_GE(uv.x, 0.0F);
        EXPECT_LE(uv.x, 1.0F);
        EXPECT_GE(uv.y, 0.0F);
        EXPECT_LE(uv.y, 1.0F);
      }
      // Upright glyphs: the bottom edge samples the lower atlas row (rows run down).
      EXPECT_GT(q.uv_min.y, q.uv_max.y);
      EXPECT_LT(q.uv_min.x, q.uv_max.x);
    }
    const Bounds b = glyph_bounds(list);
    heights[i] = b.max.y - b.min.y;
  }
  EXPECT_NEAR(heights[1] / heights[0], 2.0F / 3.0F, 0.03F);
}

TEST(UiText, SetTextChangesWhatIsDrawn) {
  UiFixture f;
  Text& t = add_label(f, "LEVEL 3", 60.0F);
  EXPECT_EQ(glyph_bounds(f.draw()).glyphs, 6);
  t.set_text("LEVEL 12");
  EXPECT_EQ(t.text(), "LEVEL 12");
  EXPECT_EQ(glyph_bounds(f.draw()).glyphs, 7);
  t.set_text("");
  EXPECT_EQ(glyph_bounds(f.draw()).glyphs, 0);
  // Two lines stack downwards, each centred on its own.
  t.set_text("AB\nAB");
  const UiDrawList& two = f.draw();
  ASSERT_EQ(two.quads.size(), 4U);
  EXPECT_GT(two.quads[0].min.y, two.quads[2].max.y - 1.0F);
  EXPECT_FLOAT_EQ(two.quads[0].min.x, two.quads[2].min.x);
}

TEST(UiText, NonAsciiTextDrawsOneGlyphPerCharacter) {
  UiFixture f;
  Text& t = add_label(f, "\xC3\xA9t\xC3\xA9", 60.0F);  // "été": Latin-1 letters are baked
  EXPECT_EQ(glyph_bounds(f.draw()).glyphs, 3);
  t.set_text("\xE2\x82\xAC\xFF");  // a euro sign (not baked) and a stray byte: each one '?'
  EXPECT_EQ(glyph_bounds(f.draw()).glyphs, 2);
  EXPECT_EQ(f.ui.measure_text("\xE2\x82\xAC\xFF", 60.0F).x, f.ui.measure_text("??", 60.0F).x);
}

TEST(Utf8, CodePointsAndMalformedBytes) {
  struct Case {
    std::string_view text;
    std::vector<char32_t> points;
  };
  const Case cases[] = {
      {"A", {U'A'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC3", {0xFFFD}},  // cut short
      {"\xE2\x82"
       "A",
       {0xFFFD, 0xFFFD, U'A'}},  // cut short, then resynchronised
      {"\x80"
       "A",
       {0xFFFD, U'A'}},  // stray continuation byte
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    for (std::size_t pos = 0; pos < c.text.size();) {
      got.push_back(next_code_point(c.text, pos));
    }
    EXPECT_EQ(got, c.points) << "case of " << c.text.size() << " bytes";
  }
}

TEST(UiText, MissingFontWarnsOnceAndTheRestStillDraws) {
  UiFixture f({1080, 1920}, "/nonexistent/NoSuchFont.ttf");
  f.add("Box", box({0, 0}, {10, 10})).add_component<Image>();
  add_label(f, "LEVEL 3", 60.0F);
  f.ui.layout(f.world, {1080, 1920});
  f.ui.overlay_text("AD", {{0, 0}, {100, 100}}, 40.0F, glm::vec4(1.0F));
  for (int frame = 0; frame < 3; ++frame) {
    const UiDrawList& list = f.ui.build_draw_list(f.world);
    ASSERT_EQ(list.quads.size(), 1U);
    EXPECT_FALSE(list.quads[0].textured);
    EXPECT_EQ(list.atlas, nullptr);
  }
  EXPECT_EQ(f.ui.measure_text("LEVEL 3", 60.0F), glm::vec2(0.0F));
  ASSERT_EQ(f.warnings(), 1);
  EXPECT_NE(f.world.log().lines().back().text.find("NoSuchFont.ttf"), std::string::npos);

  UiFont not_a_font;
  const Result<void> refused = not_a_font.load("/etc/hostname");
  ASSERT_FALSE(refused.ok());
  EXPECT_FALSE(refused.error().line().empty());
}

// Every path that holds no usable face is refused with a line that names it, and nothing is
// baked: an empty file, or a directory (read as one), once sent the rasteriser reading through
// a null pointer.
TEST(UiText, FontPathsWithoutAFaceAreRefused) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "glide-font-dir-test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path empty = dir / "empty.ttf";
  std::ofstream(empty).close();
  struct Case {
    std::string path;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"/nonexistent/NoSuchFont.ttf", "cannot open"},
      {dir.string(), "cannot open"},
      {empty.string(), "not a TrueType font"},
      {"/etc/hostname", "not a TrueType font"},
  };
  for (const Case& c : cases) {
    UiFont font;
    const Result<void> loaded = font.load(c.path);
    ASSERT_FALSE(loaded.ok()) << c.path;
    EXPECT_NE(loaded.error().line().find(c.path), std::string::npos) << loaded.error().line();
    EXPECT_NE(loaded.error().line().find(c.says), std::string::npos) << loaded.error().line();
    EXPECT_FALSE(font.loaded());
    EXPECT_TRUE(font.atlas().alpha.empty()) << c.path;
  }
  std::filesystem::remove_all(dir);
}

TEST(UiText, UnknownAlignmentCentresAndWarnsOnce) {
  UiFixture f;
  add_label(f, "LEVEL 3", 80.0F, "justify");
  const Bounds b = glyph_bounds(f.draw());
  f.draw();
  EXPECT_NEAR((b.min.x + b.max.x) * 0.5F, 540.0F, 3.0F);
  ASSERT_EQ(f.warnings(), 1);
  EXPECT_NE(f.world.log().lines().back().text.find("alignment"), std::string::npos);
}

}  // namespace
}  // namespace glide::platform::test
