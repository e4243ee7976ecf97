#include "platform/sdk/url_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace glide::platform {

namespace {

bool equals_ignoring_case(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) {
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

UrlOpener::UrlOpener(World& world, bool open_for_real) : world_(&world), open_for_real_(open_for_real) {}

UrlOpener::~UrlOpener() {
  tick(0.0);
}

bool UrlOpener::is_openable(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  const std::string scheme = url.substr(0, colon);
  return equals_ignoring_case(scheme, "http") || equals_ignoring_case(scheme, "https");
}

bool UrlOpener::open(const std::string& url) {
  if (!is_openable(url)) {
    world_->log().warning("refused to open '" + url + "': only http and https addresses are opened");
    return false;
  }
  world_->record("open_url", {{"url", url}});
  if (!open_for_real_) {
    return true;
  }
  // The address goes to the opener as one argument, with no shell to read anything into it.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    world_->log().warning("cannot open '" + url + "': xdg-open: " + std::strerror(error));
    return true;
  }
  children_.push_back(pid);
  return true;
}

void UrlOpener::tick(double /*real_dt*/) {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace glide::platform
