#pragma once
// The no-argument callback handed to the ads controller; it runs at most once per handover.

#include <functional>
#include <memory>

namespace glide::services {

/// A shared, immutable action; empty (null) means nothing to run. The same object may be handed
/// over many times: each handover runs it at most once.
using CompletionCallback = std::shared_ptr<const std::function<void()>>;

/// Wraps an action as a callback object.
inline CompletionCallback make_callback(std::function<void()> action) {
  return std::make_shared<const std::function<void()>>(std::move(action));
}

/// Runs the callback in `slot` if there is one, then empties the slot (run and clear). The
/// slot is emptied after the run, as the callers expect, so a callback handed over from inside
/// the run is dropped too.
inline void run_and_clear(CompletionCallback& slot) {
  // Hold a reference: the run may replace the slot's object.
  if (const CompletionCallback cb = slot; cb && *cb) {
    (*cb)();
  }
  slot = nullptr;
}

}  // namespace glide::services
