#pragma once
// Resolves the references of a scene being loaded: against its expanded nodes while it is
// checked, and against the created objects while fields are assigned. Used by the scene loader.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/reflection.hpp"
#include "platform/scene/scene_expander.hpp"

namespace glide::platform {

/// References by object name or by the end of a path "A/B"; each distinct reference is looked
/// up once, among the nodes whose last name matches, so a large scene stays linear.
class NodeResolver final : public RefResolver {
 public:
  /// Resolves among `nodes`, which are made in `world`.
  NodeResolver(const std::vector<SceneNode>& nodes, World& world);

  /// The created objects, one per node in the same order (for resolve()).
  void set_objects(std::vector<GameObject*> objects) { objects_ = std::move(objects); }
  /// The node whose fields are being checked (for has_below()).
  void set_current(int node);

  [[nodiscard]] GameObject* resolve(std::string_view ref) const override;
  [[nodiscard]] Result<void> exists(std::string_view ref) const override;
  [[nodiscard]] const TypeInfo* type(std::string_view name) const override;
  [[nodiscard]] Result<void> has_component(std::string_view ref,
                                           const std::function<bool(const Component&)>& is) const override;
  [[nodiscard]] bool has_below(std::string_view name) const override;
  [[nodiscard]] World* world() const override { return world_; }

 private:
  struct Match {
    int count = 0;
    int first = -1;
  };
  const Match& match(std::string_view ref) const;
  const Component& prototype(const TypeInfo& type) const;

  const std::vector<SceneNode>* nodes_;
  World* world_;
  std::unordered_map<std::string, std::vector<int>> by_last_;  ///< node indices by last path segment
  std::vector<GameObject*> objects_;
  int current_ = -1;
  mutable std::map<std::string, Match, std::less<>> matches_;
  mutable std::map<const TypeInfo*, std::unique_ptr<Component>> prototypes_;
  mutable std::set<std::string, std::less<>> below_;  ///< names below the current node
  mutable bool below_known_ = false;
};

}  // namespace glide::platform
