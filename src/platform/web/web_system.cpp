#include "platform/web/web_system.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <mutex>
#include <vector>

#include "platform/web/web_transfer.hpp"

namespace glide::platform {

namespace {

constexpr long kMaxRedirects = 10;
constexpr long kConnectTimeoutS = 30;
constexpr long kStallTimeoutS = 60;

void init_curl_once() {
  static std::once_flag once;
  // The library's global state lives for the process; it is never torn down.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct WebSystem::Impl {
  /// One running transfer: the curl handle and what it writes into.
  struct Running {
    CURL* easy = nullptr;
    std::shared_ptr<WebTransfer> transfer;
    Impl* owner = nullptr;
    bool paused = false;
    bool too_large = false;
    char error[CURL_ERROR_SIZE] = {};
  };

  CURLM* multi = nullptr;
  WebSystemOptions options;
  std::vector<std::unique_ptr<Running>> running;
  std::size_t taken_this_poll = 0;

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<Running*>(user);
    Impl& self = *r->owner;
    const std::size_t n = size * count;
    if (self.taken_this_poll >= self.options.bytes_per_poll) {
      // curl keeps this piece and hands it over again once unpaused, next poll.
      r->paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    if (r->transfer->body.size() + n > self.options.max_body_bytes) {
      r->too_large = true;
      return 0;  // ends the transfer with a write error
    }
    r->transfer->body.append(data, n);
    self.taken_this_poll += n;
    return n;
  }

  Running* find(const WebTransfer& t) {
    auto it = std::find_if(running.begin(), running.end(), [&](const auto& r) { return r->transfer.get() == &t; });
    return it == running.end() ? nullptr : it->get();
  }

  /// Takes a transfer off the multi handle and frees it.
  void drop(Running* r) {
    curl_multi_remove_handle(multi, r->easy);
    curl_easy_cleanup(r->easy);
    r->transfer->system = nullptr;
    std::erase_if(running, [r](const auto& p) { return p.get() == r; });
  }
};

WebSystem::WebSystem(World& world, WebSystemOptions options) : world_(&world), impl_(std::make_unique<Impl>()) {
  init_curl_once();
  impl_->options = options;
  impl_->multi = curl_multi_init();
}

WebSystem::~WebSystem() {
  while (!impl_->running.empty()) {
    Impl::Running* r = impl_->running.back().get();
    if (r->transfer->outcome == WebOutcome::Pending) {
      r->transfer->outcome = WebOutcome::NetworkError;
      r->transfer->error = "the web system was shut down";
    }
    impl_->drop(r);
  }
  if (impl_->multi != nullptr) {
    curl_multi_cleanup(impl_->multi);
  }
}

std::size_t WebSystem::active_count() const {
  return impl_->running.size();
}

void WebSystem::start(const std::shared_ptr<WebTransfer>& transfer) {
  assert(transfer && transfer->system == nullptr && "a transfer is started once");
  auto r = std::make_unique<Impl::Running>();
  r->transfer = transfer;
  r->owner = impl_.get();
  r->easy = curl_easy_init();
  CURLMcode added = CURLM_OK;
  if (r->easy != nullptr && impl_->multi != nullptr) {
    CURL* e = r->easy;
    curl_easy_setopt(e, CURLOPT_URL, transfer->url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallTimeoutS);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(impl_->options.max_body_bytes));
    // Signals are not ours to take, and a handle dropped mid-lookup must not wait for the
    // resolver thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->error);
    added = curl_multi_add_handle(impl_->multi, e);
  }
  if (r->easy == nullptr || impl_->multi == nullptr || added != CURLM_OK) {
    if (r->easy != nullptr) {
      curl_easy_cleanup(r->easy);
    }
    transfer->outcome = WebOutcome::NetworkError;
    transfer->error = "cannot start a transfer";
    world_->log().warning("web request for '" + transfer->url + "' cannot be sent: " + transfer->error);
    world_->record("http", {{"url", transfer->url}, {"outcome", outcome_name(transfer->outcome)}, {"status", 0}});
    return;
  }
  transfer->system = this;
  impl_->running.push_back(std::move(r));
}

void WebSystem::cancel(WebTransfer& transfer) {
  if (Impl::Running* r = impl_->find(transfer); r != nullptr) {
    impl_->drop(r);
  }
}

void WebSystem::poll() {
  Impl& s = *impl_;
  if (s.running.empty()) {
    return;
  }
  s.taken_this_poll = 0;
  // Unpausing may deliver the held-back piece at once, within the call.
  for (std::size_t i = 0; i < s.running.size(); ++i) {
    Impl::Running* r = s.running[i].get();
    if (r->paused && s.taken_this_poll < s.options.bytes_per_poll) {
      r->paused = false;
      curl_easy_pause(r->easy, CURLPAUSE_CONT);
    }
  }
  int still_running = 0;
  curl_multi_perform(s.multi, &still_running);

  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) {
      continue;
    }
    auto it =
        std::find_if(s.running.begin(), s.running.end(), [&](const auto& p) { return p->easy == msg->easy_handle; });
    if (it == s.running.end()) {
      continue;
    }
    Impl::Running* r = it->get();
    WebTransfer& t = *r->transfer;
    const CURLcode code = msg->data.result;
    curl_easy_getinfo(r->easy, CURLINFO_RESPONSE_CODE, &t.status);
    if (code == CURLE_OK) {
      t.outcome = t.status >= 400 ? WebOutcome::HttpError : WebOutcome::Body;
    } else {
      t.outcome = WebOutcome::NetworkError;
      if (r->too_large || code == CURLE_FILESIZE_EXCEEDED) {
        t.error = "the answer is larger than " + std::to_string(s.options.max_body_bytes) + " bytes";
      } else {
        t.error = r->error[0] != '\0' ? r->error : curl_easy_strerror(code);
      }
    }
    world_->record("http", {{"url", t.url}, {"outcome", outcome_name(t.outcome)}, {"status", t.status}});
    s.drop(r);
  }
}

}  // namespace glide::platform
