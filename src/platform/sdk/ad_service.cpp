/*
 * Simulates an ad service in which calls from the game change state and queue reports, and tick
 * delivers them. Each placement moves from idle through loading to ready, and showing it
 * full-screen makes it idle again. tick advances the loads, then the running ad, and then empties
 * the queue, so listeners are called from there and never from inside show or load. Calls and
 * reports are both recorded in the world's trace.
 */
#include "platform/sdk/ad_service.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/component.hpp"
#include "platform/core/time.hpp"

namespace glide::platform {

const char* ad_result_name(AdResult result) {
  switch (result) {
    case AdResult::Failed:
      return "failed";
    case AdResult::Skipped:
      return "skipped";
    case AdResult::Finished:
      return "finished";
  }
  return "failed";
}

// Compares against ad_result_name, so the spellings live in one place. Case counts: "Finished"
// gives nothing.
std::optional<AdResult> parse_ad_result(std::string_view name) {
  for (AdResult r : {AdResult::Failed, AdResult::Skipped, AdResult::Finished}) {
    if (name == ad_result_name(r)) {
      return r;
    }
  }
  return std::nullopt;
}

// The flag marks the banner. The list keeps its size from here on, which keeps the pointers
// returned by find valid.
AdService::AdService(World& world, AdServiceOptions options) : world_(&world), options_(std::move(options)) {
  placements_ = {{kDefaultPlacement, false}, {kRewardedPlacement, false}, {kBannerPlacement, true}};
}

AdService::Placement* AdService::find(const std::string& id) {
  auto it = std::find_if(placements_.begin(), placements_.end(), [&](const Placement& p) { return p.id == id; });
  return it == placements_.end() ? nullptr : &*it;
}

const AdService::Placement* AdService::find(const std::string& id) const {
  return const_cast<AdService*>(this)->find(id);
}

// A repeated call leaves the game id and test mode of the first one in place.
void AdService::initialize(const std::string& game_id, bool test_mode) {
  world_->record("ads", {{"call", "initialize"}, {"game_id", game_id}, {"test_mode", test_mode}});
  if (initialized_) {
    return;
  }
  initialized_ = true;
  game_id_ = game_id;
  test_mode_ = test_mode;
  for (Placement& p : placements_) {
    start_loading(p);
  }
}

void AdService::add_listener(Handle<Component> owner, AdListener* listener) {
  world_->record("ads", {{"call", "add_listener"}});
  // Entries of destroyed owners are dropped at each registration, so the list does not grow as
  // components come and go.
  std::erase_if(listeners_, [](const ListenerEntry& e) { return e.owner.empty(); });
  if (owner.empty() || listener == nullptr) {
    return;
  }
  const bool known = std::any_of(listeners_.begin(), listeners_.end(),
                                 [&](const ListenerEntry& e) { return e.owner == owner && e.listener == listener; });
  if (!known) {
    listeners_.push_back({owner, listener});
  }
}

std::size_t AdService::listener_count() const {
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [](const ListenerEntry& e) { return !e.owner.empty(); }));
}

bool AdService::is_ready(const std::string& placement) const {
  const Placement* p = find(placement);
  return p != nullptr && p->fill == Fill::Ready;
}

// Acts only on an idle or unfilled placement. One that is loading keeps its remaining wait, so
// repeated requests cannot push the fill back: with 0.4 seconds left it stays at 0.4 and is not
// reset to fill_delay.
void AdService::start_loading(Placement& p) {
  if (p.fill == Fill::Idle || p.fill == Fill::NoFill) {
    p.fill = Fill::Loading;
    p.wait = options_.fill_delay;
  }
}

// An unknown placement is not reported here but queued for the next delivery.
void AdService::load(const std::string& placement) {
  world_->record("ads", {{"call", "load"}, {"placement", placement}});
  Placement* p = find(placement);
  if (p == nullptr) {
    queue_.push_back(
        {ReportKind::Error, placement, AdResult::Failed, "no placement '" + placement + "' in this project"});
    return;
  }
  // Before initialisation there is nothing to load with; initialisation loads everything anyway.
  if (initialized_) {
    start_loading(*p);
  }
}

// Queues the error before the finish. Each refused show thus still ends in a Finish report, and
// code that waits for the end of an ad is not left hanging.
void AdService::fail_show(const std::string& placement, std::string message) {
  if (!message.empty()) {
    queue_.push_back({ReportKind::Error, placement, AdResult::Failed, std::move(message)});
  }
  queue_.push_back({ReportKind::Finish, placement, AdResult::Failed, {}});
}

// The checks run from the most basic to the most passing, and the first that applies gives the
// message. A refused show leaves the placement's fill alone, so a ready one can still be shown
// later.
void AdService::show(const std::string& placement) {
  world_->record("ads", {{"call", "show"}, {"placement", placement}});
  const Placement* p = find(placement);
  if (p == nullptr) {
    fail_show(placement, "no placement '" + placement + "' in this project");
  } else if (p->banner) {
    fail_show(placement, "placement '" + placement + "' is a banner and is not shown full-screen");
  } else if (showing()) {
    fail_show(placement, "cannot show '" + placement + "' while '" + showing_ + "' is showing");
  } else if (p->fill != Fill::Ready) {
    fail_show(placement, "placement '" + placement + "' is not ready");
  } else {
    find(placement)->fill = Fill::Idle;  // a shown ad is used up
    // A forced failure uses up the ad and queues only a Finish report: no Start, and no Error
    // because the message is empty.
    if (options_.forced_result == AdResult::Failed) {
      fail_show(placement, {});
      return;
    }
    showing_ = placement;
    time_left_ = options_.duration;
    // Failed is only a filler here; deliver reads the result of Finish reports alone.
    queue_.push_back({ReportKind::Start, placement, AdResult::Failed, {}});
  }
}

