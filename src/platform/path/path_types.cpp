/*
 * Adds the path components to the global type registry when register_path_types is called.
 */
#include "platform/path/path_types.hpp"

#include "platform/core/reflection.hpp"
#include "platform/path/path.hpp"
#include "platform/path/path_follower.hpp"

namespace glide::platform {

void register_path_types() {
  TypeRegistry::global().add<Path>();
  TypeRegistry::global().add<PathFollower>();
}

}  // namespace glide::platform
