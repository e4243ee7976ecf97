/*
 * Turns scene JSON into live objects in two stages: expand flattens the prefabs into one node list
 * and checks fields and settings blocks, then create builds the objects, applies the settings and
 * runs the creation hooks. load and load_document run both stages at once, while check_scene adds
 * a trial build in a scratch world and hands back a CheckedScene for a later create. Both stages
 * share the order of the node list: objects[n] is built from nodes[n], and a parent stands before
 * its children. The building code relies on checks made in expand and does not repeat them.
 */
#include "platform/scene/scene_loader.hpp"

#include <string_view>
#include <vector>

#include "platform/anim/animation_library.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/json_text.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/world.hpp"
#include "platform/scene/checked_scene.hpp"
#include "platform/scene/node_resolver.hpp"
#include "platform/scene/scene_expander.hpp"

namespace glide::platform {

// Prefabs come from disk by default; set_prefab_reader swaps the reader, and later expansions use
// the new one.
SceneLoader::SceneLoader(std::filesystem::path assets_root)
    : assets_(std::move(assets_root)),
      prefab_reader_([](const std::filesystem::path& file) { return read_json_file(file); }) {}

Result<void> SceneLoader::load(World& world, const std::filesystem::path& file) const {
  Result<nlohmann::json> doc = read_json_file(file);
  if (!doc.ok()) {
    return doc.error();
  }
  return load_document(world, doc.value(), file.string());
}

// Does no trial build: an assignment that fails only against real objects shows up in
// make_objects, which then removes what it built in this world.
Result<void> SceneLoader::load_document(World& world, const nlohmann::json& doc, const std::string& file) const {
  Result<CheckedScene> scene = expand(world, doc, file);
  if (!scene.ok()) {
    return scene.error();
  }
  return create(world, scene.value());
}

// Keeps only the verdict and drops the expanded nodes.
Result<void> SceneLoader::check_document(const nlohmann::json& doc, const std::string& file, World* target) const {
  Result<CheckedScene> scene = check_scene(doc, file, target);
  if (!scene.ok()) {
    return scene.error();
  }
  return {};
}

Result<CheckedScene> SceneLoader::check_scene(const nlohmann::json& doc, const std::string& file, World* target) const {
  // Component references can only be checked against real objects: build them in a scratch
  // world where no hook and no settings block ever runs.
  World scratch;
  scratch.log().set_quiet(true);
  if (target != nullptr) {
    AnimationLibrary::of(scratch).share(AnimationLibrary::of(*target));
  } else {
    AnimationLibrary::of(scratch).set_asset_root(assets_);
  }
  Result<CheckedScene> scene = expand(scratch, doc, file);
  if (!scene.ok()) {
    return scene;
  }
  // expand resolves references before there are objects; assigning the fields here, on built ones,
  // finds the errors that pass could not see.
  Result<std::vector<GameObject*>> made = make_objects(scratch, scene.value());
  if (!made.ok()) {
    return made.error();
  }
  remove_objects(scratch, made.value());
  return scene;
}

// The world is handed to the resolver only; settings are tried on a separate world further down.
// Errors inside a node carry the node's own file and path, the others the name of the scene file.
Result<CheckedScene> SceneLoader::expand(World& world, const nlohmann::json& doc, const std::string& file) const {
  if (!doc.is_object()) {
    return Error{file, "", "", "a scene file holds one JSON object"};
  }
  // The set of keys is closed, so a misspelt "object" is an error instead of a scene that loads
  // empty.
  for (const auto& [key, value] : doc.items()) {
    if (key != "objects" && key != "settings" && key != "name") {
      return Error{file, "", key, "unknown key"};
    }
  }
  CheckedScene scene;
  scene.file = file;
  // An alias, not a copy: the expander appends through it, straight into the scene that is
  // returned.
  std::vector<SceneNode>& nodes = scene.nodes;
  PrefabCache prefabs;
  SceneExpander expander(assets_ / "prefabs", prefab_reader_, prefabs, nodes);
  if (doc.contains("objects")) {
    if (!doc["objects"].is_array()) {
      return Error{file, "", "objects", "expected a list"};
    }
    if (Result<void> expanded = expander.expand_list(doc["objects"], file); !expanded.ok()) {
      return expanded.error();
    }
  }
  NodeResolver resolver(nodes, world);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const SceneNode& node = nodes[n];
    resolver.set_current(static_cast<int>(n));
    for (const ComponentSpec& c : node.components) {
      for (const auto& [key, value] : c.spec.items()) {
        // "type" chose the component and "enabled" is a switch that make_objects handles, so
        // neither is looked up as a field.
        if (key == "type") {
          continue;
        }
        if (key == "enabled") {
          if (!value.is_boolean()) {
            return Error{node.file, node.path, c.type->name + ".enabled", "expected true or false"};
          }
          continue;
        }
        const FieldInfo* f = c.type->field(key);
        if (f == nullptr) {
          return Error{node.file, node.path, c.type->name + "." + key, "unknown field"};
        }
        // An error names type and key together: a bad "speed" in a component type "Mover" is
        // reported as "Mover.speed".
        if (Result<void> checked = f->check(value, resolver); !checked.ok()) {
          return Error{node.file, node.path, c.type->name + "." + key, checked.error().message};
        }
      }
    }
  }
  // A missing block becomes an empty object, but one of the wrong kind, such as a list, comes
  // through unchanged and is refused next.
  scene.settings = doc.value("settings", nlohmann::json::object());
  if (!scene.settings.is_object()) {
    return Error{file, "", "settings", "expected an object"};
  }
  // Settings blocks are tried on a world of their own, so a bad value stops the load before
  // anything exists.
  World scratch;
  scratch.log().set_quiet(true);
  for (const auto& [key, value] : scene.settings.items()) {
    const auto* handler = TypeRegistry::global().settings(key);
    if (handler == nullptr) {
      return Error{file, "", "settings." + key, "unknown settings block"};
    }
    if (Result<void> applied = (*handler)(scratch, value); !applied.ok()) {
      return Error{file, "", "settings." + key, applied.error().message};
    }
  }
  return scene;
}

