// OnEnableEvent fires on every enable, the object's activation included.

#include "platform/ui/on_enable_event.hpp"

#include <gtest/gtest.h>

#include "ui_fixture.hpp"

namespace glide::platform::test {
namespace {

TEST(OnEnableEvent, FiresEachTimeItIsEnabled) {
  UiFixture f;
  GameObject& panel = f.world.create_object("Variant");
  panel.set_active(false);
  OnEnableEvent& e = panel.add_component<OnEnableEvent>();
  f.bind(e.bindings, "hit");
  EXPECT_EQ(f.counter.hits, 0) << "added to an inactive object: not enabled yet";
  panel.set_active(true);
  EXPECT_EQ(f.counter.hits, 1);
  panel.set_active(false);
  panel.set_active(true);
  EXPECT_EQ(f.counter.hits, 2);
  e.set_enabled(false);
  e.set_enabled(true);
  EXPECT_EQ(f.counter.hits, 3);
  // Activating the parent of an active child enables the child's component too.
  GameObject& outer = f.world.create_object("Panel");
  GameObject& inner = f.world.create_object("Inner", &outer);
  outer.set_active(false);
  OnEnableEvent& nested = inner.add_component<OnEnableEvent>();
  f.bind(nested.bindings, "hit");
  outer.set_active(true);
  EXPECT_EQ(f.counter.hits, 4);
}

}  // namespace
}  // namespace glide::platform::test
