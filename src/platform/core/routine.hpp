#pragma once
// Resumable routines: C++20 coroutines bound to a component, resumed by the frame loop once
// what they wait on is over.

#include <coroutine>
#include <exception>
#include <utility>

namespace glide::platform {

class World;

/// Something a routine can wait on. The frame loop asks `ready` once per frame, after the
/// per-frame handlers; the routine resumes on the first frame that answers true.
class Waiter {
 public:
  Waiter() = default;
  virtual ~Waiter() = default;
  Waiter(const Waiter&) = default;
  Waiter& operator=(const Waiter&) = default;
  Waiter(Waiter&&) = default;
  Waiter& operator=(Waiter&&) = default;

  /// Called when the routine starts to wait.
  virtual void begin(World& /*world*/) {}
  /// Whether the wait is over.
  [[nodiscard]] virtual bool ready(World& world) = 0;

  [[nodiscard]] bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> h) {
    h.promise().waiting = this;
    begin(*h.promise().world);
  }
  void await_resume() const noexcept {}
};

/// Waits a number of seconds of scaled game time; it does not run down while the time scale is 0.
class WaitSeconds final : public Waiter {
 public:
  explicit WaitSeconds(double seconds) : seconds_(seconds) {}
  void begin(World& world) override;
  [[nodiscard]] bool ready(World& world) override;

 private:
  double seconds_ = 0.0;
  double start_ = 0.0;
};

/// The return type of a routine. Give it to Component::start_routine to run it.
class Routine {
 public:
  struct promise_type {
    Waiter* waiting = nullptr;
    World* world = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using handle_type = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(handle_type h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  /// Gives up ownership of the coroutine frame.
  handle_type release() { return std::exchange(handle_, {}); }
  [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }

 private:
  void reset() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }
  handle_type handle_;
};

}  // namespace glide::platform
