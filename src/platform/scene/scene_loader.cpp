#include "platform/scene/scene_loader.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"

namespace glide::platform {

std::string SceneError::line() const {
  if (file.empty()) {
    return message;  // the message names its own file and entry
  }
  std::string out = file;
  if (!object.empty()) {
    out += ": object '" + object + "'";
  }
  if (!field.empty()) {
    out += ", field '" + field + "'";
  }
  out += ": " + message;
  return out;
}

namespace {

constexpr int kMaxPrefabDepth = 8;

struct ComponentSpec {
  const TypeInfo* type = nullptr;
  nlohmann::json spec;
};

/// One object of the expanded scene, before anything exists.
struct Node {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  glm::vec3 position{0.0F};
  glm::vec3 rotation{0.0F};
  glm::vec3 scale{1.0F};
  std::vector<ComponentSpec> components;
  int parent = -1;
  std::string path;
  std::vector<std::string> segments;
  std::string file;  ///< the file the object's text comes from
};

std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> out;
  std::size_t start = 0;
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

bool is_vec3(const nlohmann::json& v) {
  if (!v.is_array() || v.size() != 3) {
    return false;
  }
  for (const auto& e : v) {
    if (!e.is_number()) {
      return false;
    }
  }
  return true;
}

glm::vec3 to_vec3(const nlohmann::json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

/// Turns the object trees of a document (prefabs expanded) into a flat list in creation order.
class Expander {
 public:
  Expander(const std::filesystem::path& assets, std::vector<Node>& nodes) : assets_(assets), nodes_(&nodes) {}

  std::optional<SceneError> expand(const nlohmann::json& obj, int parent, const std::string& file, int depth) {
    if (!obj.is_object()) {
      return SceneError{file, parent_path(parent), "", "an object must be a JSON object"};
    }
    if (obj.contains("prefab")) {
      nlohmann::json merged;
      std::string prefab_file;
      if (auto err = instantiate(obj, parent, file, depth, merged, prefab_file)) {
        return err;
      }
      return expand(merged, parent, prefab_file, depth + 1);
    }
    static const char* const kKeys[] = {"name",     "tag",   "active",     "position",
                                        "rotation", "scale", "components", "children"};
    const std::string where = parent_path(parent);
    if (!obj.contains("name") || !obj["name"].is_string() || obj["name"].get<std::string>().empty()) {
      return SceneError{file, where, "name", "every object needs a non-empty text name"};
    }
    Node node;
    node.name = obj["name"].get<std::string>();
    node.parent = parent;
    node.file = file;
    node.path = parent < 0 ? node.name : (*nodes_)[static_cast<std::size_t>(parent)].path + "/" + node.name;
    node.segments = split_path(node.path);
    for (const auto& [key, value] : obj.items()) {
      if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
        return SceneError{file, node.path, key, "unknown key"};
      }
    }
    if (obj.contains("tag")) {
      if (!obj["tag"].is_string()) {
        return SceneError{file, node.path, "tag", "expected a text"};
      }
      node.tag = obj["tag"].get<std::string>();
    }
    if (obj.contains("active")) {
      if (!obj["active"].is_boolean()) {
        return SceneError{file, node.path, "active", "expected true or false"};
      }
      node.active = obj["active"].get<bool>();
    }
    for (const char* key : {"position", "rotation", "scale"}) {
      if (!obj.contains(key)) {
        continue;
      }
      if (!is_vec3(obj[key])) {
        return SceneError{file, node.path, key, "expected a list of 3 numbers"};
      }
      const glm::vec3 v = to_vec3(obj[key]);
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
        return SceneError{file, node.path, key, "expected finite numbers"};
      }
      (std::string_view(key) == "position"   ? node.position
       : std::string_view(key) == "rotation" ? node.rotation
                                             : node.scale) = v;
    }
    if (obj.contains("components")) {
      if (!obj["components"].is_array()) {
        return SceneError{file, node.path, "components", "expected a list"};
      }
      for (const auto& c : obj["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          return SceneError{file, node.path, "components", "a component needs a text \"type\""};
        }
        const TypeInfo* type = TypeRegistry::global().find(c["type"].get<std::string>());
        if (type == nullptr) {
          return SceneError{file, node.path, "type", "unknown component type '" + c["type"].get<std::string>() + "'"};
        }
        node.components.push_back({type, c});
      }
    }
    const int index = static_cast<int>(nodes_->size());
    nodes_->push_back(std::move(node));
    if (obj.contains("children")) {
      if (!obj["children"].is_array()) {
        return SceneError{file, (*nodes_)[static_cast<std::size_t>(index)].path, "children", "expected a list"};
      }
      for (const auto& child : obj["children"]) {
        if (auto err = expand(child, index, file, depth)) {
          return err;
        }
      }
    }
    return std::nullopt;
  }

