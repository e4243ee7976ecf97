/*
 * Finds fields, methods and types by name, fires bound events, and checks JSON values against the
 * kind, range or scene object that a component field expects. The check functions change nothing
 * and return either success or one line saying what was expected; the range checks run the kind
 * check first, so they can then rely on the value's shape. Object names and component types are
 * looked up through the resolver passed in. For events, check_event has to accept the JSON before
 * assign_event reads it, since the latter indexes the bindings without testing their shape.
 */
#include "platform/core/reflection.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/world.hpp"

namespace glide::platform {

// The scan stops at the first match, so a later entry with the same name is not reached. The
// result points into `fields` and is no copy.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields) {
    if (f.name == n) {
      return &f;
    }
  }
  return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
  for (const auto& m : methods) {
    if (m.name == n) {
      return &m;
    }
  }
  return nullptr;
}

// Built on the first call, so code that runs during static initialization can use the registry
// whatever order the source files are initialized in.
TypeRegistry& TypeRegistry::global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

// Keeps the address of `method`, so the descriptor must outlive this list. Binding the same pair
// twice makes fire() call it twice.
void EventList::bind(Component& target, const MethodInfo& method) {
  bindings_.push_back({&target, &method});
}

void EventList::fire() const {
  // Copy first: an operation may load a scene or bind more targets.
  const auto bindings = bindings_;
  for (const auto& b : bindings) {
    // Asked anew right before each call, because an earlier operation in the same round may have
    // destroyed this target; a null one is skipped and the rest still run.
    if (Component* c = b.target.get(); c != nullptr) {
      c->world().guarded(*c, b.method->name.c_str(), [&] { b.method->call(*c); });
    }
  }
}

