/*
 * Holds the parsing, defaults and fog formula of a world's render settings, which live in the
 * world as a system created on first use. The registered "render" callbacks lead to apply and
 * reset. A block is checked key by key, with numbers tested against their range before they are
 * read, and the first error ends the parse. The live settings are assigned only after the last key
 * has passed.
 */
#include "platform/render/render_settings.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/reflection.hpp"

namespace glide::platform {

namespace {

// The values each number of the block can sensibly hold.
constexpr NumberRange kColor{0, 1};
constexpr NumberRange kFogDistance{0, 1e6};  // world units from the camera
constexpr NumberRange kFogDensity{0, 100};
constexpr NumberRange kHazeDegrees{0, 90};

/// A check's refusal of the value of `key`, named by it.
Error refused(const std::string& key, const Result<void>& checked) {
  return fail(key + ": " + checked.error().message);
}

// Reads a list of N numbers in `range` into a vector.
template <int N, class V>
Result<void> read_vec(const nlohmann::json& v, const char* key, NumberRange range, V& out) {
  // Any N other than 3 is checked as a Vec4, so N must be 3 or 4.
  constexpr FieldKind kKind = N == 3 ? FieldKind::Vec3 : FieldKind::Vec4;
  if (Result<void> checked = detail::check_number(kKind, v, range); !checked.ok()) {
    return refused(key, checked);
  }
  V tmp{};
  for (int i = 0; i < N; ++i) {
    tmp[i] = v[static_cast<std::size_t>(i)].get<float>();
  }
  out = tmp;
  return {};
}

Result<void> read_number(const nlohmann::json& v, const char* key, NumberRange range, float& out) {
  if (Result<void> checked = detail::check_number(FieldKind::Float, v, range); !checked.ok()) {
    return refused(key, checked);
  }
  out = v.get<float>();
  return {};
}

// Writes into `fog` as it goes, so a failure leaves the earlier keys changed; the caller must pass
// a copy it can throw away.
Result<void> read_fog(const nlohmann::json& block, FogSettings& fog) {
  if (!block.is_object()) {
    return fail("fog: expected an object");
  }
  for (const auto& [key, value] : block.items()) {
    Result<void> read;
    if (key == "enabled") {
      if (!value.is_boolean()) {
        return fail("fog.enabled: expected true or false");
      }
      fog.enabled = value.get<bool>();
    } else if (key == "mode") {
      // A value that is not a string matches neither name and gets the same error as an unknown
      // mode.
      const std::string mode = value.is_string() ? value.get<std::string>() : std::string();
      if (mode == "linear") {
        fog.mode = FogMode::Linear;
      } else if (mode == "exponential") {
        fog.mode = FogMode::Exponential;
      } else {
        return fail("fog.mode: expected \"linear\" or \"exponential\"");
      }
    } else if (key == "color") {
      read = read_vec<4>(value, "fog.color", kColor, fog.color);
    } else if (key == "start") {
      read = read_number(value, "fog.start", kFogDistance, fog.start);
    } else if (key == "end") {
      read = read_number(value, "fog.end", kFogDistance, fog.end);
    } else if (key == "density") {
      read = read_number(value, "fog.density", kFogDensity, fog.density);
    } else {
      return fail("fog." + key + ": unknown key");
    }
    // Branches that do not assign `read` leave it at its default, which counts as success.
    if (!read.ok()) {
      return read;
    }
  }
  return {};
}

}  // namespace

// The share of a surface's own colour left at a distance: 1 is no fog, 0 is fog alone.
float FogSettings::surface_share(float distance) const {
  if (!enabled) {
    return 1.0F;
  }
  if (mode == FogMode::Exponential) {
    // Negative inputs count as 0, so the share cannot exceed 1. Density 0.02 at distance 50 gives
    // exp(-1), about 0.37.
    return std::exp(-std::max(density, 0.0F) * std::max(distance, 0.0F));
  }
  // Also catches an end before the start, and keeps the division below from dividing by zero.
  if (end <= start) {
    // A zero-width band: a hard edge at `start`.
    return distance < start ? 1.0F : 0.0F;
  }
  // With start 10 and end 50, distance 20 gives 30 / 40 = 0.75; nearer than start clamps to 1,
  // beyond end to 0.
  return std::clamp((end - distance) / (end - start), 0.0F, 1.0F);
}

RenderSettings& RenderSettings::of(World& world) {
  if (RenderSettings* s = world.system<RenderSettings>(); s != nullptr) {
    return *s;
  }
  return world.add_system(std::make_unique<RenderSettings>());
}

// Keys missing from the block keep their current values, inside fog too, because the copies start
// from the live settings. Blocks applied in turn therefore add up until reset is called.
Result<void> RenderSettings::apply(const nlohmann::json& block) {
  if (!block.is_object()) {
    return fail("expected an object");
  }
  // Parse into a copy so that a bad block changes nothing.
  glm::vec4 clear = clear_color;
  glm::vec3 amb = ambient;
  FogSettings f = fog;
  float haze = horizon_haze;
  for (const auto& [key, value] : block.items()) {
    Result<void> read;
    if (key == "horizon_haze") {
      read = read_number(value, "horizon_haze", kHazeDegrees, haze);
    } else if (key == "clear_color") {
      read = read_vec<4>(value, "clear_color", kColor, clear);
    } else if (key == "ambient") {
      read = read_vec<3>(value, "ambient", kColor, amb);
    } else if (key == "fog") {
      read = read_fog(value, f);
    } else {
      read = fail(key + ": unknown key");
    }
    if (!read.ok()) {
      return read;
    }
  }
  // Nothing can fail from here on, so the settings change together.
  clear_color = clear;
  ambient = amb;
  fog = f;
  horizon_haze = haze;
  return {};
}

void RenderSettings::reset() {
  // A temporary supplies the default from the class declaration, so that value is not repeated
  // here.
  clear_color = RenderSettings().clear_color;
  ambient = RenderSettings().ambient;
  fog = FogSettings();
  horizon_haze = 0.0F;
}

void register_render_settings() {
  // The callbacks capture nothing and look the settings up in the world they are given, so one
  // registration serves different worlds.
  TypeRegistry::global().add_settings(
      "render", [](World& world, const nlohmann::json& block) { return RenderSettings::of(world).apply(block); },
      [](World& world) { RenderSettings::of(world).reset(); });
}

}  // namespace glide::platform
