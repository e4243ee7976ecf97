#include "platform/web/web_system.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/web/web_transfer.hpp"

namespace glide::platform {

namespace {

constexpr long kMaxRedirects = 10;
constexpr long kConnectTimeoutS = 30;
constexpr long kStallTimeoutS = 60;
// How long the worker sleeps when nothing wakes it; transfers' own timers wake it sooner.
constexpr int kIdleWaitMs = 1000;

void init_curl_once() {
  static std::once_flag once;
  // The library's global state lives for the process; it is never torn down.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct WebSystem::Impl {
  /// One request between hand-over and its end. The fields under "shared" are guarded by the
  /// mutex; the worker alone touches the curl handle, the main thread alone the transfer.
  struct Job {
    std::string url;  ///< fixed before hand-over
    Impl* owner = nullptr;

    // shared
    std::string received;    ///< body bytes taken in and not yet handed to the transfer
    std::size_t total = 0;   ///< body bytes taken in so far
    bool finished = false;   ///< the transfer is over; the fields below hold how it ended
    bool cancelled = false;  ///< dropped by its request
    bool too_large = false;  ///< the body went past the cap and was cut there
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string error;

    // worker
    CURL* easy = nullptr;
    char error_buffer[CURL_ERROR_SIZE] = {};

    // main thread
    std::shared_ptr<WebTransfer> transfer;
    std::uint64_t sent_in_frame = 0;  ///< an answer is handed over no earlier than the next frame
  };

  WebSystemOptions options;
  CURLM* multi = nullptr;
  std::thread worker;

  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Job>> incoming;   ///< handed over, not yet seen by the worker
  std::vector<std::shared_ptr<Job>> to_cancel;  ///< dropped, for the worker to stop
  bool stopping = false;

  std::vector<std::shared_ptr<Job>> jobs;     ///< main thread: every request not yet ended
  std::vector<std::shared_ptr<Job>> running;  ///< worker: every job on the multi handle

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t n = size * count;
    const std::size_t cap = job->owner->options.max_body_bytes;
    std::lock_guard lock(job->owner->mutex);
    if (job->total + n > cap) {
      const std::size_t fits = cap - job->total;
      job->received.append(data, fits);
      job->total += fits;
      job->too_large = true;
      return 0;  // ends the transfer with a write error
    }
    job->received.append(data, n);
    job->total += n;
    return n;
  }

  /// Sets up and adds a job's handle; it fails when curl would not take it.
  Result<void> add(Job& job) const {
    job.easy = curl_easy_init();
    if (job.easy == nullptr) {
      return fail("cannot start a transfer");
    }
    CURL* e = job.easy;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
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
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<std::int64_t>(1, options.total_timeout.count())));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
    // Signals are not ours to take, and a handle dropped mid-lookup must not wait for the
    // resolver thread (it would hold up every other transfer of the worker).
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.error_buffer);
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      job.easy = nullptr;
      return fail("cannot start a transfer");
    }
    return {};
  }

  /// Takes a job's handle off the multi handle and frees it (worker).
  void remove(Job& job) {
    if (job.easy != nullptr) {
      curl_multi_remove_handle(multi, job.easy);
      curl_easy_cleanup(job.easy);
      job.easy = nullptr;
    }
    std::erase_if(running, [&job](const auto& p) { return p.get() == &job; });
  }

  /// Marks a job over, with how it ended (worker).
  void finish(Job& job, CURLcode code, const char* why) {
    long status = 0;
    if (job.easy != nullptr) {
      curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    }
    std::lock_guard lock(mutex);
    job.finished = true;
    job.code = code;
    job.status = status;
    if (code != CURLE_OK) {
      job.error = why != nullptr ? why : (job.error_buffer[0] != '\0' ? job.error_buffer : curl_easy_strerror(code));
    }
  }

  /// The worker: takes what the main thread handed over, moves every transfer on, and sleeps
  /// until a transfer has something to do or the main thread wakes it.
  void run() {
    for (;;) {
      std::vector<std::shared_ptr<Job>> fresh;
      std::vector<std::shared_ptr<Job>> dropped;
      {
        std::lock_guard lock(mutex);
        if (stopping) {
          break;
        }
        fresh.swap(incoming);
        dropped.swap(to_cancel);
      }
      for (const auto& job : dropped) {
        remove(*job);
      }
      for (auto& job : fresh) {
        bool cancelled = false;
        {
          std::lock_guard lock(mutex);
          cancelled = job->cancelled;
        }
        if (cancelled) {
          continue;
        }
        if (Result<void> added = add(*job); added.ok()) {
          running.push_back(std::move(job));
        } else {
          finish(*job, CURLE_FAILED_INIT, added.error().message.c_str());
        }
      }
      int still_running = 0;
      curl_multi_perform(multi, &still_running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) {
          continue;
        }
        auto it = std::find_if(running.begin(), running.end(),
                               [&](const auto& job) { return job->easy == msg->easy_handle; });
        if (it == running.end()) {
          continue;
        }
        const std::shared_ptr<Job> job = *it;
        finish(*job, msg->data.result, nullptr);
        remove(*job);
      }
      curl_multi_poll(multi, nullptr, 0, kIdleWaitMs, nullptr);
    }
    while (!running.empty()) {
      remove(*running.back());
    }
  }

  /// Wakes the worker after a hand-over, a drop or the stop.
  void wake() const {
    curl_multi_wakeup(multi);
  }
};

