#pragma once
// Base of every component: the engine's hooks and the enabled switch.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/contact.hpp"
#include "platform/core/handle.hpp"

namespace glide::platform {

class GameObject;
class Transform;
class World;
class Routine;
struct TypeInfo;

namespace detail {
/// Hands out the next component type key: small whole numbers, 1 and up, one per C++ type asked.
std::uint32_t next_type_key();
}  // namespace detail

/// A component type that lookups can name. A type with subtypes declares itself their lookup
/// base (`using LookupBase = Collider;` inside Collider), and the subtypes inherit that line;
/// any other type looked up must be final, so that matching its own key finds every instance.
template <class T>
concept LookupType = std::is_final_v<T> || std::is_same_v<T, typename T::LookupBase>;

/// The key of a C++ component type, given out on first use: lookups compare these numbers
/// instead of casting. Keys are the same in every world of the process.
template <class T>
std::uint32_t type_key() {
  static const std::uint32_t kKey = detail::next_type_key();
  return kKey;
}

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
  /// Whether this component is of the type with `key` or derives from it (as a declared lookup base).
  [[nodiscard]] bool is_type(std::uint32_t key) const { return type_key_ == key || base_key_ == key; }

  /// Starts a routine bound to this component: its first step runs now.
  void start_routine(Routine routine);
  /// Calls the operation `method` of this component's method table `delay` seconds of game time later.
  void invoke(std::string_view method, float delay);

 private:
  friend class GameObject;
  friend class World;
  /// Records that on_enable ran (or on_disable did), keeping the world's lists of enabled
  /// components of the tracked types up to date.
  void set_enabled_called(bool on);

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  std::uint32_t type_key_ = 0;  ///< copied from the type at attach, so lookups read no table
  std::uint32_t base_key_ = 0;  ///< the key of its lookup base, 0 for none
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabled_called_ = false;  ///< on_enable ran and on_disable has not
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace glide::platform
