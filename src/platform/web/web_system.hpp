#pragma once
// Background HTTP transfers for the game: a worker thread moves them on, the main thread hands
// requests over and collects what came back once per frame.

#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/core/world.hpp"

namespace glide::platform {

struct WebTransfer;

/// Limits of the web system.
struct WebSystemOptions {
  /// Body bytes kept of one answer; a longer answer is cut here and marked as truncated.
  std::size_t max_body_bytes = std::size_t{4} << 20U;
  /// Body bytes handed to requests by one poll, over all requests; the rest waits for later
  /// frames, so a large answer never stalls a frame.
  std::size_t bytes_per_poll = std::size_t{256} << 10U;
  /// A transfer still running this long after it was handed over ends as a network error, so a
  /// server that trickles bytes cannot hold it for ever.
  std::chrono::milliseconds total_timeout{120000};
};

/// Runs the game's web requests without blocking a frame. The transfers (name lookup, connection,
/// TLS set-up, reading) run on a worker thread of this system; the frame loop calls poll() once
/// per frame, before routines resume, and requests whose end that poll collected are answered in
/// the same frame, on the main thread.
///
/// Transport settings, the same for every request: TLS certificates and host names verified;
/// http and https only, redirects followed (at most 10, to http or https); a connection attempt
/// given up after 30 s, a transfer that moves no byte for 60 s and one that runs past the total
/// time-out ended as a network error. Nothing else is added to a request: no header, query or
/// time-out of the game's own.
class WebSystem final : public System {
 public:
  explicit WebSystem(World& world, WebSystemOptions options = {});
  /// Stops the worker; requests still running end as network errors.
  ~WebSystem() override;
  WebSystem(const WebSystem&) = delete;
  WebSystem& operator=(const WebSystem&) = delete;
  WebSystem(WebSystem&&) = delete;
  WebSystem& operator=(WebSystem&&) = delete;

  /// Hands over the body bytes that arrived (within the per-poll budget) and ends the requests
  /// whose transfer is over (each recorded in the trace as "http"). Never waits for the network.
  void poll();
  /// Requests handed over and not yet ended.
  [[nodiscard]] std::size_t active_count() const;

  /// Hands a transfer to the worker (WebRequest does this).
  void start(const std::shared_ptr<WebTransfer>& transfer);
  /// Drops a running transfer at once; the worker stops it without waiting for a name lookup
  /// (WebRequest's drop).
  void cancel(WebTransfer& transfer);

 private:
  struct Impl;
  World* world_ = nullptr;
  std::unique_ptr<Impl> impl_;
};

}  // namespace glide::platform