WebSystem::WebSystem(World& world, WebSystemOptions options) : world_(&world), impl_(std::make_unique<Impl>()) {
  init_curl_once();
  impl_->options = options;
  impl_->multi = curl_multi_init();
  if (impl_->multi != nullptr) {
    try {
      impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
    } catch (const std::system_error& e) {
      world_->log().warning(std::string("web system: cannot start its worker thread (") + e.what() +
                            "); every request ends as a network error");
    }
  }
}

WebSystem::~WebSystem() {
  if (impl_->worker.joinable()) {
    {
      std::lock_guard lock(impl_->mutex);
      impl_->stopping = true;
    }
    impl_->wake();
    impl_->worker.join();
  }
  for (const auto& job : impl_->jobs) {
    WebTransfer& t = *job->transfer;
    if (t.outcome == WebOutcome::Pending) {
      t.outcome = WebOutcome::NetworkError;
      t.error = "the web system was shut down";
    }
    t.system = nullptr;
  }
  if (impl_->multi != nullptr) {
    curl_multi_cleanup(impl_->multi);
  }
}

std::size_t WebSystem::active_count() const {
  return impl_->jobs.size();
}

void WebSystem::start(const std::shared_ptr<WebTransfer>& transfer) {
  assert(transfer && transfer->system == nullptr && "a transfer is started once");
  if (!impl_->worker.joinable()) {
    transfer->outcome = WebOutcome::NetworkError;
    transfer->error = "cannot start a transfer";
    world_->log().warning("web request for '" + clipped_for_log(transfer->url) +
                          "' cannot be sent: " + transfer->error);
    world_->record("http", {{"url", transfer->url}, {"outcome", outcome_name(transfer->outcome)}, {"status", 0}});
    return;
  }
  auto job = std::make_shared<Impl::Job>();
  job->url = transfer->url;
  job->owner = impl_.get();
  job->transfer = transfer;
  job->sent_in_frame = world_->time().frame();
  transfer->system = this;
  impl_->jobs.push_back(job);
  {
    std::lock_guard lock(impl_->mutex);
    impl_->incoming.push_back(std::move(job));
  }
  impl_->wake();
}

void WebSystem::cancel(WebTransfer& transfer) {
  auto it = std::find_if(impl_->jobs.begin(), impl_->jobs.end(),
                         [&](const auto& job) { return job->transfer.get() == &transfer; });
  if (it == impl_->jobs.end()) {
    return;
  }
  std::shared_ptr<Impl::Job> job = *it;
  impl_->jobs.erase(it);
  transfer.system = nullptr;
  {
    std::lock_guard lock(impl_->mutex);
    job->cancelled = true;
    job->received.clear();
    if (!job->finished) {
      impl_->to_cancel.push_back(job);
    }
  }
  impl_->wake();
}

void WebSystem::poll() {
  Impl& s = *impl_;
  if (s.jobs.empty()) {
    return;
  }
  std::vector<std::shared_ptr<Impl::Job>> ended;
  {
    std::lock_guard lock(s.mutex);
    std::size_t budget = s.options.bytes_per_poll;
    const std::uint64_t frame = world_->time().frame();
    for (const auto& job : s.jobs) {
      if (job->sent_in_frame == frame) {
        // A request sent by this frame's start-ups could already be answered by a fast server;
        // its waiting routine resumes in a later frame, whatever the network's speed.
        continue;
      }
      std::string& body = job->transfer->body;
      const std::size_t take = std::min(job->received.size(), budget);
      if (take == job->received.size()) {
        if (body.empty()) {
          body.swap(job->received);  // no copy for an answer that arrived within the budget
        } else {
          body += job->received;
        }
        job->received.clear();
      } else {
        body.append(job->received, 0, take);
        job->received.erase(0, take);
      }
      budget -= take;
      if (job->finished && job->received.empty()) {
        ended.push_back(job);
      }
    }
  }
  for (const auto& job : ended) {
    WebTransfer& t = *job->transfer;
    t.status = job->status;
    const bool cut = job->too_large || job->code == CURLE_FILESIZE_EXCEEDED;
    if (job->code == CURLE_OK || (cut && t.status > 0)) {
      // An answer that went past the cap still arrived: its status stands, and it is marked cut.
      t.outcome = t.status >= 400 ? WebOutcome::HttpError : WebOutcome::Body;
      t.truncated = cut;
      if (cut) {
        t.error = "the answer is longer than " + std::to_string(s.options.max_body_bytes) + " bytes";
        world_->log().warning("web answer from '" + clipped_for_log(t.url) + "' is longer than " +
                              std::to_string(s.options.max_body_bytes) + " bytes; kept only its first " +
                              std::to_string(t.body.size()));
      }
    } else {
      t.outcome = WebOutcome::NetworkError;
      t.error = job->error;
    }
    t.system = nullptr;
    std::erase(s.jobs, job);
    world_->record("http", {{"url", t.url}, {"outcome", outcome_name(t.outcome)}, {"status", t.status}});
  }
}

}  // namespace glide::platform
