/*
 * Answers HTTP requests on a loopback port with canned replies. The constructor binds the socket
 * and starts one thread, which accepts a connection, reads the request head, looks up its target
 * and finishes with that client before it polls for the next. Reply builders at the end set the
 * flags that handle() turns into delays, silence or resets. The request log is shared with the
 * test's thread under a mutex, while the routes are only read once the thread runs.
 */
#include "tiny_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace glide::platform::webtest {

namespace {

// Returns a bound socket that the caller owns and that is not yet listening, or -1 with `port`
// left untouched.
int bound_socket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return -1;
  }
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname() then overwrites `addr` with the real
  // one.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

bool send_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send() may take only part of the data, so the loop resumes at `done`. MSG_NOSIGNAL turns a
    // vanished client into an error here instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TinyHttpServer::TinyHttpServer(std::map<std::string, Reply> routes, int lifetime_ms) : routes_(std::move(routes)) {
  listen_fd_ = bound_socket(port_);
  if (listen_fd_ >= 0 && ::listen(listen_fd_, 16) == 0) {
    thread_ = std::thread([this, lifetime_ms] { serve(lifetime_ms); });
  }
}

TinyHttpServer::~TinyHttpServer() {
  // Must precede the join: serve() sees the flag after its current poll or handle() call. The
  // listening socket is closed only after the thread has ended.
  stop_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
  }
}

std::string TinyHttpServer::url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<std::string> TinyHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TinyHttpServer::serve(int lifetime_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetime_ms);
  std::vector<int> held;  // connections of hanging replies, closed when the server stops
  while (!stop_ && std::chrono::steady_clock::now() < deadline) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The 20 ms limit bounds how long an idle server takes to notice the stop flag or the
    // deadline.
    if (::poll(&p, 1, 20) <= 0) {
      continue;
    }
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      handle(fd, held);
    }
  }
  for (const int fd : held) {
    ::close(fd);
  }
}

void TinyHttpServer::handle(int fd, std::vector<int>& held) {
  // A send to a client that has gone must not hang the server.
  timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  std::string head;
  char buffer[4096];
  // The head may arrive in pieces, even with the blank line split between reads, so the whole text
  // is searched each time. Two seconds of silence drops the client unlogged.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) {
      ::close(fd);
      return;
    }
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ::close(fd);
      return;
    }
    head.append(buffer, static_cast<std::size_t>(n));
  }
  head.resize(head.find("\r\n\r\n"));
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
  }
  const auto first_space = head.find(' ');
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4,
  // "/a". A query string stays in the target and must be in the route key.
  const auto second_space = head.find(' ', first_space + 1);
  const std::string target = head.substr(first_space + 1, second_space - first_space - 1);
  const auto it = routes_.find(target);
  const Reply reply = it != routes_.end() ? it->second : answer(404, "not found");
  if (reply.hang) {
    // Ownership of the descriptor passes to serve(), which closes it after its loop; closing it
    // here would show the client an end of stream.
    held.push_back(fd);
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n" + reply.headers +
                    "Connection: close\r\n";
  if (!reply.no_length) {
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  }
  out += "\r\n";
  if (reply.trickle_ms > 0) {
    if (send_all(fd, out)) {
      for (const char byte : reply.body) {
        // Checking the flag before each byte lets the destructor cut a long trickle short.
        if (stop_ || !send_all(fd, std::string(1, byte))) {
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.trickle_ms));
      }
    }
    ::close(fd);
    return;
  }
  out += reply.body;
  (void)send_all(fd, out);
  if (reply.reset) {
    // A zero linger turns the close into a reset.
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }
  ::close(fd);
}

Reply answer(int status, std::string body) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

Reply unsized(std::string body) {
  Reply r = answer(200, std::move(body));
  r.no_length = true;
  return r;
}

Reply redirect_to(const std::string& location) {
  Reply r = answer(302, "");
  r.headers = "Location: " + location + "\r\n";
  return r;
}

Reply hanging() {
  Reply r;
  r.hang = true;
  return r;
}

Reply trickling(std::string body, int interval_ms) {
  Reply r = answer(200, std::move(body));
  // An interval of 0 sends the body in one go, since handle() trickles only above zero.
  r.trickle_ms = interval_ms;
  return r;
}

Reply reset_after(std::string partial, std::size_t announced) {
  Reply r = answer(200, std::move(partial));
  // With "abc" and 10, the client reads a length of 10, gets 3 bytes and then the reset.
  r.headers = "Content-Length: " + std::to_string(announced) + "\r\n";
  r.no_length = true;  // the announced length is in the headers
  r.reset = true;
  return r;
}

int closed_port() {
  // Bound but never listening, and held for the life of the test process: connections are
  // refused, and a server that a test running beside this one starts cannot be given the port,
  // as it could once the port was released.
  static const int kPort = [] {
    int port = 0;
    // Runs once, so later calls return the same port; 0 means no socket could be bound.
    return bound_socket(port) >= 0 ? port : 0;
  }();
  return kPort;
}

}  // namespace glide::platform::webtest
