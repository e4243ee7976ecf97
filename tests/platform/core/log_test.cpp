/*
 * Checks that clipped_for_log returns text within the byte limit unchanged, and otherwise cuts it
 * without splitting a UTF-8 character and appends the full length in bytes.
 */
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace glide::platform {
namespace {

TEST(ClippedForLog, KeepsShortTextAndCutsLongTextOnACharacterBoundary) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t limit;
    std::string expected;
  };
  // The suffix comes on top of the limit. With limit 4, "abc" plus a two-byte character would be
  // cut in its middle, so the cut moves back to 3; the total is 3 + 2 + 3 = 8 bytes.
  const Case cases[] = {
      {"short", "http://a.example/x", 200, "http://a.example/x"},
      {"at the limit", std::string(10, 'a'), 10, std::string(10, 'a')},
      {"one past", std::string(11, 'a'), 10, std::string(10, 'a') + "... (11 bytes)"},
      {"huge", std::string(200000, 'u'), 200, std::string(200, 'u') + "... (200000 bytes)"},
      // "é" is two bytes; a cut between them would leave a broken character in the line.
      {"two-byte character across the cut", "abc\xc3\xa9xyz", 4, "abc... (8 bytes)"},
      {"three-byte character across the cut", "ab\xe2\x9c\x93zz", 4, "ab... (7 bytes)"},
      {"character ends at the cut", "abc\xc3\xa9xyz", 5, "abc\xc3\xa9... (8 bytes)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clipped_for_log(c.text, c.limit), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace glide::platform
