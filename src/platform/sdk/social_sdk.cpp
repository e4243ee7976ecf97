#include "platform/sdk/social_sdk.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/component.hpp"

namespace glide::platform {

namespace {

/// Whether a callback may still run: it has no owner, or its owner lives.
bool alive(bool owned, const Handle<Component>& owner) {
  return !owned || !owner.empty();
}

/// Runs a callback of the SDK so that an exception stays inside it, as a warning.
void run_guarded(World& world, const Handle<Component>& owner, const char* what, const std::function<void()>& call) {
  if (Component* c = owner.get(); c != nullptr) {
    world.guarded(*c, what, call);
    return;
  }
  try {
    call();
  } catch (const std::exception& e) {
    world.log().warning(std::string("social SDK ") + what + " callback failed: " + e.what());
  } catch (...) {
    world.log().warning(std::string("social SDK ") + what + " callback failed");
  }
}

}  // namespace

SocialSdk::SocialSdk(World& world, SocialSdkOptions options) : world_(&world), options_(options) {}

void SocialSdk::initialize(std::function<void()> on_init_complete, std::function<void(bool shown)> on_hide,
                           Handle<Component> owner) {
  world_->record("social", {{"call", "initialize"}});
  ++requests_;
  const bool owned = !(owner == Handle<Component>{});
  pending_.push_back({std::move(on_init_complete), owner, owned, std::max(1, options_.init_ticks)});
  if (on_hide) {
    hide_callbacks_.push_back({std::move(on_hide), owner, owned});
  }
}

void SocialSdk::activate_app() {
  world_->record("social", {{"call", "activate_app"}});
}

void SocialSdk::log_app_event(const std::string& name, std::optional<double> value_to_sum,
                              const AppEventParams& params) {
  nlohmann::json fields = {{"call", "log_app_event"}, {"name", name}, {"params", nlohmann::json::object()}};
  for (const auto& [key, value] : params) {
    fields["params"][key] = value;
  }
  if (value_to_sum) {
    fields["value_to_sum"] = *value_to_sum;
  }
  world_->record("social", std::move(fields));
}

void SocialSdk::tick(double /*real_dt*/) {
  // Completions first: a callback may ask again, and that request waits its own ticks.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (--it->ticks_left <= 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) {
    if (!options_.init_fails) {
      initialized_ = true;
    }
    if (p.on_complete && alive(p.owned, p.owner)) {
      run_guarded(*world_, p.owner, "init-complete", p.on_complete);
    }
  }
  // The SDK can hide the game only once it has been asked to start.
  if (requests_ == 0) {
    return;
  }
  const std::uint64_t frame = world_->time().frame();
  if (options_.hide_frame && !hide_done_ && frame >= *options_.hide_frame) {
    hide_done_ = true;
    set_hidden(true);
  }
  if (options_.show_frame && !show_done_ && frame >= *options_.show_frame) {
    show_done_ = true;
    set_hidden(false);
  }
}

void SocialSdk::set_hidden(bool hidden) {
  hiding_ = hidden;
  std::erase_if(hide_callbacks_, [](const HideCallback& h) { return !alive(h.owned, h.owner); });
  const std::vector<HideCallback> targets = hide_callbacks_;
  for (const HideCallback& h : targets) {
    if (alive(h.owned, h.owner)) {
      run_guarded(*world_, h.owner, "hide", [&] { h.call(!hidden); });
    }
  }
}

}  // namespace glide::platform
