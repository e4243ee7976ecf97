#pragma once
// A minimal HTTP/1.1 server on 127.0.0.1 for tests that fetch: one thread, one connection at a time,
// answers from a table of routes, and stops by itself after a few seconds at the latest.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glide::platform::webtest {

/// The answer to one request target.
struct Reply {
  int status = 200;
  std::string body;
  std::string headers;     ///< extra header lines, each ending in "\r\n"
  bool no_length = false;  ///< body delimited by closing the connection
  bool hang = false;       ///< accept, read the request, never answer
  int trickle_ms = 0;      ///< when set, the body goes out one byte at a time, this far apart
  bool reset = false;      ///< send the head and the body, then reset the connection
};

/// A plain answer with a Content-Length.
Reply answer(int status, std::string body);
/// A body delimited by closing the connection.
Reply unsized(std::string body);
/// A 302 to `location`.
Reply redirect_to(const std::string& location);
/// Reads the request and never answers.
Reply hanging();
/// A 200 whose `body` goes out one byte every `interval_ms`, until the client hangs up.
Reply trickling(std::string body, int interval_ms);
/// A 200 that announces `announced` body bytes, sends `partial` and resets the connection.
Reply reset_after(std::string partial, std::size_t announced);

/// Serves `routes` (request target -> reply); unknown targets get 404.
class TinyHttpServer {
 public:
  explicit TinyHttpServer(std::map<std::string, Reply> routes, int lifetime_ms = 15000);
  ~TinyHttpServer();
  TinyHttpServer(const TinyHttpServer&) = delete;
  TinyHttpServer& operator=(const TinyHttpServer&) = delete;
  TinyHttpServer(TinyHttpServer&&) = delete;
  TinyHttpServer& operator=(TinyHttpServer&&) = delete;

  [[nodiscard]] int port() const { return port_; }
  /// "http://127.0.0.1:<port>" + target.
  [[nodiscard]] std::string url(const std::string& target) const;
  /// The head (request line and headers) of every request received so far.
  [[nodiscard]] std::vector<std::string> requests() const;

 private:
  void serve(int lifetime_ms);
  void handle(int fd, std::vector<int>& held);

  std::map<std::string, Reply> routes_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

/// A local port that nothing listens on.
int closed_port();

}  // namespace glide::platform::webtest
