#pragma once
// Holds a store file's write lock from a second process for as long as a test needs it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace glide::testing {

/// Starts the lock holder on `file` and waits until it holds the write lock.
class StoreLock {
 public:
  explicit StoreLock(const std::string& file) {
    int to_child[2] = {-1, -1};
    int from_child[2] = {-1, -1};
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    std::string program = GLIDE_STORE_LOCK_HOLDER;
    std::string argument = file;
    char* argv[] = {program.data(), argument.data(), nullptr};
    const int error = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    input_ = to_child[1];
    if (error != 0) {
      pid_ = -1;
      ::close(from_child[0]);
      return;
    }
    char buffer[128] = {};
    std::size_t got = 0;
    while (got < sizeof buffer - 1) {
      const ssize_t n = ::read(from_child[0], buffer + got, sizeof buffer - 1 - got);
      if (n <= 0) {
        break;
      }
      got += static_cast<std::size_t>(n);
      if (std::string(buffer, got).find('\n') != std::string::npos) {
        break;
      }
    }
    ::close(from_child[0]);
    answer_ = std::string(buffer, got);
    held_ = answer_ == "locked\n";
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  StoreLock(StoreLock&&) = delete;
  StoreLock& operator=(StoreLock&&) = delete;
  ~StoreLock() { release(); }

  /// Whether the second process holds the lock; answer() says what it said otherwise.
  [[nodiscard]] bool held() const { return held_; }
  [[nodiscard]] const std::string& answer() const { return answer_; }

  /// Lets the lock go: the holder rolls back and ends; returns once it has.
  void release() {
    if (input_ >= 0) {
      ::close(input_);
      input_ = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    held_ = false;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool held_ = false;
  std::string answer_;
};

}  // namespace glide::testing
