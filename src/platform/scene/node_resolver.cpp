/*
 * Turns the textual references of a scene into nodes or created objects. The constructor indexes
 * the nodes by last path segment; match() searches that index and remembers the answer, and
 * exists(), resolve() and has_component() build on it. Answers are kept for the resolver's life,
 * so the node list must stay alive and unchanged, and resolve() finds objects only after
 * set_objects().
 */
#include "platform/scene/node_resolver.hpp"

#include <algorithm>

#include "platform/core/component.hpp"

namespace glide::platform {

NodeResolver::NodeResolver(const std::vector<SceneNode>& nodes, World& world) : nodes_(&nodes), world_(&world) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    by_last_[nodes[i].segments.back()].push_back(static_cast<int>(i));
  }
}

// The collected names belong to one node; without this reset has_below() would answer for the
// previous one.
void NodeResolver::set_current(int node) {
  current_ = node;
  below_known_ = false;
  below_.clear();
}

const NodeResolver::Match& NodeResolver::match(std::string_view ref) const {
  if (auto it = matches_.find(ref); it != matches_.end()) {
    return it->second;
  }
  Match m;
  const std::vector<std::string> want = split_path(ref);
  // split_path() returns at least one part, so back() is valid even for an empty reference.
  if (auto it = by_last_.find(want.back()); it != by_last_.end()) {
    for (int i : it->second) {
      const auto& have = (*nodes_)[static_cast<std::size_t>(i)].segments;
      // Compares from the end: "B/C" matches "A/B/C" but not "B/X/C". The size test comes first
      // because equal() would otherwise read past the front of a shorter path.
      if (want.size() <= have.size() && std::equal(want.rbegin(), want.rend(), have.rbegin())) {
        if (m.first < 0) {
          m.first = i;
        }
        ++m.count;
      }
    }
  }
  return matches_.emplace(std::string(ref), m).first->second;
}

GameObject* NodeResolver::resolve(std::string_view ref) const {
  const Match& m = match(ref);
  // An unknown reference, an ambiguous one and a call before set_objects() all give null.
  return m.count == 1 && static_cast<std::size_t>(m.first) < objects_.size()
             ? objects_[static_cast<std::size_t>(m.first)]
             : nullptr;
}

Result<void> NodeResolver::exists(std::string_view ref) const {
  const Match& m = match(ref);
  if (m.count == 1) {
    return {};
  }
  return fail(m.count == 0
                  ? "no object named '" + std::string(ref) + "'"
                  : "'" + std::string(ref) + "' names " + std::to_string(m.count) + " objects; use a path A/B");
}

const TypeInfo* NodeResolver::type(std::string_view name) const {
  return TypeRegistry::global().find(name);
}

// While a scene is checked its nodes have no components, so has_component() asks its predicate
// about a sample, made once per type.
const Component& NodeResolver::prototype(const TypeInfo& type) const {
  auto& made = prototypes_[&type];
  if (made == nullptr) {
    made = type.make();
  }
  return *made;
}

Result<void> NodeResolver::has_component(std::string_view ref, const std::function<bool(const Component&)>& is) const {
  if (Result<void> there = exists(ref); !there.ok()) {
    return there;
  }
  const SceneNode& node = (*nodes_)[static_cast<std::size_t>(match(ref).first)];
  const bool found = std::any_of(node.components.begin(), node.components.end(),
                                 [&](const ComponentSpec& c) { return is(prototype(*c.type)); });
  if (!found) {
    return fail("object '" + std::string(ref) + "' has no component of that type");
  }
  return {};
}

bool NodeResolver::has_below(std::string_view name) const {
  if (current_ < 0) {
    return true;
  }
  if (!below_known_) {
    // The nodes are in depth-first order: those below a node follow it until the depth
    // comes back to its own.
    const auto& nodes = *nodes_;
    const int depth = nodes[static_cast<std::size_t>(current_)].depth;
    // With depths 1, 2, 3, 1 from the current node on, the second and third names are collected
    // and the fourth ends the loop.
    for (std::size_t i = static_cast<std::size_t>(current_) + 1; i < nodes.size() && nodes[i].depth > depth; ++i) {
      below_.insert(nodes[i].name);
    }
    below_known_ = true;
  }
  return below_.contains(name);
}

}  // namespace glide::platform
