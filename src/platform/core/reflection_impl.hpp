#pragma once
// Template parts of the reflection tables; included at the end of reflection.hpp.

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"

namespace glide::platform {

namespace detail {
/// How messages name a component type: its scene name when it has one.
template <class U>
std::string kind_name() {
  if constexpr (requires { U::kTypeName; }) {
    return std::string("'") + U::kTypeName + "'";
  } else {
    return "of the field's type";
  }
}
}  // namespace detail

/// The tables of component type T, built once from `T::kTypeName` and `T::describe`.
template <class T>
const TypeInfo& type_of() {
  static const TypeInfo kInfo = [] {
    TypeInfo i;
    i.name = T::kTypeName;
    i.add = [](GameObject& o) -> Component& { return o.attach(std::make_unique<T>(), type_of<T>()); };
    i.is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    i.make = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    i.hooks.awake = GLIDE_OVERRIDES(T, awake);
    i.hooks.on_enable = GLIDE_OVERRIDES(T, on_enable);
    i.hooks.on_disable = GLIDE_OVERRIDES(T, on_disable);
    i.hooks.start = GLIDE_OVERRIDES(T, start);
    i.hooks.update = GLIDE_OVERRIDES(T, update);
    i.hooks.fixed_update = GLIDE_OVERRIDES(T, fixed_update);
    i.hooks.late_update = GLIDE_OVERRIDES(T, late_update);
    i.hooks.contacts = GLIDE_OVERRIDES(T, on_trigger_begin) || GLIDE_OVERRIDES(T, on_trigger_end) ||
                       GLIDE_OVERRIDES(T, on_collision_begin) || GLIDE_OVERRIDES(T, on_collision_end);
    i.hooks.on_destroy = GLIDE_OVERRIDES(T, on_destroy);
    if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
      TypeBuilder<T> builder(i);
      T::describe(builder);
    }
    return i;
  }();
  return kInfo;
}

template <class T>
void TypeBuilder<T>::field(std::string name, std::vector<float> T::*m, NumberRange range, std::size_t max_count) {
  info_->fields.push_back({std::move(name), FieldKind::FloatList,
                           [range, max_count](const nlohmann::json& v, const RefResolver&) {
                             return detail::check_number_list(FieldKind::FloatList, v, range, max_count);
                           },
                           [m](Component& c, const nlohmann::json& v, const RefResolver&) {
                             std::vector<float> out;
                             for (const auto& e : v) {
                               out.push_back(e.get<float>());
                             }
                             detail::as<T>(c).*m = std::move(out);
                             return Result<void>();
                           }});
}

template <class T>
void TypeBuilder<T>::field(std::string name, std::vector<glm::vec3> T::*m, NumberRange range, std::size_t max_count) {
  info_->fields.push_back({std::move(name), FieldKind::Vec3List,
                           [range, max_count](const nlohmann::json& v, const RefResolver&) {
                             return detail::check_number_list(FieldKind::Vec3List, v, range, max_count);
                           },
                           [m](Component& c, const nlohmann::json& v, const RefResolver&) {
                             std::vector<glm::vec3> out;
                             for (const auto& p : v) {
                               out.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
                             }
                             detail::as<T>(c).*m = std::move(out);
                             return Result<void>();
                           }});
}

template <class T>
void TypeBuilder<T>::field(std::string name, Handle<GameObject> T::*m) {
  info_->fields.push_back({std::move(name), FieldKind::ObjectRef, detail::check_ref,
                           [m](Component& c, const nlohmann::json& v, const RefResolver& r) {
                             detail::as<T>(c).*m = v.is_null() ? nullptr : r.resolve(v.get<std::string>());
                             return Result<void>();
                           }});
}

template <class T>
void TypeBuilder<T>::field(std::string name, Handle<Transform> T::*m) {
  info_->fields.push_back({std::move(name), FieldKind::TransformRef, detail::check_ref,
                           [m](Component& c, const nlohmann::json& v, const RefResolver& r) {
                             GameObject* o = v.is_null() ? nullptr : r.resolve(v.get<std::string>());
                             detail::as<T>(c).*m = o != nullptr ? detail::transform_of(*o) : nullptr;
                             return Result<void>();
                           }});
}

template <class T>
template <class U>
void TypeBuilder<T>::field(std::string name, Handle<U> T::*m) {
  static_assert(std::is_base_of_v<Component, U>, "a reference field names a component type");
  info_->fields.push_back(
      {std::move(name), FieldKind::ComponentRef,
       [](const nlohmann::json& v, const RefResolver& r) {
         return detail::check_component_ref(
             v, r, [](const Component& c) { return dynamic_cast<const U*>(&c) != nullptr; }, detail::kind_name<U>());
       },
       [m](Component& c, const nlohmann::json& v, const RefResolver& r) -> Result<void> {
         if (v.is_null()) {
           detail::as<T>(c).*m = nullptr;
           return {};
         }
         GameObject* o = r.resolve(v.get<std::string>());
         U* target = o != nullptr ? o->get_component<U>() : nullptr;
         if (target == nullptr) {
           return fail("object '" + v.get<std::string>() + "' has no component of the field's type");
         }
         detail::as<T>(c).*m = target;
         return {};
       }});
}

template <class T>
void TypeBuilder<T>::field(std::string name, std::vector<Handle<GameObject>> T::*m) {
  info_->fields.push_back({std::move(name), FieldKind::ObjectList, detail::check_ref_list,
                           [m](Component& c, const nlohmann::json& v, const RefResolver& r) {
                             std::vector<Handle<GameObject>> out;
                             for (const auto& e : v) {
                               out.emplace_back(e.is_null() ? nullptr : r.resolve(e.get<std::string>()));
                             }
                             detail::as<T>(c).*m = std::move(out);
                             return Result<void>();
                           }});
}

template <class T>
template <class U>
void TypeBuilder<T>::field(std::string name, std::vector<Handle<U>> T::*m) {
  static_assert(std::is_base_of_v<Component, U>, "a reference list names a component type");
  info_->fields.push_back(
      {std::move(name), FieldKind::ComponentList,
       [](const nlohmann::json& v, const RefResolver& r) {
         return detail::check_component_ref_list(
             v, r, [](const Component& c) { return dynamic_cast<const U*>(&c) != nullptr; }, detail::kind_name<U>());
       },
       [m](Component& c, const nlohmann::json& v, const RefResolver& r) -> Result<void> {
         std::vector<Handle<U>> out;
         for (const auto& e : v) {
           if (e.is_null()) {
             out.emplace_back();
             continue;
           }
           GameObject* o = r.resolve(e.get<std::string>());
           U* target = o != nullptr ? o->get_component<U>() : nullptr;
           if (target == nullptr) {
             return fail("object '" + e.get<std::string>() + "' has no component of the list's type");
           }
           out.emplace_back(target);
         }
         detail::as<T>(c).*m = std::move(out);
         return {};
       }});
}

template <class T>
void TypeBuilder<T>::field(std::string name, EventList T::*m) {
  info_->fields.push_back({std::move(name), FieldKind::Event, detail::check_event,
                           [m](Component& c, const nlohmann::json& v, const RefResolver& r) {
                             return detail::assign_event(detail::as<T>(c).*m, v, r);
                           }});
}

}  // namespace glide::platform
