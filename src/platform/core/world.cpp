/*
 * Owns the scene objects and runs their components' hooks phase by phase. A component joins the
 * phase lists when it first wakes and leaves them in flush_destroyed; destroy only marks, so the
 * raw pointers in the lists stay valid while a phase runs. The phase loops go by index up to a
 * size taken at the start, because a hook may append to the list being walked. Hooks run through
 * guarded, so an exception becomes a warning and the remaining components still get their turn.
 */
#include "platform/core/world.hpp"

#include <algorithm>
#include <cassert>
#include <exception>
#include <nlohmann/json.hpp>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"

namespace glide::platform {

World::World() : log_(*this), trace_(std::make_unique<Trace>()) {
  // Room for a busy step's contacts, so that the frames of play seldom allocate.
  constexpr std::size_t kReservedContacts = 64;
  contact_buffer_.reserve(kReservedContacts);
  delivering_.reserve(kReservedContacts);
}

// Marks objects directly instead of calling destroy, since all of them go, then lets the normal
// flush run their on_disable and on_destroy hooks while the subsystems still exist.
World::~World() {
  for (auto& object : objects_) {
    object->marked_for_destruction_ = true;
  }
  any_destroyed_ = true;
  flush_destroyed();
  // Subsystems go last, newest first, after every component that may have used them.
  for (auto it = system_order_.rbegin(); it != system_order_.rend(); ++it) {
    // A type added twice is listed twice; the second erase finds nothing and does no harm.
    systems_.erase(*it);
  }
}

GameObject& World::create_object(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *owned;
  // Numbers only grow and objects are appended, so order_ agrees with the position in objects_;
  // track_enabled sorts by it.
  object.order_ = next_order_++;
  objects_.push_back(std::move(owned));
  touch_hierarchy();
  if (parent != nullptr) {
    // Keeps the local pose, so the new object starts at its parent's origin instead of at the
    // world's.
    object.transform().set_parent(&parent->transform(), false);
  }
  return object;
}

void World::destroy(GameObject& object) {
  // Stops repeated calls, and ends the recursion at a child whose subtree was marked earlier.
  if (object.marked_for_destruction_) {
    return;
  }
  object.marked_for_destruction_ = true;
  any_destroyed_ = true;
  touch_hierarchy();
  for (Transform* child : object.transform().children()) {
    destroy(child->game_object());
  }
}

void World::flush_destroyed() {
  if (!any_destroyed_) {
    return;
  }
  // Cleared before the hooks run, so that a destroy() made from a hook raises it again for the
  // next flush.
  any_destroyed_ = false;
  touch_hierarchy();
  // Hooks first, for every doomed object, so that none of them sees a half-removed world.
  for (auto& object : objects_) {
    if (!object->marked_for_destruction_) {
      continue;
    }
    for (auto& c : object->components_) {
      if (c->destroyed_) {
        continue;
      }
      // on_disable goes only to components whose enabling was announced, and on_destroy only to
      // those that woke, so a component that was never active is removed silently.
      if (c->enabled_called_) {
        c->set_enabled_called(false);
        guarded(*c, "on_disable", [&c] { c->on_disable(); });
      }
      if (c->awoken_) {
        guarded(*c, "on_destroy", [&c] { c->on_destroy(); });
      }
      c->destroyed_ = true;
    }
  }
  // These lists hold raw pointers, so they must be purged before the objects are freed below.
  auto doomed = [](const Component* c) { return c->destroyed_; };
  std::erase_if(pending_start_, doomed);
  std::erase_if(update_list_, doomed);
  std::erase_if(fixed_list_, doomed);
  std::erase_if(late_list_, doomed);
  // Routines and delayed calls end with their object.
  std::erase_if(routines_, [](RoutineEntry& r) {
    Component* owner = r.owner.get();
    if (owner == nullptr || owner->destroyed_) {
      r.handle.destroy();
      return true;
    }
    return false;
  });
  std::erase_if(calls_, [](const CallEntry& c) {
    const Component* owner = c.owner.get();
    return owner == nullptr || owner->destroyed_;
  });
  // Children before parents, so each transform unlinks from a parent that still exists.
  std::vector<std::unique_ptr<GameObject>> doomed_objects;
  std::vector<std::unique_ptr<GameObject>> kept;
  kept.reserve(objects_.size());
  for (auto& object : objects_) {
    (object->marked_for_destruction_ ? doomed_objects : kept).push_back(std::move(object));
  }
  objects_ = std::move(kept);
  // Frees the newest object first. Where a child is older than its parent, the parent goes first
  // and ~Transform clears the child's parent pointer.
  while (!doomed_objects.empty()) {
    doomed_objects.pop_back();
  }
}

// destroy only marks, so objects_ does not change under the loop; the flush then removes
// everything at once, without waiting for the end of the frame.
void World::unload_scene_objects() {
  for (auto& object : objects_) {
    if (!object->survives_scene_load()) {
      destroy(*object);
    }
  }
  flush_destroyed();
}

// Inactive objects are found too. A path is matched from its end and its first part need not be a
// root: "B/C" finds the C of A/B/C. For "A/B/C" the leaf is C, then the parent must be B and its
// parent A.
GameObject* World::find(std::string_view name_or_path) const {
  const auto slash = name_or_path.rfind('/');
  const std::string_view leaf = slash == std::string_view::npos ? name_or_path : name_or_path.substr(slash + 1);
  for (const auto& object : objects_) {
    if (object->marked_for_destruction_ || object->name() != leaf) {
      continue;
    }
    if (slash == std::string_view::npos) {
      return object.get();
    }
    // Walk the path upward from the leaf.
    std::string_view rest = name_or_path.substr(0, slash);
    const Transform* t = object->transform().parent();
    bool match = true;
    while (!rest.empty()) {
      const auto s = rest.rfind('/');
      const std::string_view part = s == std::string_view::npos ? rest : rest.substr(s + 1);
      if (t == nullptr || t->game_object().name() != part) {
        match = false;
        break;
      }
      t = t->parent();
      rest = s == std::string_view::npos ? std::string_view{} : rest.substr(0, s);
    }
    if (match) {
      return object.get();
    }
  }
  return nullptr;
}

void World::set_time_scale(float scale) {
  const float before = time_.time_scale();
  time_.set_time_scale(scale);
  // Compares the stored value, which is clamped at zero: setting -1 while paused records nothing.
  if (time_.time_scale() != before && tracing()) {
    record("time_scale", {{"value", time_.time_scale()}});
  }
}

void World::record(const std::string& event, nlohmann::json fields) {
  trace_->record(time_.frame(), event, std::move(fields));
}

void World::report_failure(Component& component, const char* hook, const char* what) {
  log_.warning(component.type().name + "." + hook + " on '" + component.game_object().name() + "' failed" +
               (what != nullptr ? std::string(": ") + what : std::string()));
}

// Keeps one list per type key, sorted at insertion so that readers get scene order without a
// search. With objects of order 3 and 7 listed, a component on object 5 goes between them.
void World::track_enabled(Component& c, bool on) {
  const std::uint32_t key = c.type_key_;
  if (enabled_by_key_.size() <= key) {
    enabled_by_key_.resize(key + 1);
  }
  std::vector<Component*>& list = enabled_by_key_[key];
  if (!on) {
    std::erase(list, &c);
    return;
  }
  // Scene order: the objects' creation order, then the components' order on their object.
  auto place_on_object = [](const Component* x) {
    const auto& all = x->owner_->components_;
    return std::find_if(all.begin(), all.end(), [x](const auto& p) { return p.get() == x; }) - all.begin();
  };
  auto before = [&](const Component* x, const Component* y) {
    if (x->owner_ != y->owner_) {
      return x->owner_->order_ < y->owner_->order_;
    }
    return place_on_object(x) < place_on_object(y);
  };
  list.insert(std::upper_bound(list.begin(), list.end(), &c, before), &c);
}

// Lists are filled in waking order, which is therefore the order in which hooks of one phase run;
// it can differ from scene order when an older object is activated late.
void World::register_component(Component& c) {
  const HookMask& hooks = c.type().hooks;
  pending_start_.push_back(&c);
  if (hooks.update) {
    update_list_.push_back(&c);
  }
  if (hooks.fixed_update) {
    fixed_list_.push_back(&c);
  }
  if (hooks.late_update) {
    late_list_.push_back(&c);
  }
}

// Does nothing while the object is inactive, so it can be called again once the object is switched
// on; the flags keep awake from running twice.
void World::run_component_creation(Component& c) {
  if (c.destroyed_ || !c.owner_->active_in_hierarchy()) {
    return;
  }
  if (!c.awoken_) {
    // Set before the hook, so that a nested call from within awake does not wake the component
    // again.
    c.awoken_ = true;
    register_component(c);
    if (c.type().hooks.awake) {
      guarded(c, "awake", [&c] { c.awake(); });
    }
  }
  // Awake may have switched the object off or destroyed it.
  if (c.enabled_ && !c.enabled_called_ && !c.destroyed_ && c.owner_->active_in_hierarchy()) {
    c.set_enabled_called(true);
    if (c.type().hooks.on_enable) {
      guarded(c, "on_enable", [&c] { c.on_enable(); });
    }
  }
}

void World::run_starts() {
  if (pending_start_.empty()) {
    return;
  }
  // Start-up may create components; they wait for the next frame's pass. The batch keeps its
  // capacity, so a component that waits disabled frame after frame costs no allocation.
  std::vector<Component*>& batch = starting_;
  assert(batch.empty() && "start-up passes do not nest");
  batch.swap(pending_start_);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (c->destroyed_) {
      continue;
    }
    if (!c->active_and_enabled()) {
      // Goes back into the queue until it is enabled. The queue was emptied by the swap, so this
      // cannot lengthen the batch being walked.
      pending_start_.push_back(c);
      continue;
    }
    // The update phases skip components until this is set, so start comes before the first update,
    // fixed_update or late_update.
    c->started_ = true;
    if (c->type().hooks.start) {
      guarded(*c, "start", [c] { c->start(); });
    }
  }
  batch.clear();
}