namespace detail {

namespace {

/// A bound as people write it: 100000, -3600, 0.001, 1e+06 only where it is long.
std::string bound(double v) {
  // Whole values below 1e15 go through long long, so 3600000 prints in full where the stream's six
  // digits would give 3.6e+06. The size test comes before the cast and keeps it within what long
  // long holds.
  if (v == std::floor(v) && std::abs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  std::ostringstream out;
  out << v;
  return out.str();
}

std::string from_to(NumberRange range) {
  return "from " + bound(range.min) + " to " + bound(range.max);
}

bool in_range(const nlohmann::json& v, NumberRange range) {
  if (!v.is_number()) {
    return false;
  }
  const double d = v.get<double>();
  // Both ends belong to the range. The isfinite test refuses an infinity even when the range
  // itself is unbounded.
  return std::isfinite(d) && d >= range.min && d <= range.max;
}

/// Whether `v` is a list of `n` numbers, each in `range`.
bool numbers_in(const nlohmann::json& v, std::size_t n, NumberRange range) {
  if (!v.is_array() || v.size() != n) {
    return false;
  }
  return std::all_of(v.begin(), v.end(), [range](const nlohmann::json& e) { return in_range(e, range); });
}

bool is_number_array(const nlohmann::json& v, std::size_t n) {
  if (!v.is_array() || v.size() != n) {
    return false;
  }
  for (const auto& e : v) {
    if (!e.is_number()) {
      return false;
    }
  }
  return true;
}

/// Done when `fine`, else refused with `why`.
Result<void> expect(bool fine, const char* why) {
  return fine ? Result<void>() : fail(why);
}

}  // namespace

Result<void> check_kind(FieldKind kind, const nlohmann::json& v) {
  switch (kind) {
    case FieldKind::Bool:
      return expect(v.is_boolean(), "expected true or false");
    case FieldKind::Int:
      // The JSON type decides, not the value: 3 passes, while 3.0 is stored as a floating-point
      // number and is refused. The Float and Double case takes both.
      return expect(v.is_number_integer(), "expected a whole number");
    case FieldKind::Float:
    case FieldKind::Double:
      return expect(v.is_number(), "expected a number");
    case FieldKind::String:
      return expect(v.is_string(), "expected a text");
    case FieldKind::Vec2:
      return expect(is_number_array(v, 2), "expected a list of 2 numbers");
    case FieldKind::Vec3:
      return expect(is_number_array(v, 3), "expected a list of 3 numbers");
    case FieldKind::Vec4:
      return expect(is_number_array(v, 4), "expected a list of 4 numbers");
    case FieldKind::FloatList:
      // Passing the list's own size makes the length test always hold, so just the entries are
      // checked and an empty list passes.
      return expect(v.is_array() && is_number_array(v, v.size()), "expected a list of numbers");
    case FieldKind::Vec3List:
      if (!v.is_array()) {
        return fail("expected a list of points");
      }
      for (const auto& p : v) {
        if (!is_number_array(p, 3)) {
          return fail("expected a list of points of 3 numbers");
        }
      }
      return {};
    default:
      // References, lists of them, events and free JSON are checked by their own functions.
      return {};
  }
}

Result<void> check_number(FieldKind kind, const nlohmann::json& v, NumberRange range) {
  // A wrong type is reported without the bounds; those appear once the type fits. For a Float
  // field from -3600 to 3600, a text gives "expected a number" and 4000 gives "expected a number
  // from -3600 to 3600".
  if (Result<void> kind_ok = check_kind(kind, v); !kind_ok.ok()) {
    return kind_ok;
  }
  switch (kind) {
    case FieldKind::Int:
      return in_range(v, range) ? Result<void>() : fail("expected a whole number " + from_to(range));
    case FieldKind::Float:
    case FieldKind::Double:
      return in_range(v, range) ? Result<void>() : fail("expected a number " + from_to(range));
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Vec4: {
      const std::size_t n = kind == FieldKind::Vec2 ? 2 : kind == FieldKind::Vec3 ? 3 : 4;
      return numbers_in(v, n, range) ? Result<void>()
                                     : fail("expected a list of " + std::to_string(n) + " numbers " + from_to(range));
    }
    default:
      assert(false && "check_number() on a field that holds no numbers");
      return {};
  }
}

Result<void> check_number_list(FieldKind kind, const nlohmann::json& v, NumberRange range, std::size_t max_count) {
  if (Result<void> kind_ok = check_kind(kind, v); !kind_ok.ok()) {
    return kind_ok;
  }
  // The count is tested before the range of the entries, so an overlong list is refused with its
  // size even if its numbers are out of range too.
  if (v.size() > max_count) {
    return fail("expected at most " + std::to_string(max_count) + " entries, not " + std::to_string(v.size()));
  }
  const bool points = kind == FieldKind::Vec3List;
  for (const auto& e : v) {
    // A point passes when all three of its numbers do: with a range from -5 to 5,
    // [[0,0,0],[0,0,9]] is refused at its second entry.
    if (points ? !numbers_in(e, 3, range) : !in_range(e, range)) {
      return fail(std::string(points ? "expected points of 3 numbers " : "expected numbers ") + from_to(range));
    }
  }
  return {};
}

Result<void> check_ref(const nlohmann::json& v, const RefResolver& r) {
  // Null is a valid value meaning no reference, so it passes without asking the resolver.
  // check_ref_list inherits this for its entries.
  if (v.is_null()) {
    return {};
  }
  if (!v.is_string()) {
    return fail("expected the name of an object");
  }
  return r.exists(v.get<std::string>());
}

Result<void> check_ref_list(const nlohmann::json& v, const RefResolver& r) {
  if (!v.is_array()) {
    return fail("expected a list of object names");
  }
  for (const auto& e : v) {
    if (Result<void> one = check_ref(e, r); !one.ok()) {
      return one;
    }
  }
  return {};
}

Result<void> check_component_ref(const nlohmann::json& v, const RefResolver& r,
                                 const std::function<bool(const Component&)>& is, const std::string& kind) {
  if (v.is_null()) {
    return {};
  }
  if (!v.is_string()) {
    return fail("expected the name of an object");
  }
  // Existence is checked before the component, so a misspelled object name gets the resolver's own
  // message and not one about a missing component. `kind` serves the message alone; `is` makes the
  // decision.
  if (Result<void> there = r.exists(v.get<std::string>()); !there.ok()) {
    return there;
  }
  return r.has_component(v.get<std::string>(), is).ok()
             ? Result<void>()
             : fail("object '" + v.get<std::string>() + "' has no component " + kind);
}

Result<void> check_component_ref_list(const nlohmann::json& v, const RefResolver& r,
                                      const std::function<bool(const Component&)>& is, const std::string& kind) {
  if (!v.is_array()) {
    return fail("expected a list of object names");
  }
  for (const auto& e : v) {
    if (Result<void> one = check_component_ref(e, r, is, kind); !one.ok()) {
      return one;
    }
  }
  return {};
}

Result<void> check_event(const nlohmann::json& v, const RefResolver& r) {
  if (!v.is_array()) {
    return fail("expected a list of bindings {target, component, operation}");
  }
  for (const auto& b : v) {
    // The contains tests must come first: operator[] on a const JSON object requires the key to be
    // present.
    if (!b.is_object() || !b.contains("target") || !b.contains("component") || !b.contains("operation") ||
        !b["target"].is_string() || !b["component"].is_string() || !b["operation"].is_string()) {
      return fail("a binding needs the texts target, component and operation");
    }
    if (Result<void> there = r.exists(b["target"].get<std::string>()); !there.ok()) {
      return there;
    }
    // The type is resolved before the operation and the component, because both of those checks
    // read from its description.
    const TypeInfo* type = r.type(b["component"].get<std::string>());
    if (type == nullptr) {
      return fail("unknown component type '" + b["component"].get<std::string>() + "'");
    }
    if (type->method(b["operation"].get<std::string>()) == nullptr) {
      return fail("component type '" + type->name + "' has no operation '" + b["operation"].get<std::string>() + "'");
    }
    if (!r.has_component(b["target"].get<std::string>(), type->is_instance).ok()) {
      return fail("object '" + b["target"].get<std::string>() + "' has no component '" + type->name + "'");
    }
  }
  return {};
}

Result<void> assign_event(EventList& e, const nlohmann::json& v, const RefResolver& r) {
  // Old bindings are dropped first, so the JSON replaces the list and an empty array clears it. If
  // a later binding fails, the ones already bound stay in `e`.
  e = EventList{};
  for (const auto& b : v) {
    GameObject* o = r.resolve(b["target"].get<std::string>());
    const TypeInfo* type = r.type(b["component"].get<std::string>());
    // A missing object or an unknown type also ends up as null here, so all three cases share the
    // refusal below.
    Component* c = (o != nullptr && type != nullptr) ? o->component_of_type(*type) : nullptr;
    if (c == nullptr) {
      return fail("object '" + b["target"].get<std::string>() + "' has no component '" +
                  b["component"].get<std::string>() + "'");
    }
    // The method lookup is dereferenced directly, which relies on check_event having accepted this
    // operation name for the same type.
    e.bind(*c, *type->method(b["operation"].get<std::string>()));
  }
  return {};
}

// Returns the first match in the order of components(), or null if none matches; the object keeps
// ownership.
Component* component_of(GameObject& object, const std::function<bool(const Component&)>& is) {
  for (const auto& c : object.components()) {
    if (is(*c)) {
      return c.get();
    }
  }
  return nullptr;
}

// Never null: the transform is a member of the object and lives exactly as long as it does.
Transform* transform_of(GameObject& object) {
  return &object.transform();
}

// Hands ownership to the object but runs no creation hooks; those wait for the object's
// run_creation_hooks().
Component& attach_new(GameObject& object, std::unique_ptr<Component> component, const TypeInfo& type) {
  return object.attach(std::move(component), type);
}

}  // namespace detail
}  // namespace glide::platform
