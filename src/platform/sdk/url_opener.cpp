#include "platform/sdk/url_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"

extern char** environ;

namespace glide::platform {

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

/// The host of "//[user@]host[:port]..." after the scheme, or empty when there is none.
std::string_view host_of(std::string_view rest) {
  if (rest.substr(0, 2) != "//") {
    return {};
  }
  std::string_view authority = rest.substr(2);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (!authority.empty() && authority.front() == '[') {
    // An IPv6 literal; the colons inside it are not a port.
    const auto close = authority.find(']');
    return close == std::string_view::npos ? std::string_view{} : authority.substr(1, close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

}  // namespace

UrlOpener::UrlOpener(World& world, bool open_for_real) : world_(&world), open_for_real_(open_for_real) {}

UrlOpener::~UrlOpener() {
  tick(0.0);
}

bool UrlOpener::is_openable(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) {
    return false;
  }
  const std::string_view scheme = url.substr(0, colon);
  if (!equals_ignoring_case(scheme, "http") && !equals_ignoring_case(scheme, "https")) {
    return false;
  }
  // Without a host, the desktop's opener may take the rest for a local path.
  return !host_of(url.substr(colon + 1)).empty();
}

bool UrlOpener::open(const std::string& url) {
  if (!is_openable(url)) {
    world_->log().warning("refused to open '" + clipped_for_log(url) +
                          "': only http and https addresses with a host are opened");
    return false;
  }
  if (open_for_real_) {
    // The address goes to the opener as one argument, with no shell to read anything into it.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // An address past the system's limit for one argument is refused here (E2BIG).
    const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
      world_->log().warning("cannot open '" + clipped_for_log(url) + "': xdg-open: " + std::strerror(error));
      return false;
    }
    children_.push_back({pid, clipped_for_log(url)});
  }
  world_->record("open_url", {{"url", url}});
  return true;
}

void UrlOpener::tick(double /*real_dt*/) {
  std::erase_if(children_, [this](const Child& child) {
    int status = 0;
    const pid_t r = ::waitpid(child.pid, &status, WNOHANG);
    if (r == child.pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      world_->log().warning("the desktop could not open '" + child.quoted_url + "' (xdg-open exit status " +
                            std::to_string(WEXITSTATUS(status)) + ")");
    }
    return r == child.pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace glide::platform
