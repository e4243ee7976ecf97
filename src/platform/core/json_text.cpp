#include "platform/core/json_text.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

namespace glide::platform {

namespace {

using nlohmann::json;

/// "line L, column C" of a byte offset, as an editor counts them.
std::string place_of(std::string_view text, std::size_t byte) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// Byte offset of the bracket that opens nesting level kMaxJsonDepth + 1 (strings skipped).
std::size_t too_deep_at(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        return i;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

/// Builds the document from the parser's events, refusing nesting past the limit before it is
/// built, and keeps the place and text of the first failure instead of throwing.
class Builder final : public json::json_sax_t {
 public:
  explicit Builder(json& root) : root_(&root) {}

  bool null() override { return put(json(nullptr)); }
  bool boolean(bool v) override { return put(json(v)); }
  bool number_integer(json::number_integer_t v) override { return put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) override { return put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t& /*text*/) override { return put(json(v)); }
  bool string(json::string_t& v) override { return put(json(std::move(v))); }
  bool binary(json::binary_t& v) override { return put(json(json::binary_t(std::move(v)))); }
  bool start_object(std::size_t /*size*/) override { return open(json::object()); }
  bool key(json::string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t /*size*/) override { return open(json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string& last_token, const json::exception& ex) override {
    syntax_ = ex.id < 200;  // the parse_error ids; the rest are values the text spells right
    // A syntax error is placed on the character the parser stopped at, a bad value on its first.
    const std::size_t back = syntax_ ? 1 : last_token.size();
    failed_at_ = position >= back ? position - back : 0;
    what_ = ex.what();
    return false;
  }

  [[nodiscard]] bool too_deep() const { return too_deep_; }
  [[nodiscard]] std::size_t failed_at() const { return failed_at_; }
  [[nodiscard]] bool syntax() const { return syntax_; }
  [[nodiscard]] const std::string& what() const { return what_; }

 private:
  /// Places a value in the object or list being built (or as the root) and returns where it went.
  json* place(json&& v) {
    if (stack_.empty()) {
      *root_ = std::move(v);
      return root_;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(v);
    return &slot;
  }
  bool put(json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(json&& v) {
    if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) {
      too_deep_ = true;
      return false;
    }
    stack_.push_back(place(std::move(v)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  json* root_;
  std::vector<json*> stack_;
  std::string key_;
  bool too_deep_ = false;
  std::size_t failed_at_ = 0;
  bool syntax_ = true;
  std::string what_;
};

/// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1,
/// column 2:" head, which repeats what the place already says.
std::string detail_of(const std::string& what) {
  std::string out = what;
  if (const auto bracket = out.find("] "); out.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) {
    out = out.substr(bracket + 2);
  }
  if (const auto colon = out.find(": "); out.rfind("parse error", 0) == 0 && colon != std::string::npos) {
    out = out.substr(colon + 2);
  }
  // The parser quotes the token it stopped on; a 400-digit number need not be shown whole.
  constexpr std::size_t kLongest = 160;
  if (out.size() > kLongest) {
    out = out.substr(0, kLongest) + "...";
  }
  return out;
}

}  // namespace

Result<nlohmann::json> parse_json_text(std::string_view text) {
  json doc;
  Builder builder(doc);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const json::exception& e) {
    // The parser reports through the builder; anything thrown past it is still one line here.
    return fail("cannot be parsed: " + detail_of(e.what()));
  } catch (const std::bad_alloc&) {
    return fail("too large to parse");
  }
  if (builder.too_deep()) {
    return fail(place_of(text, too_deep_at(text)) + ": lists and objects nest deeper than " +
                std::to_string(kMaxJsonDepth) + " levels");
  }
  if (!ok) {
    return fail((builder.syntax() ? "syntax error at " : "bad value at ") + place_of(text, builder.failed_at()) + ": " +
                detail_of(builder.what()));
  }
  return doc;
}

std::string printable(std::string_view text, std::size_t longest) {
  std::string out(text.substr(0, longest));
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '?';
    }
  }
  return text.size() > longest ? out + "..." : out;
}

Result<nlohmann::json> read_json_file(const std::filesystem::path& file) {
  auto refused = [&file](std::string why) { return Error{file.string(), "", "", std::move(why)}; };
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return refused("cannot be read");
  }
  std::error_code ec;
  if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxJsonBytes) {
    return refused("larger than " + std::to_string(kMaxJsonBytes >> 20U) + " MB");
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    return refused("cannot be read");
  }
  Result<nlohmann::json> doc = parse_json_text(buffer.str());
  if (!doc.ok()) {
    return refused(doc.error().message);
  }
  return doc;
}

}  // namespace glide::platform