void World::run_physics_step(PhysicsStepper* physics) {
  // Makes delta_time() return kFixedStep to the handlers instead of the frame's time.
  time_.set_in_fixed_step(true);
  for (std::size_t i = 0, n = fixed_list_.size(); i < n; ++i) {
    Component* c = fixed_list_[i];
    if (c->started_ && c->active_and_enabled()) {
      guarded(*c, "fixed_update", [c] { c->fixed_update(); });
    }
  }
  contact_buffer_.clear();
  // Without a stepper the fixed_update handlers still run, but no contacts arise.
  if (physics != nullptr) {
    physics->step(Time::kFixedStep, contact_buffer_);
  }
  // Handlers may add contacts of their own (a collider switched off); deliver a stable copy,
  // kept from step to step so that copying allocates nothing once it has grown.
  assert(delivering_.empty() && "physics steps do not nest");
  delivering_.assign(contact_buffer_.begin(), contact_buffer_.end());
  for (const ContactEvent& e : delivering_) {
    deliver(e);
  }
  delivering_.clear();
  time_.set_in_fixed_step(false);
}

void World::deliver(const ContactEvent& event) {
  GameObject* receiver = event.receiver.get();
  if (receiver == nullptr || receiver->marked_for_destruction_ || !receiver->active_in_hierarchy()) {
    return;
  }
  // Contacts may be delivered inside or outside a physics step. The old value is restored
  // afterwards, so a delivery within a step does not end fixed-step time for the rest of it.
  const bool was_fixed = time_.in_fixed_step();
  time_.set_in_fixed_step(true);
  // The size is read anew each round, as a handler may attach components to the receiver. Being
  // enabled is not asked for: a disabled component that has woken still gets its contacts.
  for (std::size_t i = 0; i < receiver->components_.size(); ++i) {
    Component* c = receiver->components_[i].get();
    if (c->destroyed_ || !c->awoken_ || !c->type().hooks.contacts) {
      continue;
    }
    switch (event.kind) {
      case ContactKind::TriggerBegin:
        guarded(*c, "on_trigger_begin", [&] { c->on_trigger_begin(event.other); });
        break;
      case ContactKind::TriggerEnd:
        guarded(*c, "on_trigger_end", [&] { c->on_trigger_end(event.other); });
        break;
      case ContactKind::CollisionBegin:
        guarded(*c, "on_collision_begin", [&] { c->on_collision_begin(event.other); });
        break;
      case ContactKind::CollisionEnd:
        guarded(*c, "on_collision_end", [&] { c->on_collision_end(event.other); });
        break;
    }
  }
  time_.set_in_fixed_step(was_fixed);
}

