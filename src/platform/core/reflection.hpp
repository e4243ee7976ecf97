#pragma once
// Field and method tables of component types: how scene files set fields and how buttons,
// events and delayed calls reach operations by name.

#include <cassert>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/result.hpp"

namespace glide::platform {

class GameObject;
class Transform;
class World;
struct TypeInfo;

/// Finds the objects that scene values name. Names are object names, or paths "A/B".
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  RefResolver() = default;
  RefResolver(const RefResolver&) = delete;
  RefResolver& operator=(const RefResolver&) = delete;
  RefResolver(RefResolver&&) = delete;
  RefResolver& operator=(RefResolver&&) = delete;
  /// The object a reference names; null when there is none. Only valid once objects exist.
  [[nodiscard]] virtual GameObject* resolve(std::string_view ref) const = 0;
  /// Whether a reference names exactly one object (checked before anything is created).
  [[nodiscard]] virtual Result<void> exists(std::string_view ref) const = 0;
  /// The registered type of a name, null when unknown.
  [[nodiscard]] virtual const TypeInfo* type(std::string_view name) const = 0;
  /// Whether the one object a reference names will carry a component for which `is` holds
  /// (checked before anything is created). A resolver that cannot tell answers as `exists`
  /// does, and the assignment checks it later.
  [[nodiscard]] virtual Result<void> has_component(std::string_view ref,
                                                   const std::function<bool(const Component&)>& is) const {
    (void)is;
    return exists(ref);
  }
  /// Whether an object of this name lies below the object whose fields are being checked; a
  /// resolver that cannot tell answers true.
  [[nodiscard]] virtual bool has_below(std::string_view name) const {
    (void)name;
    return true;
  }
  /// The world the checked objects are made in, for checks that read its assets; null when the
  /// resolver has none, and such checks are left to the component.
  [[nodiscard]] virtual World* world() const { return nullptr; }
};

/// The values a numeric field can sensibly hold, both ends included; for a vector or a list,
/// each of its numbers. A value outside it (or not finite) stops the load naming the field.
struct NumberRange {
  double min = 0.0;
  double max = 0.0;
};

/// What kind of value a field holds, for messages.
enum class FieldKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Vec2,
  Vec3,
  Vec4,
  ObjectRef,
  ComponentRef,
  TransformRef,
  ObjectList,
  ComponentList,
  FloatList,
  Vec3List,
  Event,
  Json
};

/// One field that scene files may set.
struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Json;
  /// Checks a value before anything is created; a failure says what is wrong with it.
  std::function<Result<void>(const nlohmann::json&, const RefResolver&)> check;
  /// Stores a checked value; it fails only on a reference whose object lacks the component.
  std::function<Result<void>(Component&, const nlohmann::json&, const RefResolver&)> assign;
};

/// One operation without arguments, reachable by name.
struct MethodInfo {
  std::string name;
  std::function<void(Component&)> call;
};

/// Which hooks a type overrides, so the frame loop calls only those.
struct HookMask {
  bool awake = false;
  bool on_enable = false;
  bool on_disable = false;
  bool start = false;
  bool update = false;
  bool fixed_update = false;
  bool late_update = false;
  bool contacts = false;
  bool on_destroy = false;
};

/// Everything the engine knows about one component type.
struct TypeInfo {
  std::string name;
  std::function<Component&(GameObject&)> add;  ///< constructs one on an object (no hooks run)
  std::function<bool(const Component&)> is_instance;
  std::function<std::unique_ptr<Component>()> make;  ///< an instance on no object, to ask what it is
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  HookMask hooks;
  std::uint32_t key = 0;       ///< type_key of the type
  std::uint32_t base_key = 0;  ///< type_key of its lookup base, 0 for none
  /// The world keeps a list of its enabled instances (the type says `kTrackEnabled`), for the
  /// per-frame "the one of this type" questions.
  bool tracked = false;

  [[nodiscard]] const FieldInfo* field(std::string_view n) const;
  [[nodiscard]] const MethodInfo* method(std::string_view n) const;
};

/// A list of bound operations, fired by buttons and other events.
class EventList {
 public:
  /// Adds one target operation.
  void bind(Component& target, const MethodInfo& method);
  /// Runs every bound operation whose component still lives, in binding order.
  void fire() const;
  [[nodiscard]] std::size_t size() const { return bindings_.size(); }

 private:
  struct Binding {
    Handle<Component> target;
    const MethodInfo* method = nullptr;
  };
  std::vector<Binding> bindings_;
};

