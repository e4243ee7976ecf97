/*
 * Flattens a scene's nested objects into a list of nodes, stopping at the first error.
 * expand_list() hands each top-level entry to expand(), which checks a plain object, appends its
 * node and recurses into its children. An entry with a "prefab" key goes through instantiate()
 * first, and the merged copy returns to expand(), so prefab content meets the same checks as scene
 * content. The node list, the prefab cache and the running copy total are shared by the whole
 * walk. After an error the nodes already appended stay in the list, so the caller must not treat
 * it as complete.
 */
#include "platform/scene/scene_expander.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/core/reflection.hpp"

namespace glide::platform {

namespace {

/// The transform keys of an object and the values each can sensibly hold.
struct TransformKey {
  const char* key = nullptr;
  NumberRange range;
  // A pointer to member lets one loop in expand() check and fill all three vectors.
  glm::vec3 SceneNode::*member = nullptr;
};
constexpr TransformKey kTransformKeys[] = {
    {"position", {-1e5, 1e5}, &SceneNode::position},    // world units: far past any level
    {"rotation", {-3600, 3600}, &SceneNode::rotation},  // Euler degrees, ten turns either way
    {"scale", {-1e4, 1e4}, &SceneNode::scale},
};

// Words a wrong value for an error message. The default stands for the numeric types; expand()
// calls this only after ruling out an object.
const char* kind_of(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "true or false";
    case nlohmann::json::value_t::string:
      return "a text";
    case nlohmann::json::value_t::array:
      return "a list";
    default:
      return "a number";
  }
}

/// The object at a path below a prefab's root ("" is the root), null when there is none.
nlohmann::json* find_in(nlohmann::json& root, const std::string& rel) {
  if (rel.empty()) {
    return &root;
  }
  nlohmann::json* at = &root;
  for (const std::string& part : split_path(rel)) {
    nlohmann::json* next = nullptr;
    // The contains() test must come first: operator[] on a mutable object would insert a null
    // "children" into the prefab copy.
    if (at->contains("children") && (*at)["children"].is_array()) {
      for (auto& child : (*at)["children"]) {
        // The first child with the name wins when siblings share it. The search sees the text
        // before nested prefabs are expanded, so it can find a nested instance by its given name
        // but not the objects inside that instance's prefab.
        if (child.is_object() && child.contains("name") && child["name"].is_string() && child["name"] == part) {
          next = &child;
          break;
        }
      }
    }
    if (next == nullptr) {
      return nullptr;
    }
    at = next;
  }
  return at;
}

// Edits the merged copy in place. An error can leave it partly changed, which does no harm because
// instantiate() then drops the whole copy.
Result<void> apply_override(nlohmann::json& merged, const std::string& rel, const nlohmann::json& change,
                            const std::string& file, const std::string& where) {
  nlohmann::json* target = find_in(merged, rel);
  const std::string field = "overrides." + rel;
  if (target == nullptr) {
    return Error{file, where, field, "the prefab has no object at '" + rel + "'"};
  }
  if (!change.is_object()) {
    return Error{file, where, field, "expected an object"};
  }
  for (const auto& [key, value] : change.items()) {
    // Object keys are visited in sorted order, so "add_components" is handled before "components"
    // and one override can add a component and then set its fields.
    if (key == "add_components") {
      if (!value.is_array()) {
        return Error{file, where, field + ".add_components", "expected a list of components"};
      }
      if (!target->contains("components")) {
        (*target)["components"] = nlohmann::json::array();
      } else if (!(*target)["components"].is_array()) {
        return Error{file, where, field + ".add_components", "the object's \"components\" is not a list"};
      }
      for (const auto& c : value) {
        (*target)["components"].push_back(c);
      }
      continue;
    }
    // Any other key replaces the old value whole, "children" included. Its name and value are not
    // checked here; expand() does that on the merged object.
    if (key != "components") {
      (*target)[key] = value;
      continue;
    }
    if (!value.is_object()) {
      return Error{file, where, field + ".components", "expected an object keyed by component type"};
    }
    for (const auto& [type, fields] : value.items()) {
      nlohmann::json* comp = nullptr;
      if (target->contains("components") && (*target)["components"].is_array()) {
        for (auto& c : (*target)["components"]) {
          // Components are matched by their type text, and only the first of that type is changed.
          if (c.is_object() && c.contains("type") && c["type"].is_string() && c["type"] == type) {
            comp = &c;
            break;
          }
        }
      }
      if (comp == nullptr) {
        std::string why = "no component '";
        why.append(type).append("' at '").append(rel).append("' to override");
        return Error{file, where, field, why};
      }
      if (!fields.is_object()) {
        return Error{file, where, std::string(field).append(".").append(type), "expected an object of fields"};
      }
      // Merges field by field: with {"range": 5} only "range" changes and the prefab's other
      // fields stay.
      for (const auto& [f, v] : fields.items()) {
        (*comp)[f] = v;
      }
    }
  }
  return {};
}

}  // namespace

