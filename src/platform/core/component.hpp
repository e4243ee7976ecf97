#pragma once
// Base of every component: the engine's hooks and the enabled switch.

#include <string_view>

#include "platform/core/contact.hpp"
#include "platform/core/handle.hpp"

namespace glide::platform {

class GameObject;
class Transform;
class World;
class Routine;
struct TypeInfo;

/// A piece of behaviour or data attached to one scene object. The engine calls the hooks that a
/// type overrides (and only those): creation (`awake`), enable and disable, `start` once before the
/// first frame, `update` each frame, `fixed_update` each physics step, `late_update` after each
/// frame, the contact hooks after the step that found the contact, and `on_destroy`.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  Component(Component&&) = delete;
  Component& operator=(Component&&) = delete;

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void late_update() {}
  virtual void on_trigger_begin(const Contact& /*other*/) {}
  virtual void on_trigger_end(const Contact& /*other*/) {}
  virtual void on_collision_begin(const Contact& /*other*/) {}
  virtual void on_collision_end(const Contact& /*other*/) {}
  virtual void on_destroy() {}

  /// The scene object this component is attached to.
  [[nodiscard]] GameObject& game_object() const { return *owner_; }
  /// The transform of that object.
  [[nodiscard]] Transform& transform() const;
  /// The world that owns the object.
  [[nodiscard]] World& world() const;
  /// The registered type of this component.
  [[nodiscard]] const TypeInfo& type() const { return *type_; }

  /// The enabled switch; switching it runs on_enable / on_disable while the object is active.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  /// Enabled and on an object that is active in the hierarchy.
  [[nodiscard]] bool active_and_enabled() const;
  [[nodiscard]] bool started() const { return started_; }

  /// Starts a routine bound to this component: its first step runs now.
  void start_routine(Routine routine);
  /// Calls the operation `method` of this component's method table `delay` seconds of game time later.
  void invoke(std::string_view method, float delay);

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabled_called_ = false;  ///< on_enable ran and on_disable has not
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace glide::platform
