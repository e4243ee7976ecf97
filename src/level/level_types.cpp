#include "level/level_types.hpp"

#include "platform/core/reflection.hpp"

namespace glide::level {

void register_level_types() {}

}  // namespace glide::level