// Adds up recursively: {"name": "Box"} weighs 16 for the object, 4 for the key and 16 + 3 for the
// text, 39 in all.
std::size_t prefab_weight(const nlohmann::json& doc) {
  std::size_t weight = 16;
  if (doc.is_string()) {
    weight += doc.get_ref<const std::string&>().size();
  } else if (doc.is_object()) {
    for (const auto& [key, value] : doc.items()) {
      weight += key.size() + prefab_weight(value);
    }
  } else if (doc.is_array()) {
    for (const auto& e : doc) {
      weight += prefab_weight(e);
    }
  }
  return weight;
}

std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The test is <= so that a slash at the end still yields its empty last part: "A/" gives "A" and
  // "", and an empty path gives one empty part. The result therefore has at least one element,
  // which NodeResolver relies on when it calls back().
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    out.emplace_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) {
      break;
    }
    start = slash + 1;
  }
  return out;
}

// Expects a list, as entries are read by index. Each starts with no parent and prefab depth 0, and
// is called "objects[2]" or the like in errors until its own name is known.
Result<void> SceneExpander::expand_list(const nlohmann::json& objects, const std::string& file) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (Result<void> expanded = expand(objects[i], -1, file, "objects[" + std::to_string(i) + "]", 0); !expanded.ok()) {
      return expanded;
    }
  }
  return {};
}

std::string SceneExpander::parent_path(int parent) const {
  return parent < 0 ? std::string() : (*nodes_)[static_cast<std::size_t>(parent)].path;
}

// The top level is depth 0, so a child of a top-level object gets 1.
int SceneExpander::depth_below(int parent) const {
  return parent < 0 ? 0 : (*nodes_)[static_cast<std::size_t>(parent)].depth + 1;
}

// Failures are cached like documents, so a broken prefab is read once and every instance of it
// reports the same error. The returned reference stays valid as entries are added, because map
// elements do not move.
const SceneExpander::Prefab& SceneExpander::prefab(const std::string& name) {
  if (auto it = cache_->entries.find(name); it != cache_->entries.end()) {
    return it->second;
  }
  Prefab p;
  ++cache_->reads;
  const std::filesystem::path file = folder_ / (name + ".json");
  p.doc = reader_(file);
  if (p.doc.ok() && !p.doc->is_object()) {
    p.doc = Error{file.string(), "", "", "a prefab holds one object"};
  }
  if (p.doc.ok()) {
    // Weighed once here, since instantiate() needs the figure for every instance.
    p.weight = prefab_weight(*p.doc);
  }
  return cache_->entries.emplace(name, std::move(p)).first->second;
}