 private:
  std::string parent_path(int parent) const {
    return parent < 0 ? std::string() : (*nodes_)[static_cast<std::size_t>(parent)].path;
  }

  std::optional<SceneError> instantiate(const nlohmann::json& obj, int parent, const std::string& file, int depth,
                                        nlohmann::json& merged, std::string& prefab_file) {
    const std::string where = parent_path(parent);
    if (!obj["prefab"].is_string()) {
      return SceneError{file, where, "prefab", "expected the name of a prefab"};
    }
    const std::string name = obj["prefab"].get<std::string>();
    if (name.find("..") != std::string::npos || name.find('/') != std::string::npos || name.empty()) {
      return SceneError{file, where, "prefab", "'" + name + "' is not a prefab name"};
    }
    if (depth >= kMaxPrefabDepth) {
      return SceneError{file, where, "prefab", "prefabs nest deeper than " + std::to_string(kMaxPrefabDepth)};
    }
    const std::filesystem::path path = assets_ / "prefabs" / (name + ".json");
    prefab_file = path.string();
    if (auto err = SceneLoader::read_json(path, merged)) {
      err->object = where;
      return err;
    }
    static const char* const kKeys[] = {"prefab",   "name",  "tag",        "active",   "position",
                                        "rotation", "scale", "components", "children", "overrides"};
    for (const auto& [key, value] : obj.items()) {
      if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
        return SceneError{file, where, key, "unknown key in a prefab instance"};
      }
    }
    if (!merged.is_object()) {
      return SceneError{prefab_file, "", "", "a prefab holds one object"};
    }
    for (const char* key : {"name", "tag", "active", "position", "rotation", "scale"}) {
      if (obj.contains(key)) {
        merged[key] = obj[key];
      }
    }
    for (const char* key : {"components", "children"}) {
      if (!obj.contains(key)) {
        continue;
      }
      if (!obj[key].is_array()) {
        return SceneError{file, where, key, "expected a list"};
      }
      if (!merged.contains(key)) {
        merged[key] = nlohmann::json::array();
      }
      for (const auto& e : obj[key]) {
        merged[key].push_back(e);
      }
    }
    if (obj.contains("overrides")) {
      if (!obj["overrides"].is_object()) {
        return SceneError{file, where, "overrides", "expected an object keyed by path"};
      }
      for (const auto& [rel, change] : obj["overrides"].items()) {
        if (auto err = apply_override(merged, rel, change, file, where)) {
          return err;
        }
      }
    }
    return std::nullopt;
  }

  static nlohmann::json* find_in(nlohmann::json& root, const std::string& rel) {
    if (rel.empty()) {
      return &root;
    }
    nlohmann::json* at = &root;
    for (const std::string& part : split_path(rel)) {
      nlohmann::json* next = nullptr;
      if (at->contains("children") && (*at)["children"].is_array()) {
        for (auto& child : (*at)["children"]) {
          if (child.is_object() && child.value("name", std::string()) == part) {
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

  static std::optional<SceneError> apply_override(nlohmann::json& merged, const std::string& rel,
                                                  const nlohmann::json& change, const std::string& file,
                                                  const std::string& where) {
    nlohmann::json* target = find_in(merged, rel);
    const std::string field = "overrides." + rel;
    if (target == nullptr) {
      return SceneError{file, where, field, "the prefab has no object at '" + rel + "'"};
    }
    if (!change.is_object()) {
      return SceneError{file, where, field, "expected an object"};
    }
    for (const auto& [key, value] : change.items()) {
      if (key == "add_components") {
        if (!value.is_array()) {
          return SceneError{file, where, field + ".add_components", "expected a list of components"};
        }
        if (!target->contains("components")) {
          (*target)["components"] = nlohmann::json::array();
        }
        for (const auto& c : value) {
          (*target)["components"].push_back(c);
        }
        continue;
      }
      if (key != "components") {
        (*target)[key] = value;
        continue;
      }
      if (!value.is_object()) {
        return SceneError{file, where, field + ".components", "expected an object keyed by component type"};
      }
      for (const auto& [type, fields] : value.items()) {
        nlohmann::json* comp = nullptr;
        if (target->contains("components")) {
          for (auto& c : (*target)["components"]) {
            if (c.is_object() && c.value("type", std::string()) == type) {
              comp = &c;
              break;
            }
          }
        }
        if (comp == nullptr) {
          return SceneError{file, where, field, "no component '" + type + "' at '" + rel + "' to override"};
        }
        if (!fields.is_object()) {
          return SceneError{file, where, field + "." + type, "expected an object of fields"};
        }
        for (const auto& [f, v] : fields.items()) {
          (*comp)[f] = v;
        }
      }
    }
    return std::nullopt;
  }

  const std::filesystem::path& assets_;
  std::vector<Node>* nodes_;
};

/// Resolves references against the expanded nodes, and after creation against their objects.
class NodeResolver final : public RefResolver {
 public:
  explicit NodeResolver(const std::vector<Node>& nodes) : nodes_(&nodes) {}

  void set_objects(std::vector<GameObject*> objects) { objects_ = std::move(objects); }

  [[nodiscard]] GameObject* resolve(std::string_view ref) const override {
    const int i = match(ref);
    return i >= 0 && static_cast<std::size_t>(i) < objects_.size() ? objects_[static_cast<std::size_t>(i)] : nullptr;
  }
  [[nodiscard]] bool exists(std::string_view ref, std::string& why) const override {
    int count = 0;
    match(ref, &count);
    if (count == 1) {
      return true;
    }
    why = count == 0 ? "no object named '" + std::string(ref) + "'"
                     : "'" + std::string(ref) + "' names " + std::to_string(count) + " objects; use a path A/B";
    return false;
  }
  [[nodiscard]] const TypeInfo* type(std::string_view name) const override { return TypeRegistry::global().find(name); }

 private:
  int match(std::string_view ref, int* count = nullptr) const {
    const std::vector<std::string> want = split_path(ref);
    int found = -1;
    int n = 0;
    for (std::size_t i = 0; i < nodes_->size(); ++i) {
      const auto& have = (*nodes_)[i].segments;
      if (want.size() > have.size()) {
        continue;
      }
      if (std::equal(want.rbegin(), want.rend(), have.rbegin())) {
        if (found < 0) {
          found = static_cast<int>(i);
        }
        ++n;
      }
    }
    if (count != nullptr) {
      *count = n;
    }
    return n == 1 ? found : -1;
  }

  const std::vector<Node>* nodes_;
  std::vector<GameObject*> objects_;
};

std::pair<int, int> line_and_column(const std::string& text, std::size_t byte) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

std::optional<SceneError> SceneLoader::read_json(const std::filesystem::path& file, nlohmann::json& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return SceneError{file.string(), "", "", "cannot be read"};
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // Report where the text goes wrong in lines and columns, which is what an editor shows.
    const auto [line, column] = line_and_column(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string what = e.what();
    const auto colon = what.rfind(": ");
    return SceneError{file.string(), "", "",
                      "syntax error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                          (colon != std::string::npos ? what.substr(colon) : std::string())};
  }
  return std::nullopt;
}

std::optional<SceneError> SceneLoader::load(World& world, const std::filesystem::path& file) const {
  nlohmann::json doc;
  if (auto err = read_json(file, doc)) {
    return err;
  }
  return load_document(world, doc, file.string());
}

std::optional<SceneError> SceneLoader::load_document(World& world, const nlohmann::json& doc,
                                                     const std::string& file) const {
  return build(world, doc, file, false);
}

std::optional<SceneError> SceneLoader::check_document(const nlohmann::json& doc, const std::string& file) const {
  // Component references can only be checked against real objects: build them in a scratch
  // world where no hook and no settings block ever runs.
  World scratch;
  scratch.log().set_quiet(true);
  auto err = build(scratch, doc, file, true);
  return err;
}

std::optional<SceneError> SceneLoader::build(World& world, const nlohmann::json& doc, const std::string& file,
                                             bool check_only) const {
  if (!doc.is_object()) {
    return SceneError{file, "", "", "a scene file holds one JSON object"};
  }
  for (const auto& [key, value] : doc.items()) {
    if (key != "objects" && key != "settings" && key != "name") {
      return SceneError{file, "", key, "unknown key"};
    }
  }
  // 1. Expand and check everything.
  std::vector<Node> nodes;
  Expander expander(assets_, nodes);
  if (doc.contains("objects")) {
    if (!doc["objects"].is_array()) {
      return SceneError{file, "", "objects", "expected a list"};
    }
    for (const auto& obj : doc["objects"]) {
      if (auto err = expander.expand(obj, -1, file, 0)) {
        return err;
      }
    }
  }
  NodeResolver resolver(nodes);
  for (const Node& node : nodes) {
    for (const ComponentSpec& c : node.components) {
      for (const auto& [key, value] : c.spec.items()) {
        if (key == "type") {
          continue;
        }
        if (key == "enabled") {
          if (!value.is_boolean()) {
            return SceneError{node.file, node.path, c.type->name + ".enabled", "expected true or false"};
          }
          continue;
        }
        const FieldInfo* f = c.type->field(key);
        if (f == nullptr) {
          return SceneError{node.file, node.path, c.type->name + "." + key, "unknown field"};
        }
        if (std::string why = f->check(value, resolver); !why.empty()) {
          return SceneError{node.file, node.path, c.type->name + "." + key, why};
        }
      }
    }
  }
  const nlohmann::json settings = doc.value("settings", nlohmann::json::object());
  if (!settings.is_object()) {
    return SceneError{file, "", "settings", "expected an object"};
  }
  for (const auto& [key, value] : settings.items()) {
    if (TypeRegistry::global().settings(key) == nullptr) {
      return SceneError{file, "", "settings." + key, "unknown settings block"};
    }
  }

  // 2. Create the objects and components, without running any hook yet.
  std::vector<GameObject*> objects;
  objects.reserve(nodes.size());
  for (const Node& node : nodes) {
    GameObject* parent = node.parent < 0 ? nullptr : objects[static_cast<std::size_t>(node.parent)];
    GameObject& o = world.create_object(node.name, parent);
    o.set_tag(node.tag);
    o.set_active(node.active);
    o.transform().set_local_position(node.position);
    o.transform().set_local_euler(node.rotation);
    o.transform().set_local_scale(node.scale);
    for (const ComponentSpec& c : node.components) {
      c.type->add(o);
    }
    objects.push_back(&o);
  }
  resolver.set_objects(objects);
  auto undo = [&] {
    // Nothing ran on these objects yet; removing them leaves the world as it was.
    for (GameObject* o : objects) {
      world.destroy(*o);
    }
    world.flush_destroyed();
  };
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const Node& node = nodes[n];
    const auto& comps = objects[n]->components();
    for (std::size_t k = 0; k < node.components.size(); ++k) {
      const ComponentSpec& c = node.components[k];
      Component& component = *comps[comps.size() - node.components.size() + k];
      for (const auto& [key, value] : c.spec.items()) {
        if (key == "type") {
          continue;
        }
        if (key == "enabled") {
          // Switching off before any hook ran only flips the switch.
          if (!value.get<bool>()) {
            component.set_enabled(false);
          }
          continue;
        }
        if (std::string why = c.type->field(key)->assign(component, value, resolver); !why.empty()) {
          SceneError err{node.file, node.path, c.type->name + "." + key, why};
          undo();
          return err;
        }
      }
    }
  }
  if (check_only) {
    undo();
    return std::nullopt;
  }
  // Every scene starts from the default settings; its own blocks then change what they name.
  TypeRegistry::global().reset_settings(world);
  for (const auto& [key, value] : settings.items()) {
    if (std::string why = (*TypeRegistry::global().settings(key))(world, value); !why.empty()) {
      SceneError err{file, "", "settings." + key, why};
      undo();
      return err;
    }
  }

  // 3. Creation and enable hooks, in file order.
  for (GameObject* o : objects) {
    o->run_creation_hooks();
  }
  return std::nullopt;
}

}  // namespace glide::platform
