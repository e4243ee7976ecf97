/*
 * Owns a scene object's components and keeps its cached active flag in step with its ancestors.
 * Attaching wires a component up, and its creation hooks run as a separate step. Both set_active
 * and a change of parent lead to refresh_active, which settles this object first and then walks
 * down its subtree.
 */
#include "platform/core/game_object.hpp"

#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {
  join(world.object_table());
  transform_.join(world.object_table());
}

GameObject::~GameObject() {
  // Components go first, newest first, so a component may still look at the ones before it.
  while (!components_.empty()) {
    components_.pop_back();
  }
}

Component& GameObject::attach(std::unique_ptr<Component> component, const TypeInfo& type) {
  // Owner and type come first because the component's own accessors dereference them unchecked.
  component->owner_ = this;
  component->type_ = &type;
  component->type_key_ = type.key;
  component->base_key_ = type.base_key;
  component->join(world_->object_table());
  Component& ref = *component;
  components_.push_back(std::move(component));
  world_->touch_hierarchy();
  return ref;
}

void GameObject::attach_and_create(std::unique_ptr<Component> component, const TypeInfo& type) {
  Component& ref = attach(std::move(component), type);
  world_->run_component_creation(ref);
}

void GameObject::run_creation_hooks() {
  // By index, since a hook that attaches a component can reallocate the vector. The size is read
  // again each pass, so the newcomer is visited too.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    world_->run_component_creation(*components_[i]);
  }
}

Component* GameObject::component_of_type(const TypeInfo& type) const {
  for (const auto& c : components_) {
    // Matches the exact type, not subtypes; the earliest attached one wins.
    if (&c->type() == &type && !c->destroyed_) {
      return c.get();
    }
  }
  return nullptr;
}

void GameObject::mark_survive_scene_load() {
  // Like the engines players know: only a root can survive, so the whole tree goes with it.
  Transform* root = &transform_;
  while (root->parent() != nullptr) {
    root = root->parent();
  }
  root->game_object().survive_ = true;
}

bool GameObject::survives_scene_load() const {
  // Looks up the chain at each call, so an object moved under a surviving root survives with it.
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (t->game_object().survive_) {
      return true;
    }
  }
  return false;
}

void GameObject::set_active(bool on) {
  if (active_self_ == on) {
    return;
  }
  active_self_ = on;
  world_->touch_hierarchy();
  refresh_active(true);
}

void GameObject::on_parent_changed() {
  world_->touch_hierarchy();
  refresh_active(true);
}

void GameObject::refresh_active(bool run_hooks) {
  const Transform* parent = transform_.parent();
  // Reads the parent's cached flag, so a parent must be settled before its children. An object
  // with active_self_ true under an inactive parent gives false.
  const bool now = active_self_ && (parent == nullptr || parent->game_object().active_in_hierarchy());
  if (now != active_in_hierarchy_) {
    // Set before the hooks run, so that active_and_enabled already answers with the new state
    // inside them.
    active_in_hierarchy_ = now;
    if (run_hooks) {
      for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) {
          continue;
        }
        if (now) {
          world_->run_component_creation(c);
        } else if (c.enabled_called_) {
          // Reached only if on_enable ran with no on_disable since, so a component already
          // switched off is not told twice.
          c.set_enabled_called(false);
          world_->guarded(c, "on_disable", [&c] { c.on_disable(); });
        }
      }
    }
  }
  for (Transform* child : transform_.children()) {
    child->game_object().refresh_active(run_hooks);
  }
}

}  // namespace glide::platform