Result<void> SceneExpander::expand(const nlohmann::json& obj, int parent, const std::string& file,
                                   const std::string& entry, int prefab_depth) {
  if (!obj.is_object()) {
    return Error{file, entry, "", std::string("expected an object, not ") + kind_of(obj)};
  }
  if (depth_below(parent) >= kMaxObjectDepth) {
    return Error{file, entry, "", "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels"};
  }
  // Tested before the node is appended, so exactly kMaxSceneObjects nodes are allowed and the next
  // entry is refused.
  if (nodes_->size() >= kMaxSceneObjects) {
    return Error{file, entry, "", "the scene makes more than " + std::to_string(kMaxSceneObjects) + " objects"};
  }
  if (obj.contains("prefab")) {
    // An instance is named by the name it gives, else by where it stands.
    const std::string where = obj.contains("name") && obj["name"].is_string() && !obj["name"].empty()
                                  ? (parent < 0 ? "" : parent_path(parent) + "/") + obj["name"].get<std::string>()
                                  : entry;
    Result<Instance> instance = instantiate(obj, file, where, prefab_depth);
    if (!instance.ok()) {
      return instance.error();
    }
    // The instance adds no node of its own: the merged object takes its place under the same
    // parent. Passing the prefab's file makes later errors name that file. The depth grows by one
    // for everything in the merged object, and a prefab whose root is itself an instance comes
    // back through this branch.
    return expand(instance->merged, parent, instance->prefab_file, where, prefab_depth + 1);
  }
  static const char* const kKeys[] = {"name",     "tag",   "active",     "position",
                                      "rotation", "scale", "components", "children"};
  // The name is checked before the other keys because their errors are reported under node.path,
  // which is built from it.
  if (!obj.contains("name") || !obj["name"].is_string() || obj["name"].get<std::string>().empty()) {
    return Error{file, entry, "name", "every object needs a non-empty text name"};
  }
  SceneNode node;
  node.name = obj["name"].get<std::string>();
  node.parent = parent;
  node.depth = depth_below(parent);
  node.file = file;
  node.path = parent < 0 ? node.name : parent_path(parent) + "/" + node.name;
  node.segments = split_path(node.path);
  // Refuses misspelt keys instead of ignoring them. "overrides" is refused too, as it has meaning
  // only beside "prefab".
  for (const auto& [key, value] : obj.items()) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      return Error{file, node.path, key, "unknown key"};
    }
  }
  // From here on, a key that is left out keeps the default of SceneNode, such as the tag
  // "Untagged" or a scale of 1.
  if (obj.contains("tag")) {
    if (!obj["tag"].is_string()) {
      return Error{file, node.path, "tag", "expected a text"};
    }
    node.tag = obj["tag"].get<std::string>();
  }
  if (obj.contains("active")) {
    if (!obj["active"].is_boolean()) {
      return Error{file, node.path, "active", "expected true or false"};
    }
    node.active = obj["active"].get<bool>();
  }
  for (const TransformKey& t : kTransformKeys) {
    if (!obj.contains(t.key)) {
      continue;
    }
    const nlohmann::json& v = obj[t.key];
    // Must pass before the value is read, since the assignment below indexes elements 0 to 2
    // directly.
    if (Result<void> checked = detail::check_number(FieldKind::Vec3, v, t.range); !checked.ok()) {
      return Error{file, node.path, t.key, checked.error().message};
    }
    node.*t.member = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  if (obj.contains("components")) {
    if (!obj["components"].is_array()) {
      return Error{file, node.path, "components", "expected a list"};
    }
    const auto& list = obj["components"];
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& c = list[i];
      const std::string at = "components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        return Error{file, node.path, at, "a component needs a text \"type\""};
      }
      // Component types have to be registered before expansion, or the scene fails here.
      const TypeInfo* type = TypeRegistry::global().find(c["type"].get<std::string>());
      if (type == nullptr) {
        return Error{file, node.path, "type", "unknown component type '" + c["type"].get<std::string>() + "'"};
      }
      // Stores a copy of the JSON, because a merged prefab lives only as long as the expand() call
      // that made it. Field values are not checked at this point.
      node.components.push_back({type, c});
    }
  }
  // The index and path are taken before the node is moved away, as the children need both.
  // Children refer to their parent by index because the vector may reallocate while they are
  // added.
  const int index = static_cast<int>(nodes_->size());
  const std::string path = node.path;
  // Appending before the recursion puts parents ahead of children and keeps each subtree
  // contiguous, the order NodeResolver::has_below() depends on.
  nodes_->push_back(std::move(node));
  if (obj.contains("children")) {
    if (!obj["children"].is_array()) {
      return Error{file, path, "children", "expected a list"};
    }
    const auto& children = obj["children"];
    for (std::size_t i = 0; i < children.size(); ++i) {
      // Plain nesting leaves prefab_depth unchanged; only passing through an instance raises it.
      if (Result<void> expanded =
              expand(children[i], index, file, path + "/children[" + std::to_string(i) + "]", prefab_depth);
          !expanded.ok()) {
        return expanded;
      }
    }
  }
  return {};
}

