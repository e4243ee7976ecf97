// The result of reading outside data: the line an error prints, and misuse caught where it happens.

#include "platform/core/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace glide::platform {
namespace {

TEST(ResultTest, AnErrorIsOneLineNamingWhereItCameFrom) {
  struct Case {
    Error error;
    std::string line;
  };
  const Case cases[] = {
      {{"a.json", "", "", "cannot be read"}, "a.json: cannot be read"},
      {{"a.json", "Track/Rider", "", "unknown key"}, "a.json: object 'Track/Rider': unknown key"},
      {{"a.json", "Rider", "PLAYER.speed", "expected a number"},
       "a.json: object 'Rider', field 'PLAYER.speed': expected a number"},
      {{"a.json", "", "settings.render", "unknown key"}, "a.json, field 'settings.render': unknown key"},
      // A message that names its own source is the whole line.
      {fail("input script, step 2: needs \"frame\" or \"after\""),
       "input script, step 2: needs \"frame\" or \"after\""},
      // Names come from files: whatever they hold, the report stays one line.
      {{"a\nb.json", "A\rB", "x\ty", "bad\nvalue"}, "a?b.json: object 'A?B', field 'x?y': bad?value"},
      {{std::string(300, 'f'), "", "", "m"}, std::string(200, 'f') + "...: m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.line(), c.line);
  }
}

TEST(ResultTest, HoldsTheValueOrTheError) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(**made, 7);
  const std::unique_ptr<int> taken = std::move(made).value();
  EXPECT_EQ(*taken, 7) << "a value that only moves comes out whole";

  const Result<int> refused = Error{"f.json", "", "key", "unknown key"};
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().field, "key");

  Result<void> done;
  EXPECT_TRUE(done.ok());
  done = fail("no");
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error().line(), "no");
}

#ifndef NDEBUG
TEST(ResultDeathTest, AskingTheWrongWayIsABugOfTheCaller) {
  const Result<int> refused = fail("no");
  EXPECT_DEATH((void)refused.value(), "value\\(\\) of a failed result");
  const Result<int> held = 3;
  EXPECT_DEATH((void)held.error(), "error\\(\\) of a result that holds a value");
  const Result<void> done;
  EXPECT_DEATH((void)done.error(), "error\\(\\) of a result that was done");
}
#endif

}  // namespace
}  // namespace glide::platform
