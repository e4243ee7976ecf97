/*
 * Turns pointers to members into table entries, each with a check that judges a JSON value and an
 * assign that stores it in a component. The entries are appended while type_of() runs describe(),
 * so they keep the order of declaration. The assign closures convert without testing the kind
 * again and rely on the check having passed for the same value. References are checked by name
 * first and resolved only in assign, once objects exist, which is why a component reference can
 * still fail there.
 */
#pragma once
// The bodies of TypeBuilder's fields, which read JSON values and look up the objects they name.
// Every file that defines a `describe()` includes this header; everyone else needs only
// reflection.hpp, so the full JSON library stays out of most of the build.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"

namespace glide::platform {

namespace detail {
/// How messages name a component type: its scene name when it has one.
template <class U>
std::string kind_name() {
  // The branch is settled at compile time, so a U without kTypeName still compiles and gets the
  // general wording.
  if constexpr (requires { U::kTypeName; }) {
    return std::string("'") + U::kTypeName + "'";
  } else {
    return "of the field's type";
  }
}
}  // namespace detail

template <class T>
template <class V>
void TypeBuilder<T>::plain(std::string name, FieldKind kind, V T::*m) {
  // Serves the members that have no range: bool, string and raw JSON. The closures capture the
  // member pointer and no component, so one entry works for every instance of T.
  info_->fields.push_back({std::move(name), kind,
                           [kind](const nlohmann::json& v, const RefResolver&) { return detail::check_kind(kind, v); },
                           [m](Component& c, const nlohmann::json& v, const RefResolver&) {
                             // get<V>() throws on a JSON type that does not convert, such as a
                             // string for a bool, so check_kind has to come first.
                             detail::as<T>(c).*m = v.get<V>();
                             return Result<void>();
                           }});
}

template <class T>
template <class V>
void TypeBuilder<T>::number(std::string name, FieldKind kind, V T::*m, NumberRange range) {
  // The range is captured by value because the entry outlives the describe() call that passed it.
  // Reading goes through double for int, float and double members alike, and the cast to int would
  // cut off a fraction.
  info_->fields.push_back(
      {std::move(name), kind,
       [kind, range](const nlohmann::json& v, const RefResolver&) { return detail::check_number(kind, v, range); },
       [m](Component& c, const nlohmann::json& v, const RefResolver&) {
         // The check kept the value inside the range, so this conversion neither wraps nor overflows.
         detail::as<T>(c).*m = static_cast<V>(v.get<double>());
         return Result<void>();
       }});
}

template <class T>
template <int N, class V>
void TypeBuilder<T>::vec(std::string name, FieldKind kind, V T::*m, NumberRange range) {
  info_->fields.push_back(
      {std::move(name), kind,
       [kind, range](const nlohmann::json& v, const RefResolver&) { return detail::check_number(kind, v, range); },
       [m](Component& c, const nlohmann::json& v, const RefResolver&) {
         V out{};
         for (int i = 0; i < N; ++i) {
           // operator[] on a const JSON array does not test bounds, so the value must already be
           // known to hold N numbers; for N = 3 the indices are 0, 1 and 2.
           out[i] = v[static_cast<std::size_t>(i)].get<float>();
         }
         detail::as<T>(c).*m = out;
         return Result<void>();
       }});
}

template <class T>
void TypeBuilder<T>::field(std::string name, std::vector<float> T::*m, NumberRange range, std::size_t max_count) {
  info_->fields.push_back({std::move(name), FieldKind::FloatList,
                           [range, max_count](const nlohmann::json& v, const RefResolver&) {
                             return detail::check_number_list(FieldKind::FloatList, v, range, max_count);
                           },
                           [m](Component& c, const nlohmann::json& v, const RefResolver&) {
                             // Built aside and then moved in, so the scene's list replaces the old
                             // contents instead of adding to them; an empty array empties the
                             // member.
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
                               // Each element is itself an array of three numbers: [[0, 1, 0], [2,
                               // 1, 0]] gives two points. As in vec(), the indexing relies on the
                               // check for the length.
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
                             // Null is tested first because get<std::string>() would throw on it;
                             // it clears the reference.
                             detail::as<T>(c).*m = v.is_null() ? nullptr : r.resolve(v.get<std::string>());
                             return Result<void>();
                           }});
}

template <class T>
void TypeBuilder<T>::field(std::string name, Handle<Transform> T::*m) {
  // As a non-template overload this wins over the Handle<U> one, so a Handle<Transform> goes
  // through transform_of() and needs only a reference that check_ref accepts.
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
         // The cast also accepts types derived from U, so a field of a base type can refer to any
         // of its subclasses.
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
         // A resolver that cannot tell which components an object will carry lets the check pass
         // on existence alone, so a lacking component is caught here. The return comes before the
         // store, so the member keeps its old value.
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
                               // A null keeps its place in the list: ["A", null, "B"] gives three
                               // handles with the middle one null, so indices match the scene's.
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
             // One bad element refuses the whole list; the handles gathered so far are in a local,
             // so the member is untouched.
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
  // The member itself is passed by reference for assign_event to fill, and its failure is returned
  // unchanged.
  info_->fields.push_back({std::move(name), FieldKind::Event, detail::check_event,
                           [m](Component& c, const nlohmann::json& v, const RefResolver& r) {
                             return detail::assign_event(detail::as<T>(c).*m, v, r);
                           }});
}

}  // namespace glide::platform
