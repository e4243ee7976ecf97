#pragma once
// State of one request, shared by the request, its wait and the web system while it runs.
// Private to the web module.

#include <string>

#include "platform/web/web_request.hpp"

namespace glide::platform {

class WebSystem;

/// What the web system fills in as a transfer runs and ends.
struct WebTransfer {
  std::string url;
  WebOutcome outcome = WebOutcome::Pending;
  long status = 0;
  std::string body;
  std::string error;
  bool truncated = false;  ///< the body was cut at the size cap
  bool sent = false;
  WebSystem* system = nullptr;  ///< set while the transfer runs
};

}  // namespace glide::platform
