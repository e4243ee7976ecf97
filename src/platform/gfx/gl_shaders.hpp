#pragma once
// Internal to gfx: the bodies of the shaders (the version line is added at run time, see
// gl_program.hpp), so one source serves desktop GL 3.3 core and GLES 3.0.

namespace glide::platform::gl {

/// Lit meshes: soft wrapped sun, hemisphere ambient, a faint rim, distance fog.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// The background where nothing was drawn: clear colour fading to the fog colour at the horizon.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
/// Confetti: pre-shaded coloured triangles with fog.
extern const char* const kFlatVertex;
extern const char* const kFlatFragment;
/// UI quads in screen pixels: flat or atlas coverage times colour.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace glide::platform::gl
