#pragma once
// Scene objects: name, tag, active switch, transform and components.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace glide::platform {

class World;

/// One object of a scene. Created and destroyed only through its World.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  GameObject(GameObject&&) = delete;
  GameObject& operator=(GameObject&&) = delete;

  [[nodiscard]] World& world() const { return *world_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }

  /// The object's own active switch.
  [[nodiscard]] bool active_self() const { return active_self_; }
  /// Active itself and every ancestor active.
  [[nodiscard]] bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Switches the object; components below run awake, on_enable or on_disable as their state changes.
  void set_active(bool on);

  /// Adds a component of type T and runs its creation hooks if the object is active.
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach_and_create(std::move(owned), type_of<T>());
    return ref;
  }
  /// The first component of type T (or derived from it), null when there is none.
  template <LookupType T>
  [[nodiscard]] T* get_component() const {
    const std::uint32_t key = type_key<T>();
    for (const auto& c : components_) {
      if (c->is_type(key) && !c->destroyed_) {
        return static_cast<T*>(c.get());
      }
    }
    return nullptr;
  }
  /// The first component of a registered type (exact type), null when there is none.
  [[nodiscard]] Component* component_of_type(const TypeInfo& type) const;
  /// The component of type T on this object or the nearest ancestor that has one.
  template <LookupType T>
  [[nodiscard]] T* get_component_in_parent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
      if (T* c = t->game_object().get_component<T>(); c != nullptr) {
        return c;
      }
    }
    return nullptr;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Keeps this object (and its children) when a scene is loaded; applies to its root.
  void mark_survive_scene_load();
  [[nodiscard]] bool survives_scene_load() const;
  [[nodiscard]] bool marked_for_destruction() const { return marked_for_destruction_; }

  /// Attaches a constructed component without running hooks (scene loading); returns it.
  Component& attach(std::unique_ptr<Component> component, const TypeInfo& type);
  /// Runs creation hooks for components attached by `attach`.
  void run_creation_hooks();

  /// Position in creation order; scene searches return objects in this order.
  [[nodiscard]] std::uint64_t order() const { return order_; }

 private:
  friend class World;
  friend class Transform;
  void on_parent_changed();
  /// attach(), then the component's creation hooks: the part of add_component that needs the world.
  void attach_and_create(std::unique_ptr<Component> component, const TypeInfo& type);
  void refresh_active(bool run_hooks);

  World* world_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t order_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool survive_ = false;
  bool marked_for_destruction_ = false;
};

}  // namespace glide::platform