void AdService::set_banner_position(BannerPosition position) {
  // The traced text is fixed, which holds as long as BannerPosition has a single value.
  world_->record("ads", {{"call", "banner_position"}, {"position", "bottom_center"}});
  banner_position_ = position;
}

// A ready banner stays ready when shown, unlike a full-screen ad. One that is not ready is
// remembered, and a later request for an unfilled banner replaces it. Before initialisation
// nothing starts loading here, since initialize starts every placement.
void AdService::show_banner(const std::string& placement) {
  world_->record("ads", {{"call", "banner_show"}, {"placement", placement}});
  const Placement* p = find(placement);
  if (p == nullptr || !p->banner) {
    queue_.push_back({ReportKind::Error, placement, AdResult::Failed, "placement '" + placement + "' is not a banner"});
    return;
  }
  if (p->fill == Fill::Ready) {
    banner_ = placement;
  } else {
    banner_wanted_ = placement;
    if (initialized_) {
      start_loading(*find(placement));
    }
  }
}

void AdService::skip() {
  if (showing()) {
    // A forced Failed cannot arrive here, because show never starts an ad in that case.
    end_show(options_.forced_result.value_or(AdResult::Skipped));
  }
}

// The report copies the placement name before showing_ is cleared; the other way round it would
// carry an empty name.
void AdService::end_show(AdResult result) {
  queue_.push_back({ReportKind::Finish, showing_, result, {}});
  showing_.clear();
  time_left_ = 0.0;
}

// Reports queued by this tick's fills and by an ad that ends go out in the same tick. An ad
// started by a listener during delivery loses no time until the next tick.
void AdService::tick(double real_dt) {
  for (Placement& p : placements_) {
    if (p.fill != Fill::Loading) {
      continue;
    }
    p.wait -= real_dt;
    if (!Time::run_out(p.wait)) {
      continue;
    }
    // A set error wins over no_fill. It returns the placement to idle and is reported, while
    // no_fill ends the load without a report. After either, load may start another attempt.
    if (!options_.error.empty()) {
      p.fill = Fill::Idle;
      queue_.push_back({ReportKind::Error, p.id, AdResult::Failed, options_.error});
    } else if (options_.no_fill) {
      p.fill = Fill::NoFill;
    } else {
      p.fill = Fill::Ready;
      queue_.push_back({ReportKind::Ready, p.id, AdResult::Failed, {}});
      // Completes a show_banner call that came before the fill; clearing the name makes it happen
      // once per request.
      if (p.id == banner_wanted_) {
        banner_ = p.id;
        banner_wanted_.clear();
      }
    }
  }
  if (showing()) {
    time_left_ -= real_dt;
    if (Time::run_out(time_left_)) {
      end_show(options_.forced_result.value_or(AdResult::Finished));
    }
  }
  // A listener may call back into the service; what that queues waits for the next tick.
  std::vector<Report> reports;
  // Swapping leaves queue_ empty for new reports. Looping over queue_ itself would break when a
  // listener calls show or load, since the push may move the elements.
  reports.swap(queue_);
  for (const Report& r : reports) {
    deliver(r);
  }
}

// Traces the report once before any listener sees it, so it is recorded even when nobody is
// registered. An error listener gets only the message, whereas the trace also names the placement.
void AdService::deliver(const Report& report) {
  switch (report.kind) {
    case ReportKind::Ready:
      world_->record("ad_report", {{"kind", "ready"}, {"placement", report.placement}});
      break;
    case ReportKind::Error:
      world_->record("ad_report", {{"kind", "error"}, {"placement", report.placement}, {"message", report.message}});
      break;
    case ReportKind::Start:
      world_->record("ad_report", {{"kind", "start"}, {"placement", report.placement}});
      break;
    case ReportKind::Finish:
      world_->record("ad_report",
                     {{"kind", "finish"}, {"placement", report.placement}, {"result", ad_result_name(report.result)}});
      break;
  }
  // A copy: a report may register another listener.
  const std::vector<ListenerEntry> targets = listeners_;
  for (const ListenerEntry& e : targets) {
    // Looked up just before each call, because an earlier listener in this loop may have destroyed
    // the owner.
    Component* owner = e.owner.get();
    if (owner == nullptr) {
      continue;  // destroyed since it registered: never called
    }
    AdListener* l = e.listener;
    switch (report.kind) {
      case ReportKind::Ready:
        world_->guarded(*owner, "on_ad_ready", [&] { l->on_ad_ready(report.placement); });
        break;
      case ReportKind::Error:
        world_->guarded(*owner, "on_ad_error", [&] { l->on_ad_error(report.message); });
        break;
      case ReportKind::Start:
        world_->guarded(*owner, "on_ad_start", [&] { l->on_ad_start(report.placement); });
        break;
      case ReportKind::Finish:
        world_->guarded(*owner, "on_ad_finish", [&] { l->on_ad_finish(report.placement, report.result); });
        break;
    }
  }
}

}  // namespace glide::platform
