/*
 * Feeds good and bad JSON to parse_json_text and read_json_file and compares what they report word
 * for word. A read gives either a document or an error, and a helper turns that into one string
 * that is empty on success, so a single comparison covers both outcomes. The cases cover number
 * overflow, the nesting limit of 64, syntax errors and unreadable files. Because whole lines are
 * compared, a change to the wording of a message or to how columns are counted fails here.
 */
#include "platform/core/json_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace glide::platform {
namespace {

/// What a read says: "" when it gave a document, else its one line.
std::string why(const Result<nlohmann::json>& read) {
  return read.ok() ? "" : read.error().line();
}

// Lists inside one another with nothing in the innermost: nested(3) is "[[[]]]".
std::string nested(int levels) {
  return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
}

TEST(JsonTextTest, EveryFailureIsOneLineWithItsPlace) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;  // the whole line
  };
  const std::string digits(400, '7');
  // Columns count from 1 and point at the offending token: in {"a": 1e400} the number starts at
  // column 7. In the 400-digit case the message is cut after 160 characters, 25 of text and 135
  // digits, so its closing quote is gone. For the nested object, {"a": takes five columns and one
  // level, which puts the 64th bracket, level 65, at column 69.
  const Case cases[] = {
      {"number past a double", R"({"a": 1e400})", "bad value at line 1, column 7: number overflow parsing '1e400'"},
      {"negative too", "[\n  -1e400]", "bad value at line 2, column 3: number overflow parsing '-1e400'"},
      {"400-digit integer", "[" + digits + "]",
       "bad value at line 1, column 2: number overflow parsing '" + digits.substr(0, 135) + "..."},
      {"too deep", nested(65), "line 1, column 65: lists and objects nest deeper than 64 levels"},
      {"too deep in objects", std::string(R"({"a":)") + nested(64) + "}",
       "line 1, column 69: lists and objects nest deeper than 64 levels"},
      {"syntax", "{\"a\": 1,\n ,}",
       "syntax error at line 2, column 2: syntax error while parsing object key - unexpected ','; expected string "
       "literal"},
      {"empty", "",
       "syntax error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal"},
      {"text after the value", "[1] x",
       "syntax error at line 1, column 5: syntax error while parsing value - invalid literal; last read: '1] x'; "
       "expected end of input"},
  };
  for (const Case& c : cases) {
    const Result<nlohmann::json> read = parse_json_text(c.text);
    EXPECT_FALSE(read.ok()) << c.name;
    EXPECT_EQ(why(read), c.want) << c.name;
  }
}

TEST(JsonTextTest, DepthUpToTheLimitAndBracketsInTextsAreFine) {
  EXPECT_EQ(why(parse_json_text(nested(64))), "");
  // The text holds a long run of brackets and an escaped quote followed by one more. A depth count
  // that looked inside texts, or took \" for the end of one, would refuse it.
  auto brackets =
      parse_json_text(R"(["[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"["])");
  ASSERT_EQ(why(brackets), "");
  EXPECT_EQ(brackets.value()[0].get<std::string>().back(), '[');
  auto read = parse_json_text(R"({"a": [1, 2.5, -3, 18446744073709551615, "x", null, true], "b": {}})");
  ASSERT_EQ(why(read), "");
  const nlohmann::json& out = read.value();
  // This is 2^64 - 1, the largest unsigned 64-bit value; passing through a double would round it
  // up to 2^64.
  EXPECT_EQ(out["a"][3].get<std::uint64_t>(), 18446744073709551615U);
  EXPECT_EQ(out["a"][1].get<double>(), 2.5);
  EXPECT_TRUE(out["b"].is_object());
}

TEST(JsonTextTest, AVeryDeepFileIsRefusedWithoutBuildingIt) {
  // 20,000 levels overflowed the stack of recursive readers; it must end at the limit.
  EXPECT_EQ(why(parse_json_text(nested(20000))), "line 1, column 65: lists and objects nest deeper than 64 levels");
  std::string objects;
  for (int i = 0; i < 20000; ++i) {
    // Each turn opens two levels, an object and a list, so the 33rd object is level 65. Nothing is
    // ever closed, so the depth must be reported before the missing end is.
    objects += R"({"name": "A", "children": [)";
  }
  EXPECT_NE(why(parse_json_text(objects)).find("nest deeper than 64 levels"), std::string::npos);
}

TEST(JsonTextTest, FilesNameThemselvesFirst) {
  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("glide_json_text_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(dir / "big.json") << "[1e999]";
  EXPECT_EQ(why(read_json_file(dir / "big.json")),
            (dir / "big.json").string() + ": bad value at line 1, column 2: number overflow parsing '1e999'");
  EXPECT_EQ(why(read_json_file(dir / "none.json")), (dir / "none.json").string() + ": cannot be read");
  std::ofstream(dir / "fine.json") << R"({"a": 1})";
  auto fine = read_json_file(dir / "fine.json");
  ASSERT_EQ(why(fine), "");
  EXPECT_EQ(fine.value()["a"], 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace glide::platform
