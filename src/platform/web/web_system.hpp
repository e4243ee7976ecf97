#pragma once
// Background HTTP transfers for the game, advanced once per frame on the main thread.

#include <cstddef>
#include <memory>

#include "platform/core/world.hpp"

namespace glide::platform {

struct WebTransfer;

/// Limits of the web system.
struct WebSystemOptions {
  /// A body larger than this ends the request as a network error.
  std::size_t max_body_bytes = std::size_t{4} << 20U;
  /// Body bytes taken in by one poll, over all requests; the rest waits for later frames, so a
  /// large answer never stalls a frame.
  std::size_t bytes_per_poll = std::size_t{256} << 10U;
};

/// Runs the game's web requests without blocking: the frame loop calls poll() once per frame,
/// before routines resume, and requests that ended in that poll are answered in the same frame.
///
/// Transport settings, the same for every request: TLS certificates and host names verified;
/// http and https only, redirects followed (at most 10, to http or https); a connection attempt
/// given up after 30 s and a transfer that moves no byte for 60 s ended as a network error.
/// Nothing else is added to a request: no header, query or time-out of the game's own.
class WebSystem final : public System {
 public:
  explicit WebSystem(World& world, WebSystemOptions options = {});
  ~WebSystem() override;
  WebSystem(const WebSystem&) = delete;
  WebSystem& operator=(const WebSystem&) = delete;
  WebSystem(WebSystem&&) = delete;
  WebSystem& operator=(WebSystem&&) = delete;

  /// Moves every running transfer on as far as it can go without waiting, and ends those that
  /// are over (each recorded in the trace as "http").
  void poll();
  /// Transfers still running.
  [[nodiscard]] std::size_t active_count() const;

  /// Starts a transfer (WebRequest does this).
  void start(const std::shared_ptr<WebTransfer>& transfer);
  /// Stops a running transfer at once, without waiting for a name lookup (WebRequest's drop).
  void cancel(WebTransfer& transfer);

 private:
  struct Impl;
  World* world_ = nullptr;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glide::platform
