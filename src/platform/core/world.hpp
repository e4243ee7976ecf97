#pragma once
// The world: every live scene object, the clocks, the log, routines and delayed calls, and the
// phases of a frame that the frame loop runs in order.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/contact.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/time.hpp"
#include "platform/core/trace.hpp"

namespace glide::platform {

struct MethodInfo;

/// Base of the subsystems that hang off a world (physics, animation, UI, input, store, ...).
class System {
 public:
  System() = default;
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;
  System(System&&) = delete;
  System& operator=(System&&) = delete;
};

/// What the physics step of a frame calls: steps the simulation and reports the contacts.
class PhysicsStepper {
 public:
  PhysicsStepper() = default;
  virtual ~PhysicsStepper() = default;
  PhysicsStepper(const PhysicsStepper&) = delete;
  PhysicsStepper& operator=(const PhysicsStepper&) = delete;
  PhysicsStepper(PhysicsStepper&&) = delete;
  PhysicsStepper& operator=(PhysicsStepper&&) = delete;
  /// Syncs moved transforms, steps by `dt`, writes poses back and appends the contact events.
  virtual void step(float dt, std::vector<ContactEvent>& events) = 0;
};

/// All live objects of the game and the machinery that runs their components.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  World(World&&) = delete;
  World& operator=(World&&) = delete;

  /// Creates an empty, active object at the end of the scene order.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  /// Marks an object and its children for removal at the end of the frame.
  void destroy(GameObject& object);
  /// Removes every object marked for destruction (end of frame).
  void flush_destroyed();
  /// Removes every object except those marked to survive scene loads (and their children).
  void unload_scene_objects();