void World::run_updates() {
  for (std::size_t i = 0, n = update_list_.size(); i < n; ++i) {
    Component* c = update_list_[i];
    if (c->started_ && c->active_and_enabled()) {
      guarded(*c, "update", [c] { c->update(); });
    }
  }
}

void World::run_late_updates() {
  for (std::size_t i = 0, n = late_list_.size(); i < n; ++i) {
    Component* c = late_list_[i];
    if (c->started_ && c->active_and_enabled()) {
      guarded(*c, "late_update", [c] { c->late_update(); });
    }
  }
}

void World::start_routine(Component& owner, Routine routine) {
  if (!routine.valid()) {
    return;
  }
  // Ownership of the coroutine frame passes to routines_. The entry is stored before the first
  // step because resume finds it by index; a routine that finishes at once stays listed until the
  // next routine pass.
  Routine::handle_type h = routine.release();
  h.promise().world = this;
  routines_.push_back({&owner, h});
  resume(routines_.size() - 1);
}

void World::resume(std::size_t index) {
  // Copied out, because the routine may start others and so reallocate routines_. The promise is
  // read after resuming, so the frame must stay suspended at its end instead of freeing itself.
  Routine::handle_type h = routines_[index].handle;
  // Cleared so that a routine that suspends without setting a new waiter resumes on the next pass.
  h.promise().waiting = nullptr;
  h.resume();
  if (h.promise().error) {
    Component* owner = routines_[index].owner.get();
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      log_.warning(std::string("routine on '") + (owner != nullptr ? owner->game_object().name() : "?") +
                   "' failed: " + e.what());
    } catch (...) {
      log_.warning("a routine failed");
    }
    h.promise().error = nullptr;
  }
}