// Works in layers: a copy of the prefab, then the instance's own keys, then its overrides, each
// able to change what the earlier ones set. The result is still unexpanded JSON.
Result<SceneExpander::Instance> SceneExpander::instantiate(const nlohmann::json& obj, const std::string& file,
                                                           const std::string& where, int prefab_depth) {
  if (!obj["prefab"].is_string()) {
    return Error{file, where, "prefab", "expected the name of a prefab"};
  }
  const std::string name = obj["prefab"].get<std::string>();
  // The name becomes a file name in the prefab folder, so separators, ".." and a zero character
  // are refused before any path is built.
  if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) {
    return Error{file, where, "prefab", "'" + name + "' is not a prefab name"};
  }
  // Ends a prefab that contains itself: depths 0 to 7 pass, and the instance met at depth 8 is
  // refused before its file is looked up.
  if (prefab_depth >= kMaxPrefabDepth) {
    return Error{file, where, "prefab", "prefabs nest deeper than " + std::to_string(kMaxPrefabDepth)};
  }
  static const char* const kKeys[] = {"prefab",   "name",  "tag",        "active",   "position",
                                      "rotation", "scale", "components", "children", "overrides"};
  for (const auto& [key, value] : obj.items()) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      return Error{file, where, key, "unknown key in a prefab instance"};
    }
  }
  const Prefab& p = prefab(name);
  if (!p.doc.ok()) {
    // The line names what refers to the prefab; the prefab's own line says what is wrong with it.
    return Error{file, where, "prefab", "prefab '" + name + "': " + p.doc.error().line()};
  }
  // Counted for every instance, cached or not, and before the copy is made. With a prefab weighing
  // exactly 1 MB, 64 instances fit and the 65th fails. The total is never reset, so it covers the
  // expander's whole life.
  copied_ += p.weight;
  if (copied_ > kMaxPrefabCopy) {
    return Error{
        file, where, "prefab",
        "the scene's prefab instances copy more than " + std::to_string(kMaxPrefabCopy >> 20U) + " MB of prefab data"};
  }
  // Copies the cached document; merging into the cached one would leak this instance's changes
  // into the next.
  Instance instance{*p.doc, (folder_ / (name + ".json")).string()};
  nlohmann::json& merged = instance.merged;
  const std::string& prefab_file = instance.prefab_file;
  // These values replace those of the prefab's root: an instance position is not added to the
  // prefab's.
  for (const char* key : {"name", "tag", "active", "position", "rotation", "scale"}) {
    if (obj.contains(key)) {
      merged[key] = obj[key];
    }
  }
  // Lists are appended to, not replaced: a prefab with two components and an instance with one
  // give three, the prefab's first.
  for (const char* key : {"components", "children"}) {
    if (!obj.contains(key)) {
      continue;
    }
    if (!obj[key].is_array()) {
      return Error{file, where, key, "expected a list"};
    }
    if (!merged.contains(key)) {
      merged[key] = nlohmann::json::array();
    } else if (!merged[key].is_array()) {
      return Error{prefab_file, "", key, "expected a list"};
    }
    for (const auto& e : obj[key]) {
      merged[key].push_back(e);
    }
  }
  // Applied last, so an override path can also reach children and components the instance itself
  // has just added.
  if (obj.contains("overrides")) {
    if (!obj["overrides"].is_object()) {
      return Error{file, where, "overrides", "expected an object keyed by path"};
    }
    for (const auto& [rel, change] : obj["overrides"].items()) {
      if (Result<void> applied = apply_override(merged, rel, change, file, where); !applied.ok()) {
        return applied.error();
      }
    }
  }
  return instance;
}

}  // namespace glide::platform
