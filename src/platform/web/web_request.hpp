#pragma once
// An HTTP GET that runs in the background while the game plays on, and the wait that lets a
// routine pick up its answer.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/routine.hpp"

namespace glide::platform {

class World;
class WaitForRequest;
struct WebTransfer;

/// How a request ended.
enum class WebOutcome {
  Pending,       ///< not sent yet, or still running
  Body,          ///< an answer with a status below 400; the body is in text() (see truncated())
  NetworkError,  ///< no answer: no connection, a host that does not resolve, a failed or timed-out transfer
  HttpError,     ///< an answer with a status of 400 or more
};

/// Name of an outcome as the trace writes it ("pending", "body", "network_error", "http_error").
[[nodiscard]] const char* outcome_name(WebOutcome outcome);

/// One GET of a URL, sent as given. Dropping the request (for instance with the routine that
/// holds it) stops its transfer.
class WebRequest {
 public:
  /// A request that was never created; it stays pending.
  WebRequest() = default;
  /// A GET of `url`, unchanged; nothing is sent until start() or co_await send().
  explicit WebRequest(std::string url);
  ~WebRequest();
  WebRequest(WebRequest&& other) noexcept = default;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  /// Sends the request through `world`'s web system (once; later calls do nothing).
  void start(World& world);
  /// The wait for this request's end; it sends the request when the routine starts waiting.
  [[nodiscard]] WaitForRequest send();

  [[nodiscard]] const std::string& url() const;
  /// Sent at some point (it may have ended since).
  [[nodiscard]] bool sent() const;
  /// Ended, whichever way.
  [[nodiscard]] bool done() const { return outcome() != WebOutcome::Pending; }
  [[nodiscard]] WebOutcome outcome() const;
  [[nodiscard]] bool is_network_error() const { return outcome() == WebOutcome::NetworkError; }
  [[nodiscard]] bool is_http_error() const { return outcome() == WebOutcome::HttpError; }
  /// HTTP status of the answer; 0 when none arrived.
  [[nodiscard]] long status() const;
  /// The body as received, byte for byte (also the error page of an HTTP error).
  [[nodiscard]] const std::string& text() const;
  /// The answer arrived but is longer than the web system keeps: text() holds only its start.
  [[nodiscard]] bool truncated() const;
  /// Why a network error happened; empty otherwise.
  [[nodiscard]] const std::string& error() const;

 private:
  friend class WaitForRequest;
  void cancel();
  std::shared_ptr<WebTransfer> transfer_;
};

/// A routine's wait for a request: `co_await request.send();` resumes in the first frame after
/// the request has ended.
class WaitForRequest final : public Waiter {
 public:
  explicit WaitForRequest(WebRequest& request) : transfer_(request.transfer_) {}
  void begin(World& world) override;
  [[nodiscard]] bool ready(World& world) override;

 private:
  std::shared_ptr<WebTransfer> transfer_;
};

}  // namespace glide::platform
