#pragma once
// A world with physics, run one frame (one physics step) at a time in the engine's frame order,
// with helpers to build objects and to record what the contact hooks are told.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_system.hpp"

namespace glide::platform::test {

/// One contact hook call as a receiver saw it.
struct Heard {
  int step = 0;
  ContactKind kind = ContactKind::TriggerBegin;
  std::string receiver;
  std::string other;

  friend bool operator==(const Heard&, const Heard&) = default;
  friend bool operator<(const Heard& a, const Heard& b) {
    return std::tie(a.step, a.kind, a.receiver, a.other) < std::tie(b.step, b.kind, b.receiver, b.other);
  }
};

inline const char* kind_name(ContactKind k) {
  switch (k) {
    case ContactKind::TriggerBegin:
      return "TriggerBegin";
    case ContactKind::TriggerEnd:
      return "TriggerEnd";
    case ContactKind::CollisionBegin:
      return "CollisionBegin";
    case ContactKind::CollisionEnd:
      return "CollisionEnd";
  }
  return "?";
}

inline void PrintTo(const Heard& h, std::ostream* os) {
  *os << "{step " << h.step << ", " << kind_name(h.kind) << ", " << h.receiver << " <- " << h.other << "}";
}

/// Writes every contact hook call of its object into a shared list.
class ContactRecorder final : public Component {
 public:
  static constexpr const char* kTypeName = "TestContactRecorder";
  std::vector<Heard>* heard = nullptr;
  const int* step = nullptr;

  void on_trigger_begin(const Contact& other) override { add(ContactKind::TriggerBegin, other); }
  void on_trigger_end(const Contact& other) override { add(ContactKind::TriggerEnd, other); }
  void on_collision_begin(const Contact& other) override { add(ContactKind::CollisionBegin, other); }
  void on_collision_end(const Contact& other) override { add(ContactKind::CollisionEnd, other); }

 private:
  void add(ContactKind kind, const Contact& other) {
    const GameObject* o = other.object.get();
    heard->push_back({*step, kind, game_object().name(), o != nullptr ? o->name() : "<gone>"});
  }
};

/// Runs a function in each physics-step handler, given the number of the step under way.
class StepScript final : public Component {
 public:
  static constexpr const char* kTypeName = "TestStepScript";
  std::function<void(int)> on_step;
  const int* step = nullptr;
  void fixed_update() override {
    if (on_step) {
      on_step(*step);
    }
  }
};

/// Runs a function in each per-frame handler (where the path follower moves its carrier).
class FrameScript final : public Component {
 public:
  static constexpr const char* kTypeName = "TestFrameScript";
  std::function<void()> on_frame;
  void update() override {
    if (on_frame) {
      on_frame();
    }
  }
};

class PhysicsFixture {
 public:
  PhysicsFixture() {
    world.log().set_quiet(true);
    physics = &world.add_system(std::make_unique<PhysicsSystem>(world));
  }

  /// An object at a local position under `parent` (or at the root).
  GameObject& object(const std::string& name, glm::vec3 position = glm::vec3(0.0F), GameObject* parent = nullptr) {
    GameObject& o = world.create_object(name, parent);
    o.transform().set_local_position(position);
    return o;
  }
  /// Records the contact hooks of an object into `heard`.
  void listen(GameObject& o) {
    auto& r = o.add_component<ContactRecorder>();
    r.heard = &heard;
    r.step = &step;
  }
  /// Runs `f(step)` in the physics-step handlers of every following step.
  void each_step(std::function<void(int)> f) {
    auto& s = world.create_object("Script").add_component<StepScript>();
    s.on_step = std::move(f);
    s.step = &step;
  }
  /// Runs `f()` in the per-frame handlers of every following frame.
  void each_frame(std::function<void()> f) {
    auto& s = world.create_object("Frame Script").add_component<FrameScript>();
    s.on_frame = std::move(f);
  }

  /// One frame of exactly one physics step, in the engine's frame order.
  void frame() {
    ++step;
    const int due = world.time().begin_frame(Time::kFixedStep);
    ASSERT_EQ(due, 1) << "a frame of one fixed step runs exactly one physics step";
    world.run_starts();
    world.run_physics_step(physics);
    world.run_updates();
    world.run_routines_and_calls();
    world.run_late_updates();
    world.flush_destroyed();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      frame();
    }
  }

  std::vector<Heard> heard;  ///< declared before the world, which its recorders point into
  int step = 0;              ///< number of the physics step under way, from 1
  World world;
  PhysicsSystem* physics = nullptr;
};

}  // namespace glide::platform::test
