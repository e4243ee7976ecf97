#pragma once
// What an operation on outside data (a file, a scene value, the command line, a driver) gives
// back: its value, or the error that says what was wrong and where. Misuse of our own API is
// not reported this way; it is asserted where it happens.

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace glide::platform {

/// Why outside data was refused, and where: the file, the object path in it and the field.
struct Error {
  std::string file;     ///< the file it came from; empty when the message names its own source
  std::string object;   ///< path of the object, empty for file-level errors
  std::string field;    ///< "component.field", a key, or empty
  std::string message;  ///< what is wrong

  /// The one line that reports it: "file: object 'A', field 'f': message", whatever the
  /// names and the message hold.
  [[nodiscard]] std::string line() const;
};

/// An error that says only what is wrong; whoever asked for the check knows where it was.
[[nodiscard]] inline Error fail(std::string message) {
  return Error{{}, {}, {}, std::move(message)};
}

/// A value, or the error of an operation that could not give one. There is no conversion to
/// bool: ok() says which, so a call site reads the same whether it waits for a value or not.
template <class T>
class [[nodiscard]] Result {
 public:
  /// A result that holds `value`.
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  /// A failed result.
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  /// Whether it holds a value.
  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  /// The value; asking a failed result for it is a bug of the caller.
  [[nodiscard]] T& value() & {
    assert(ok() && "value() of a failed result; look at ok() first");
    return std::get<0>(state_);
  }
  [[nodiscard]] const T& value() const& {
    assert(ok() && "value() of a failed result; look at ok() first");
    return std::get<0>(state_);
  }
  [[nodiscard]] T&& value() && {
    assert(ok() && "value() of a failed result; look at ok() first");
    return std::get<0>(std::move(state_));
  }
  [[nodiscard]] T* operator->() { return &value(); }
  [[nodiscard]] const T* operator->() const { return &value(); }
  [[nodiscard]] T& operator*() & { return value(); }
  [[nodiscard]] const T& operator*() const& { return value(); }
  /// Why it failed; asking a result that holds a value is a bug of the caller.
  [[nodiscard]] const Error& error() const {
    assert(!ok() && "error() of a result that holds a value");
    return std::get<1>(state_);
  }

 private:
  std::variant<T, Error> state_;
};

/// The result of an operation that gives no value: done, or the error that stopped it.
template <>
class [[nodiscard]] Result<void> {
 public:
  /// Done.
  Result() = default;
  /// Stopped by `error`.
  Result(Error error) : error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  /// Whether it was done.
  [[nodiscard]] bool ok() const { return !error_.has_value(); }
  /// Why it was not; asking a result that was done is a bug of the caller.
  [[nodiscard]] const Error& error() const {
    assert(!ok() && "error() of a result that was done");
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

}  // namespace glide::platform
