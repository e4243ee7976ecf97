#include "services/service_types.hpp"

#include "platform/core/reflection.hpp"

namespace glide::services {

void register_service_types() {}

}  // namespace glide::services