// Works in two passes: the first creates every object with its components, the second assigns
// fields. A field may therefore refer to an object further down the list. The scene must come from
// expand.
Result<std::vector<GameObject*>> SceneLoader::make_objects(World& world, const CheckedScene& scene) {
  const std::vector<SceneNode>& nodes = scene.nodes;
  std::vector<GameObject*> objects;
  objects.reserve(nodes.size());
  for (const SceneNode& node : nodes) {
    // A negative index marks a root. Otherwise the parent has to be built already: a node with
    // parent 0 reads objects[0], pushed in an earlier round.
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
  NodeResolver resolver(nodes, world);
  resolver.set_objects(objects);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const SceneNode& node = nodes[n];
    const auto& comps = objects[n]->components();
    for (std::size_t k = 0; k < node.components.size(); ++k) {
      const ComponentSpec& c = node.components[k];
      // The components from the file are the last ones on the object, so the index counts back
      // from the end. With three components of which the file named two, k = 0 gives 3 - 2 + 0 =
      // 1. This needs each add to append exactly one component.
      Component& component = *comps[comps.size() - node.components.size() + k];
      for (const auto& [key, value] : c.spec.items()) {
        if (key == "type") {
          continue;
        }
        // expand has made sure this is a boolean, without which get would throw. True needs no
        // action.
        if (key == "enabled") {
          // Switching off before any hook ran only flips the switch.
          if (!value.get<bool>()) {
            component.set_enabled(false);
          }
          continue;
        }
        // The field lookup is used without a null check because expand refused unknown keys.
        if (Result<void> assigned = c.type->field(key)->assign(component, value, resolver); !assigned.ok()) {
          Error err{node.file, node.path, c.type->name + "." + key, assigned.error().message};
          remove_objects(world, objects);
          return err;
        }
      }
    }
  }
  return objects;
}

// Parents precede children in the list, so the loop relies on destroy leaving later pointers
// usable; the flush has to stay after it.
void SceneLoader::remove_objects(World& world, const std::vector<GameObject*>& objects) {
  // Nothing ran on these objects yet; removing them leaves the world as it was.
  for (GameObject* o : objects) {
    world.destroy(*o);
  }
  world.flush_destroyed();
}

// The order matters: objects with their fields first, then settings, then hooks, so that a hook
// finds every object wired and the scene's settings in force.
Result<void> SceneLoader::create(World& world, const CheckedScene& scene) const {
  Result<std::vector<GameObject*>> made = make_objects(world, scene);
  if (!made.ok()) {
    return made.error();
  }
  // Every scene starts from the default settings; its own blocks then change what they name.
  TypeRegistry::global().reset_settings(world);
  for (const auto& [key, value] : scene.settings.items()) {
    // The handler exists because expand looked up the same keys. It can still fail on this world,
    // and the objects go before any hook has run.
    if (Result<void> applied = (*TypeRegistry::global().settings(key))(world, value); !applied.ok()) {
      remove_objects(world, made.value());
      return Error{scene.file, "", "settings." + key, applied.error().message};
    }
  }

  // Creation and enable hooks, in file order.
  for (GameObject* o : made.value()) {
    // Nothing after this can return an error, so remove_objects never meets an object whose hooks
    // have run.
    o->run_creation_hooks();
  }
  return {};
}

}  // namespace glide::platform
