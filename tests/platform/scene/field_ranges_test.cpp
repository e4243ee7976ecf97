// Every numeric field of every component the game registers has a range that refuses what no
// scene can mean, and admits every value the shipped scenes and prefabs give it.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/game.hpp"
#include "platform/core/json_text.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/scene_loader.hpp"

namespace glide::platform {
namespace {

class NoObjects final : public RefResolver {
 public:
  [[nodiscard]] GameObject* resolve(std::string_view /*ref*/) const override { return nullptr; }
  [[nodiscard]] Result<void> exists(std::string_view /*ref*/) const override { return fail("no objects"); }
  [[nodiscard]] const TypeInfo* type(std::string_view name) const override { return TypeRegistry::global().find(name); }
};

/// A value of the field's shape with `x` for each of its numbers.
nlohmann::json shaped(FieldKind kind, const nlohmann::json& x) {
  switch (kind) {
    case FieldKind::Vec2:
      return {x, 0};
    case FieldKind::Vec3:
      return {0, x, 0};
    case FieldKind::Vec4:
      return {0, 0, 0, x};
    case FieldKind::FloatList:
      return nlohmann::json::array({x});
    case FieldKind::Vec3List:
      return nlohmann::json::array({nlohmann::json::array({0, 0, x})});
    default:
      return x;
  }
}

bool numeric(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int:
    case FieldKind::Float:
    case FieldKind::Double:
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4:
    case FieldKind::FloatList:
    case FieldKind::Vec3List:
      return true;
    default:
      return false;
  }
}

TEST(FieldRangesTest, EveryNumericFieldRefusesNumbersNoSceneCanMean) {
  app::register_game_types();
  const NoObjects refs;
  // Past a float, past a 32-bit int (it used to wrap), past a 64-bit int.
  const nlohmann::json too_big[] = {1e39, -1e39, 2147483648LL, -2147483649LL, 18446744073709551615ULL, 1e300};
  int fields = 0;
  for (const TypeInfo* type : TypeRegistry::global().types()) {
    for (const FieldInfo& f : type->fields) {
      if (!numeric(f.kind)) {
        continue;
      }
      ++fields;
      for (const nlohmann::json& x : too_big) {
        EXPECT_FALSE(f.check(shaped(f.kind, x), refs).ok()) << type->name << "." << f.name << " takes " << x.dump();
      }
      EXPECT_FALSE(f.check(shaped(f.kind, nlohmann::json(std::nan(""))), refs).ok())
          << type->name << "." << f.name << " takes NaN";
    }
  }
  EXPECT_GT(fields, 50) << "the game's types are registered";
}

TEST(FieldRangesTest, EveryShippedSceneFitsTheRanges) {
  app::register_game_types();
  const std::filesystem::path assets = std::filesystem::path(GLIDE_SOURCE_DIR) / "assets";
  SceneLoader loader(assets);
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(assets / "scenes")) {
    auto doc = read_json_file(entry.path());
    ASSERT_TRUE(doc.ok()) << doc.error().line();
    auto checked = loader.check_document(doc.value(), entry.path().string());
    EXPECT_TRUE(checked.ok()) << checked.error().line();
    ++scenes;
  }
  EXPECT_GE(scenes, 4);
}

}  // namespace
}  // namespace glide::platform