void World::run_routines_and_calls() {
  // Routines started while this runs wait for the next frame (they already ran their first step).
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineEntry& r = routines_[i];
    Component* owner = r.owner.get();
    if (owner == nullptr || owner->destroyed_ || r.handle.done()) {
      continue;
    }
    Waiter* w = r.handle.promise().waiting;
    if (w == nullptr || w->ready(*this)) {
      // The reference r may dangle after this call, so nothing below it in the loop may use r.
      resume(i);
    }
  }
  // Finished frames are freed only after the loop, since erasing earlier would shift the indices
  // it uses.
  std::erase_if(routines_, [](RoutineEntry& r) {
    if (r.handle.done()) {
      r.handle.destroy();
      return true;
    }
    return false;
  });

  const double now = time_.game_time();
  std::vector<CallEntry>& due = due_calls_;
  assert(due.empty() && "delayed calls are not run from within delayed calls");
  // Due calls are moved out before any runs, so a method may call invoke safely; even with zero
  // delay its new call waits for the next pass. A call due at 2.5 already runs at 2.4999995, as
  // the rest is within kEpsilon.
  std::erase_if(calls_, [&](const CallEntry& c) {
    if (Time::run_out(c.due - now)) {
      due.push_back(c);
      return true;
    }
    return false;
  });
  for (const CallEntry& c : due) {
    // The owner is checked again, as an earlier call of this batch may have affected it.
    if (Component* owner = c.owner.get(); owner != nullptr && !owner->destroyed_) {
      guarded(*owner, c.method->name.c_str(), [&] { c.method->call(*owner); });
    }
  }
  due.clear();
}

// Looks the method up now and keeps its MethodInfo, so the name need not outlive this call. The
// due time is in game time: pausing holds the call back, and a zero or negative delay runs it at
// the next pass.
void World::invoke(Component& owner, std::string_view method, float delay) {
  const MethodInfo* m = owner.type().method(method);
  // The game names its own operations; one its type does not declare is a bug of the caller.
  assert(m != nullptr && "invoke() of an operation the component's type does not declare");
  // Reached where assertions are compiled out: the call is dropped with a warning.
  if (m == nullptr) {
    log_.warning("no operation '" + std::string(method) + "' on " + owner.type().name + " of '" +
                 owner.game_object().name() + "'");
    return;
  }
  calls_.push_back({&owner, m, time_.game_time() + static_cast<double>(delay)});
}

}  // namespace glide::platform
