#include "platform/core/result.hpp"

#include "platform/core/json_text.hpp"

namespace glide::platform {

std::string Error::line() const {
  // Names and keys come from outside; whatever they hold, the report stays one line.
  constexpr std::size_t kLongestName = 200;
  constexpr std::size_t kLongestMessage = 1000;
  if (file.empty()) {
    return printable(message, kLongestMessage);  // the message names its own source
  }
  std::string out = printable(file, kLongestName);
  if (!object.empty()) {
    out += ": object '" + printable(object, kLongestName) + "'";
  }
  if (!field.empty()) {
    out += ", field '" + printable(field, kLongestName) + "'";
  }
  out += ": " + printable(message, kLongestMessage);
  return out;
}

}  // namespace glide::platform