  /// The table that this world's handles resolve through.
  [[nodiscard]] ObjectTable& object_table() { return object_table_; }
  /// Objects in scene order (creation order).
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  /// First object with this name or path "A/B/C", null when none.
  [[nodiscard]] GameObject* find(std::string_view name_or_path) const;
  /// The first component of type T on an active object, in scene order.
  template <class T>
  [[nodiscard]] T* find_object_of_type() const;
  /// Every component of type T on active objects, in scene order.
  template <class T>
  [[nodiscard]] std::vector<T*> find_objects_of_type() const;
  /// The enabled components of a tracked type T (one that says `kTrackEnabled`) on active
  /// objects, in scene order; kept as they are switched, so asking costs no search. An object
  /// marked for destruction keeps its entries until the end of the frame.
  template <class T>
  [[nodiscard]] const std::vector<Component*>& enabled_of_type() const {
    static_assert(std::is_final_v<T> && T::kTrackEnabled, "only final tracked types have a list");
    const std::uint32_t key = type_key<T>();
    return key < enabled_by_key_.size() ? enabled_by_key_[key] : no_components_;
  }
  /// Counts changes to what the UI lays out: objects made or doomed, parents and children,
  /// active and enabled switches, components attached. Equal counts mean an unchanged tree.
  [[nodiscard]] std::uint64_t hierarchy_version() const { return hierarchy_version_; }
  /// Notes one such change.
  void touch_hierarchy() { ++hierarchy_version_; }

  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }
  /// Sets the process-wide time scale; a change is recorded in the trace.
  void set_time_scale(float scale);
  [[nodiscard]] Log& log() { return log_; }
  [[nodiscard]] Random& random() { return random_; }
  /// The trace of this run; records go nowhere until a file or listener is set.
  [[nodiscard]] Trace& trace() { return *trace_; }
  void set_trace(std::unique_ptr<Trace> trace) { trace_ = std::move(trace); }
  /// Records one trace event stamped with the current frame.
  void record(const std::string& event, nlohmann::json fields);
  /// Whether trace events go anywhere: the frequent writers (the log, the path follower) build
  /// no event while they do not, so a frame that writes one costs no allocation.
  [[nodiscard]] bool tracing() const { return trace_->active(); }

  /// The subsystem of type S, null when none was added.
  template <class S>
  [[nodiscard]] S* system() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  /// This world's one T, made on first use: what the game keeps once per run (a class's single
  /// instance, the callbacks its copies share, a counter). A new world starts every T afresh.
  template <class T>
  [[nodiscard]] T& shared() {
    std::unique_ptr<SharedState>& slot = shared_[std::type_index(typeid(T))];
    if (!slot) {
      slot = std::make_unique<SharedHolder<T>>();
    }
    return static_cast<SharedHolder<T>&>(*slot).value;
  }

  /// Adds (or replaces) the subsystem of type S.
  template <class S>
  S& add_system(std::unique_ptr<S> s) {
    S& ref = *s;
    systems_[std::type_index(typeid(S))] = std::move(s);
    system_order_.push_back(std::type_index(typeid(S)));
    return ref;
  }

  // Frame phases, in the order the frame loop calls them.
  /// Start-up of every component not started yet that is enabled on an active object.
  void run_starts();
  /// One physics step: the physics-step handlers, the simulation, then the contacts.
  void run_physics_step(PhysicsStepper* physics);
  void run_updates();
  /// Routines whose waits are over resume, then delayed calls that fell due run.
  void run_routines_and_calls();
  void run_late_updates();
  /// Hands one contact to the components of its receiver.
  void deliver(const ContactEvent& event);

  /// Starts a routine on `owner`; its first step runs within this call.
  void start_routine(Component& owner, Routine routine);
  /// Calls `owner`'s operation `method` after `delay` seconds of game time.
  void invoke(Component& owner, std::string_view method, float delay);
  [[nodiscard]] std::size_t routine_count() const { return routines_.size(); }
  [[nodiscard]] std::size_t pending_call_count() const { return calls_.size(); }

  /// Runs the creation hooks of a component just attached (used by GameObject).
  void run_component_creation(Component& component);
  /// Calls a hook, turning an escaped exception into a warning that names the component.
  template <class F>
  void guarded(Component& component, const char* hook, F&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      report_failure(component, hook, e.what());
    } catch (...) {
      report_failure(component, hook, nullptr);
    }
  }

 private:
  friend class GameObject;
  friend class Component;
  void track_enabled(Component& component, bool on);
  void report_failure(Component& component, const char* hook, const char* what);
  void register_component(Component& component);
  void resume(std::size_t index);

  struct SharedState {
    SharedState() = default;
    virtual ~SharedState() = default;
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;
    SharedState(SharedState&&) = delete;
    SharedState& operator=(SharedState&&) = delete;
  };
  template <class T>
  struct SharedHolder final : SharedState {
    T value{};
  };

  struct RoutineEntry {
    Handle<Component> owner;
    Routine::handle_type handle;
  };
  struct CallEntry {
    Handle<Component> owner;
    const MethodInfo* method = nullptr;
    double due = 0.0;
  };

  // First, so that it outlives every object and every handle the world holds.
  ObjectTable object_table_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> pending_start_;
  std::vector<Component*> update_list_;
  std::vector<Component*> fixed_list_;
  std::vector<Component*> late_list_;
  std::vector<RoutineEntry> routines_;
  std::vector<CallEntry> calls_;
  std::map<std::type_index, std::unique_ptr<System>> systems_;
  std::map<std::type_index, std::unique_ptr<SharedState>> shared_;
  std::vector<std::type_index> system_order_;
  std::vector<ContactEvent> contact_buffer_;
  std::vector<ContactEvent> delivering_;                 ///< the step's events as handed out (handlers may add more)
  std::vector<Component*> starting_;                     ///< the start-up pass's batch, kept for its capacity
  std::vector<CallEntry> due_calls_;                     ///< the delayed calls that fell due this frame
  std::vector<std::vector<Component*>> enabled_by_key_;  ///< by type key, for tracked types
  const std::vector<Component*> no_components_;
  std::uint64_t hierarchy_version_ = 0;
  Time time_;
  Log log_;
  Random random_;
  std::unique_ptr<Trace> trace_;
  std::uint64_t next_order_ = 1;
  bool any_destroyed_ = false;
};

template <class T>
T* World::find_object_of_type() const {
  for (const auto& object : objects_) {
    if (object->active_in_hierarchy() && !object->marked_for_destruction()) {
      if (T* c = object->get_component<T>(); c != nullptr) {
        return c;
      }
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::find_objects_of_type() const {
  static_assert(LookupType<T>, "a lookup names a final type or a declared lookup base");
  const std::uint32_t key = type_key<T>();
  std::vector<T*> out;
  for (const auto& object : objects_) {
    if (!object->active_in_hierarchy() || object->marked_for_destruction()) {
      continue;
    }
    for (const auto& c : object->components()) {
      if (c->is_type(key)) {
        out.push_back(static_cast<T*>(c.get()));
      }
    }
  }
  return out;
}

}  // namespace glide::platform
