// libFuzzer program: scene inputs through their reader (see fuzz_inputs.hpp).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_inputs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  glide::fuzz::scene_input(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