namespace detail {
Result<void> check_kind(FieldKind kind, const nlohmann::json& v);
Result<void> check_number(FieldKind kind, const nlohmann::json& v, NumberRange range);
Result<void> check_number_list(FieldKind kind, const nlohmann::json& v, NumberRange range, std::size_t max_count);
Result<void> check_ref(const nlohmann::json& v, const RefResolver& r);
Result<void> check_ref_list(const nlohmann::json& v, const RefResolver& r);
Result<void> check_component_ref(const nlohmann::json& v, const RefResolver& r,
                                 const std::function<bool(const Component&)>& is, const std::string& kind);
Result<void> check_component_ref_list(const nlohmann::json& v, const RefResolver& r,
                                      const std::function<bool(const Component&)>& is, const std::string& kind);
Result<void> check_event(const nlohmann::json& v, const RefResolver& r);
Result<void> assign_event(EventList& e, const nlohmann::json& v, const RefResolver& r);
Component* component_of(GameObject& object, const std::function<bool(const Component&)>& is);
Transform* transform_of(GameObject& object);
/// Attaches a new component to an object without running hooks; what a type's `add` does.
Component& attach_new(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type);

/// Whether a type overrides a hook: `&T::update` names Component's member, and has its type,
/// unless T (or a base between) declares `update` itself.
template <auto TypeHook, auto BaseHook>
inline constexpr bool kOverrides = !std::is_same_v<decltype(TypeHook), decltype(BaseHook)>;

/// The component a table entry of type T is used on, as a T; one of another type is a bug of
/// the caller, who looked the entry up in the wrong table.
template <class T>
T& as(Component& c) {
  assert(dynamic_cast<T*>(&c) != nullptr && "a field or operation of one component type used on another type");
  return static_cast<T&>(c);
}
}  // namespace detail

/// The tables of component type T, built once from `T::kTypeName` and `T::describe`.
template <class T>
const TypeInfo& type_of();

/// Builds the tables of one type; each component type fills it in `static void describe(TypeBuilder<T>&)`.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

  void field(std::string name, bool T::*m) { plain(std::move(name), FieldKind::Bool, m); }
  void field(std::string name, std::string T::*m) { plain(std::move(name), FieldKind::String, m); }
  // Every numeric field states the range it can sensibly hold: there is no overload without one.
  void field(std::string name, int T::*m, NumberRange range) {
    assert(range.min >= std::numeric_limits<int>::min() && range.max <= std::numeric_limits<int>::max() &&
           "the range of a whole-number field fits an int");
    number(std::move(name), FieldKind::Int, m, range);
  }
  void field(std::string name, float T::*m, NumberRange range) {
    assert(range.min >= -std::numeric_limits<float>::max() && range.max <= std::numeric_limits<float>::max() &&
           "the range of a float field fits a float");
    number(std::move(name), FieldKind::Float, m, range);
  }
  void field(std::string name, double T::*m, NumberRange range) {
    number(std::move(name), FieldKind::Double, m, range);
  }
  void field(std::string name, glm::vec2 T::*m, NumberRange range) {
    vec<2>(std::move(name), FieldKind::Vec2, m, range);
  }
  void field(std::string name, glm::vec3 T::*m, NumberRange range) {
    vec<3>(std::move(name), FieldKind::Vec3, m, range);
  }
  void field(std::string name, glm::vec4 T::*m, NumberRange range) {
    vec<4>(std::move(name), FieldKind::Vec4, m, range);
  }
  /// A list of at most `max_count` numbers, each in `range`.
  void field(std::string name, std::vector<float> T::*m, NumberRange range, std::size_t max_count);
  /// A list of at most `max_count` points, each number in `range`.
  void field(std::string name, std::vector<glm::vec3> T::*m, NumberRange range, std::size_t max_count);
  void field(std::string name, nlohmann::json T::*m) { plain(std::move(name), FieldKind::Json, m); }
  void field(std::string name, Handle<GameObject> T::*m);
  void field(std::string name, Handle<Transform> T::*m);
  template <class U>
  void field(std::string name, Handle<U> T::*m);
  void field(std::string name, std::vector<Handle<GameObject>> T::*m);
  template <class U>
  void field(std::string name, std::vector<Handle<U>> T::*m);
  void field(std::string name, EventList T::*m);

  /// Adds a check of the type's own to a field declared before: `extra` sees the value once its
  /// kind is right and may refuse it, so a scene with such a value is refused whole.
  void check(const std::string& name, std::function<Result<void>(const nlohmann::json&)> extra) {
    check(name, [extra = std::move(extra)](const nlohmann::json& v, const RefResolver&) { return extra(v); });
  }
  /// The same, for a check that looks at the scene too (what lies below the object, say).
  void check(const std::string& name, std::function<Result<void>(const nlohmann::json&, const RefResolver&)> extra) {
    for (FieldInfo& f : info_->fields) {
      if (f.name == name) {
        f.check = [base = f.check, extra = std::move(extra)](const nlohmann::json& v,
                                                             const RefResolver& r) -> Result<void> {
          Result<void> checked = base(v, r);
          return checked.ok() ? extra(v, r) : checked;
        };
        return;
      }
    }
    assert(false && "check() names a field that was not declared");
  }

  /// An operation reachable by name from buttons, events and delayed calls.
  void method(std::string name, void (T::*m)()) {
    info_->methods.push_back({std::move(name), [m](Component& c) { (detail::as<T>(c).*m)(); }});
  }

 private:
  // The bodies below read JSON values; they live in reflection_impl.hpp.
  template <class V>
  void plain(std::string name, FieldKind kind, V T::*m);
  template <class V>
  void number(std::string name, FieldKind kind, V T::*m, NumberRange range);
  template <int N, class V>
  void vec(std::string name, FieldKind kind, V T::*m, NumberRange range);
  TypeInfo* info_;
};

