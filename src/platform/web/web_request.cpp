/*
 * Gives a web request a movable owner around a shared WebTransfer, which holds the address, the
 * progress and the answer. Both start() and WaitForRequest::begin() go through start_transfer(),
 * which hands the transfer to the world's WebSystem or fails it on the spot. The accessors read
 * the transfer's current state, and destroying or overwriting the request cancels it.
 */
#include "platform/web/web_request.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/web/web_system.hpp"
#include "platform/web/web_transfer.hpp"

namespace glide::platform {

namespace {

/// What a moved-from request answers.
const WebTransfer& nothing() {
  // Static because url(), text() and error() return references into it.
  static const WebTransfer kEmpty;
  return kEmpty;
}

/// Ends a transfer that never reached the network.
void fail_at_once(World& world, WebTransfer& t, std::string why) {
  // Leaving Pending is what lets WaitForRequest::ready() return true, so a waiter is not stuck on
  // a request that was never sent.
  t.outcome = WebOutcome::NetworkError;
  t.error = std::move(why);
  world.log().warning("web request for '" + clipped_for_log(t.url) + "' cannot be sent: " + t.error);
  world.record("http", {{"url", t.url}, {"outcome", outcome_name(t.outcome)}, {"status", t.status}});
}

void start_transfer(World& world, const std::shared_ptr<WebTransfer>& t) {
  // A transfer starts at most once, so calling start() and then waiting on the same request sends
  // it a single time.
  if (!t || t->sent) {
    return;
  }
  t->sent = true;
  if (WebSystem* web = world.system<WebSystem>(); web != nullptr) {
    web->start(t);
  } else {
    fail_at_once(world, *t, "no web system");
  }
}

}  // namespace

const char* outcome_name(WebOutcome outcome) {
  switch (outcome) {
    case WebOutcome::Pending:
      return "pending";
    case WebOutcome::Body:
      return "body";
    case WebOutcome::NetworkError:
      return "network_error";
    case WebOutcome::HttpError:
      return "http_error";
  }
  return "pending";
}

WebRequest::WebRequest(std::string url) : transfer_(std::make_shared<WebTransfer>()) {
  transfer_->url = std::move(url);
}

WebRequest::~WebRequest() {
  cancel();
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // The old transfer must be cancelled before its pointer is replaced. The self-assignment test
    // above keeps a request from cancelling itself.
    cancel();
    transfer_ = std::move(other.transfer_);
  }
  return *this;
}

void WebRequest::cancel() {
  if (transfer_ && transfer_->system != nullptr) {
    transfer_->system->cancel(*transfer_);
  }
}

void WebRequest::start(World& world) {
  if (!transfer_) {
    // A moved-from request has no transfer; it gets a fresh one with an empty address, so the
    // start still ends in a recorded outcome or a real attempt.
    transfer_ = std::make_shared<WebTransfer>();
  }
  start_transfer(world, transfer_);
}

WaitForRequest WebRequest::send() {
  if (!transfer_) {
    transfer_ = std::make_shared<WebTransfer>();
  }
  return WaitForRequest(*this);
}

const std::string& WebRequest::url() const {
  return (transfer_ ? *transfer_ : nothing()).url;
}
bool WebRequest::sent() const {
  return transfer_ && transfer_->sent;
}
WebOutcome WebRequest::outcome() const {
  return (transfer_ ? *transfer_ : nothing()).outcome;
}
long WebRequest::status() const {
  return (transfer_ ? *transfer_ : nothing()).status;
}
const std::string& WebRequest::text() const {
  return (transfer_ ? *transfer_ : nothing()).body;
}
bool WebRequest::truncated() const {
  return (transfer_ ? *transfer_ : nothing()).truncated;
}
const std::string& WebRequest::error() const {
  return (transfer_ ? *transfer_ : nothing()).error;
}

void WaitForRequest::begin(World& world) {
  start_transfer(world, transfer_);
}

bool WaitForRequest::ready(World& /*world*/) {
  // A missing transfer counts as finished, since nothing could ever complete it.
  return !transfer_ || transfer_->outcome != WebOutcome::Pending;
}

}  // namespace glide::platform
