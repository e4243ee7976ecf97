#include "platform/gfx/gl_shaders.hpp"

// Shared by the scene shaders. Fog is branch-free for the usual case: share = clamp(d * x + y)
// (x = -1 / (end - start), y = end / (end - start); off: x = 0, y = 1); z > 0 switches to
// exp(-z * d).
#define GLIDE_FOG_FUNCTION                             \
  "uniform vec3 u_fog;\n"                              \
  "float fog_share(float d) {\n"                       \
  "  if (u_fog.z > 0.0) return exp(-u_fog.z * d);\n"   \
  "  return clamp(d * u_fog.x + u_fog.y, 0.0, 1.0);\n" \
  "}\n"

namespace glide::platform::gl {

// The lighting runs per vertex: the look is soft diffuse without highlights, which vertices
// carry exactly on flat faces and smoothly enough on the built-in curved shapes, and a
// software rasteriser spends most of a frame in per-pixel work. Fog stays per pixel, as large
// ground pieces span the whole fog band.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
// Per instance: the mesh matrix by columns, the normal matrix by columns, the colour.
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec3 a_normal0;
layout(location = 7) in vec3 a_normal1;
layout(location = 8) in vec3 a_normal2;
layout(location = 9) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_light_dir;    // the way the sunlight travels
uniform vec3 u_light_color;  // colour times intensity
uniform vec3 u_ambient;
uniform vec3 u_camera;
out vec3 v_world;
out vec4 v_lit;

// Keeps bright colours from clipping flat: a gentle shoulder above 0.8.
vec3 shoulder(vec3 c) {
  vec3 t = max(c - 0.8, 0.0) / 0.2;
  return min(c, vec3(0.8)) + 0.2 * t / (1.0 + t);
}

void main() {
  vec4 world = mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
  vec3 n = normalize(mat3(a_normal0, a_normal1, a_normal2) * a_normal);
  // Wrapped diffuse: the shaded side still gets some sun, so forms read softly.
  float sun = clamp((dot(n, -u_light_dir) + 0.45) / 1.45, 0.0, 1.0);
  // Sky above, a darker bounce below.
  vec3 ambient = u_ambient * mix(0.72, 1.12, n.y * 0.5 + 0.5);
  float facing = clamp(dot(n, normalize(u_camera - world.xyz)), 0.0, 1.0);
  float edge = 1.0 - facing;
  float rim = edge * edge * edge * edge * 0.12;
  v_lit = vec4(shoulder(a_color.rgb * (ambient + u_light_color * sun * 0.72) + vec3(rim)), a_color.a);
  v_world = world.xyz;
  gl_Position = u_view_projection * world;
}
)";

const char* const kMeshFragment = GLIDE_FOG_FUNCTION R"(
in vec3 v_world;
in vec4 v_lit;
uniform vec3 u_camera;
uniform vec4 u_fog_color;
out vec4 o_color;
void main() {
  o_color = vec4(mix(u_fog_color.rgb, v_lit.rgb, fog_share(length(u_camera - v_world))), v_lit.a);
}
)";

// A triangle over the whole screen at the far end of the depth range; each pixel works out
// the height of its view ray above the horizon.
const char* const kSkyVertex = R"(
layout(location = 0) in vec2 a_ndc;
uniform mat4 u_inverse_view_projection;
out vec4 v_far;
void main() {
  // Linear across the screen: every corner has w = 1, so plain interpolation is exact.
  v_far = u_inverse_view_projection * vec4(a_ndc, 1.0, 1.0);
  gl_Position = vec4(a_ndc, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec4 v_far;
uniform vec3 u_camera;
uniform vec3 u_clear;
uniform vec3 u_horizon;
uniform float u_band;  // sine of the haze's height above the horizon
out vec4 o_color;
void main() {
  vec3 ray = normalize(v_far.xyz / v_far.w - u_camera);
  o_color = vec4(mix(u_horizon, u_clear, smoothstep(0.0, u_band, ray.y)), 1.0);
}
)";

const char* const kFlatVertex = GLIDE_FOG_FUNCTION R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_camera;
uniform vec4 u_fog_color;
out vec4 v_color;
void main() {
  float share = fog_share(length(u_camera - a_position));
  v_color = vec4(mix(u_fog_color.rgb, a_color.rgb, share), a_color.a);
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

const char* const kFlatFragment = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_textured;
layout(location = 4) in vec2 a_offset;
layout(location = 5) in vec2 a_half;
layout(location = 6) in float a_radius;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_textured;
out vec2 v_offset;
out vec2 v_half;
out float v_radius;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_textured = a_textured;
  v_offset = a_offset;
  v_half = a_half;
  v_radius = a_radius;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_textured;
in vec2 v_offset;
in vec2 v_half;
in float v_radius;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
  float coverage = mix(1.0, texture(u_atlas, v_uv).r, v_textured);
  if (v_radius > 0.0) {
    // Distance outside the rounded rectangle, in pixels; one pixel of soft edge.
    vec2 q = abs(v_offset) - (v_half - vec2(v_radius));
    float outside = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - v_radius;
    coverage *= clamp(0.5 - outside, 0.0, 1.0);
  }
  o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

}  // namespace glide::platform::gl

#undef GLIDE_FOG_FUNCTION