template <class T>
const TypeInfo& type_of() {
  static const TypeInfo kInfo = [] {
    TypeInfo i;
    i.name = T::kTypeName;
    i.key = type_key<T>();
    if constexpr (requires { typename T::LookupBase; }) {
      static_assert(std::is_base_of_v<typename T::LookupBase, T>, "a lookup base is a base of the type");
      if constexpr (!std::is_same_v<T, typename T::LookupBase>) {
        i.base_key = type_key<typename T::LookupBase>();
      }
    }
    if constexpr (requires { T::kTrackEnabled; }) {
      i.tracked = T::kTrackEnabled;
    }
    i.add = [](GameObject& o) -> Component& { return detail::attach_new(o, std::make_unique<T>(), type_of<T>()); };
    i.is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    i.make = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    i.hooks.awake = detail::kOverrides<&T::awake, &Component::awake>;
    i.hooks.on_enable = detail::kOverrides<&T::on_enable, &Component::on_enable>;
    i.hooks.on_disable = detail::kOverrides<&T::on_disable, &Component::on_disable>;
    i.hooks.start = detail::kOverrides<&T::start, &Component::start>;
    i.hooks.update = detail::kOverrides<&T::update, &Component::update>;
    i.hooks.fixed_update = detail::kOverrides<&T::fixed_update, &Component::fixed_update>;
    i.hooks.late_update = detail::kOverrides<&T::late_update, &Component::late_update>;
    i.hooks.contacts = detail::kOverrides<&T::on_trigger_begin, &Component::on_trigger_begin> ||
                       detail::kOverrides<&T::on_trigger_end, &Component::on_trigger_end> ||
                       detail::kOverrides<&T::on_collision_begin, &Component::on_collision_begin> ||
                       detail::kOverrides<&T::on_collision_end, &Component::on_collision_end>;
    i.hooks.on_destroy = detail::kOverrides<&T::on_destroy, &Component::on_destroy>;
    if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
      TypeBuilder<T> builder(i);
      T::describe(builder);
    }
    return i;
  }();
  return kInfo;
}

/// Names of registered component types, for scene files.
class TypeRegistry {
 public:
  /// The process-wide registry.
  static TypeRegistry& global();
  /// Registers T under its type name (idempotent).
  template <class T>
  void add() {
    const TypeInfo& info = type_of<T>();
    types_[info.name] = &info;
  }
  [[nodiscard]] const TypeInfo* find(std::string_view name) const;
  /// Every registered type, by name.
  [[nodiscard]] std::vector<const TypeInfo*> types() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : types_) {
      out.push_back(info);
    }
    return out;
  }

  /// Applies one block of a scene file's "settings" to a world; a failure says what is wrong with it.
  using SettingsHandler = std::function<Result<void>(World&, const nlohmann::json&)>;
  /// Registers the handler of the settings block `key` (e.g. "render", "physics"), and what the
  /// world goes back to before each scene is applied, so a scene without the block gets defaults.
  void add_settings(const std::string& key, SettingsHandler handler, std::function<void(World&)> defaults = {}) {
    settings_[key] = std::move(handler);
    if (defaults) {
      setting_defaults_[key] = std::move(defaults);
    }
  }
  /// Puts every settings block of a world back to its defaults (before a scene's blocks apply).
  void reset_settings(World& world) const {
    for (const auto& [key, defaults] : setting_defaults_) {
      defaults(world);
    }
  }
  /// The handler of a settings block, null when the key is unknown.
  [[nodiscard]] const SettingsHandler* settings(std::string_view key) const {
    auto it = settings_.find(key);
    return it == settings_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, const TypeInfo*, std::less<>> types_;
  std::map<std::string, SettingsHandler, std::less<>> settings_;
  std::map<std::string, std::function<void(World&)>, std::less<>> setting_defaults_;
};

}  // namespace glide::platform
