/*
 * Keeps a flattened copy of the UI trees and uses it to place rectangles, find the button under
 * the pointer and emit quads. collect_tree() refills nodes_ and elements_ when the hierarchy
 * version changes; lay_out_elements() then places the nodes and copies the results into the
 * elements, which both hit() and build_draw_list() read. Elements stand in draw order, so hits
 * scan them backwards. dispatch_input() leaves behind the pressed button and its hover state, from
 * which emit_image() picks the tint.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"

namespace glide::platform {
namespace {

/// True when no ancestor of `object` carries a Canvas: it roots its own UI tree.
bool is_root_canvas(const GameObject& object) {
  // Starts at the parent, so the object's own Canvas does not count against it.
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    if (t->game_object().get_component<Canvas>() != nullptr) {
      return false;
    }
  }
  return true;
}

/// Calls `line(text, index)` for each '\n'-separated line; returns the number of lines.
template <class F>
int for_each_line(std::string_view text, F&& line) {
  // Empty text still yields one empty line, and a trailing '\n' adds another: "a\n" gives
  // line("a", 0), then line("", 1), and returns 2. Callers can rely on a count of at least 1.
  int index = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), index);
    ++index;
    if (end == std::string_view::npos) {
      return index;
    }
    start = end + 1;
  }
}

}  // namespace

UiSystem::UiSystem(std::string font_path) : font_path_(std::move(font_path)) {}

UiSystem::~UiSystem() = default;

void UiSystem::layout(World& world, glm::ivec2 screen) {
  screen_ = screen;
  // The relayouts in dispatch_input() and build_draw_list() bypass this function, so overlays
  // queued during the frame survive until they are drawn.
  overlays_.clear();
  lay_out_elements(world);
}

void UiSystem::lay_out_elements(World& world) {
  collect_tree(world);
  reference_scale_ = 1.0F;
  bool first = true;
  const UiScreenRect full{glm::vec2(0.0F), glm::vec2(screen_)};
  // Rectangles and canvas settings are plain fields that may change any frame, so they are
  // placed on every layout, over the tree's own nodes.
  for (Node& n : nodes_) {
    // Parents precede their children in nodes_, so one forward pass finds each parent already
    // placed. A canvas nested below a root has no `canvas` set here: it is placed like a plain
    // object and inherits the scale.
    if (n.canvas != nullptr) {
      if (!n.canvas->mode_valid()) {
        warn_once(world, *n.canvas,
                  "field 'scale_mode': unknown mode '" + n.canvas->scale_mode + "', using \"shrink\"");
      }
      n.scale = n.canvas->scale_for(screen_);
      n.placed = full;
      if (first) {
        reference_scale_ = n.scale;
        first = false;
      }
    } else {
      const Node& parent = nodes_[static_cast<std::size_t>(n.parent)];
      n.scale = parent.scale;
      n.placed = n.rect != nullptr ? n.rect->compute(parent.placed, n.scale) : parent.placed;
    }
    if (n.has_rects) {
      // Each UiRect on the object receives the same result, though only the first one shaped it;
      // on a root that result is the full window.
      const std::uint32_t key = type_key<UiRect>();
      for (const auto& c : n.object->components()) {
        if (c->is_type(key)) {
          static_cast<UiRect*>(c.get())->set_screen_rect(n.placed);
        }
      }
    }
  }
  for (Element& e : elements_) {
    const Node& n = nodes_[static_cast<std::size_t>(e.node)];
    e.rect = n.placed;
    e.scale = n.scale;
  }
}

void UiSystem::collect_tree(World& world) {
  // The cached nodes and elements hold raw pointers and reflect the active and enabled states seen
  // by the walk, so they are reused only while the version stands still. collected_ forces the
  // first walk even if the world's version equals the initial 0.
  if (collected_ && collected_version_ == world.hierarchy_version()) {
    return;
  }
  collected_ = true;
  collected_version_ = world.hierarchy_version();
  nodes_.clear();
  elements_.clear();
  // The world lists enabled canvases on active objects in scene order; an object roots a tree
  // when its first canvas is among them and no canvas sits above it.
  for (Component* c : world.enabled_of_type<Canvas>()) {
    GameObject& object = c->game_object();
    // Comparing with the object's first Canvas keeps an object that carries two of them from being
    // visited twice.
    if (object.marked_for_destruction() || object.get_component<Canvas>() != c || !is_root_canvas(object)) {
      continue;
    }
    visit(object, -1);
  }
}

void UiSystem::visit(GameObject& object, int parent) {
  // This node is pushed before any child is visited, so the index is already right for its
  // elements and children. Indices are stored instead of pointers because nodes_ may reallocate as
  // it grows.
  const int index = static_cast<int>(nodes_.size());
  Node node;
  node.object = &object;
  node.parent = parent;
  if (parent < 0) {
    // A root canvas always covers the window, whatever UiRect it carries.
    node.canvas = object.get_component<Canvas>();
  } else {
    node.rect = object.get_component<UiRect>();
  }
  for (const auto& c : object.components()) {
    // Comes before the enabled test, so a disabled UiRect still learns its screen rectangle.
    if (c->is_type(type_key<UiRect>())) {
      node.has_rects = true;
      continue;
    }
    if (!c->enabled()) {
      continue;
    }
    if (c->is_type(type_key<Image>())) {
      elements_.push_back({ElementKind::Image, c.get(), index});
    } else if (c->is_type(type_key<Text>())) {
      elements_.push_back({ElementKind::Text, c.get(), index});
    } else if (c->is_type(type_key<Button>())) {
      elements_.push_back({ElementKind::Button, c.get(), index});
    }
  }
  nodes_.push_back(node);
  for (Transform* child : object.transform().children()) {
    GameObject& o = child->game_object();
    // active_self() is enough here: the walk starts at active roots and does not descend past an
    // inactive object.
    if (o.active_self() && !o.marked_for_destruction()) {
      visit(o, index);
    }
  }
}

std::optional<UiScreenRect> UiSystem::rect_of(const GameObject& object) const {
  if (!object.active_in_hierarchy()) {
    return std::nullopt;
  }
  // The topmost canvas above (or on) the object roots its tree.
  const GameObject* root = nullptr;
  // Runs to the top without stopping, so the last canvas found is the topmost one.
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (t->game_object().get_component<Canvas>() != nullptr) {
      root = &t->game_object();
    }
  }
  if (root == nullptr || !root->get_component<Canvas>()->enabled()) {
    return std::nullopt;
  }
  // An object without a UiRect answers with the nearest one above it, just as layout hands down
  // the parent's rectangle. Reaching the root means the whole window.
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    const GameObject& o = t->game_object();
    if (&o == root) {
      break;
    }
    if (const UiRect* r = o.get_component<UiRect>(); r != nullptr) {
      return r->screen_rect();
    }
  }
  return UiScreenRect{glm::vec2(0.0F), glm::vec2(screen_)};
}

Button* UiSystem::hit(glm::vec2 point) const {
  // The first target that contains the point ends the search even when it leads to no button, so
  // an image can shield the buttons drawn beneath it. Button elements have no raycast flag and
  // always count as targets.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    bool target = true;
    if (it->kind == ElementKind::Image) {
      target = static_cast<const Image*>(it->component)->raycast_target;
    } else if (it->kind == ElementKind::Text) {
      target = static_cast<const Text*>(it->component)->raycast_target;
    }
    if (!target || !it->rect.contains(point)) {
      continue;
    }
    // A label or image on a button (or inside one) presses that button.
    for (const Transform* t = &it->component->transform(); t != nullptr; t = t->parent()) {
      if (Button* b = t->game_object().get_component<Button>(); b != nullptr) {
        return b;
      }
    }
    return nullptr;
  }
  return nullptr;
}

void UiSystem::dispatch_input(World& world, const InputState& input) {
  if (screen_ == glm::ivec2(0)) {
    screen_ = input.screen_size();
  }
  lay_out_elements(world);
  if (!input_enabled_) {
    pressed_ = nullptr;
    pressed_hover_ = false;
    return;
  }
  const glm::vec2 pos = input.pointer_position();
  // The press is handled before the release, so both arriving in one frame still make a click.
  if (input.pointer_pressed()) {
    Button* b = hit(pos);
    pressed_ = (b != nullptr && b->clickable()) ? b : nullptr;
  }
  Button* held = pressed_.get();
  pressed_hover_ = held != nullptr && held->clickable() && hit(pos) == held;
  if (input.pointer_released()) {
    // Cleared before the handlers run, so on_click code no longer sees this button as pressed;
    // `held` keeps it for the final test.
    pressed_ = nullptr;
    pressed_hover_ = false;
    if (held != nullptr && held->clickable() && hit(pos) == held) {
      // Each bound operation runs guarded: a failing one is logged and the rest still run.
      held->on_click.fire();
    }
  }
}

void UiSystem::set_input_enabled(bool on) {
  input_enabled_ = on;
  if (!on) {
    // Forgetting the press here means that a release after input resumes cannot click a button
    // pressed before the pause.
    pressed_ = nullptr;
    pressed_hover_ = false;
  }
}

const UiDrawList& UiSystem::build_draw_list(World& world) {
  if (screen_ == glm::ivec2(0)) {
    const InputState* input = InputState::of(world);
    screen_ = input != nullptr ? input->screen_size() : glm::ivec2(1080, 1920);
  }
  lay_out_elements(world);
  list_.clear();
  for (const Element& e : elements_) {
    // Button elements emit nothing; they are in the list for hit() alone.
    if (e.kind == ElementKind::Image) {
      emit_image(world, *static_cast<const Image*>(e.component), e.rect, e.scale);
    } else if (e.kind == ElementKind::Text) {
      emit_text(world, *static_cast<const Text*>(e.component), e.rect, e.scale);
    }
  }
  for (const Overlay& o : overlays_) {
    if (!o.is_text) {
      list_.quads.push_back(o.quad);
    } else if (font_ready()) {
      emit_block(o.text, o.rect, o.size, o.quad.color, o.align);
    } else {
      report_font(world);
    }
  }
  // Set last, because the loops above may have just loaded the font. The list points at the atlas
  // inside font_ and does not own it.
  list_.atlas = font_ != nullptr ? &font_->atlas() : nullptr;
  return list_;
}

void UiSystem::emit_image(World& world, const Image& image, const UiScreenRect& rect, float scale) {
  if (!image.fill_valid()) {
    warn_once(world, image, "field 'fill': unknown fill '" + image.fill + "', drawn unfilled");
  }
  UiScreenRect r = rect;
  if (image.fill_mode() == ImageFill::Horizontal) {
    // The left edge stays put: a rectangle from x 100 to 300 with a fill of 0.25 ends at 150.
    r.max.x = r.min.x + (r.max.x - r.min.x) * image.fill_amount();
  }
  glm::vec4 color = image.color;
  if (pressed_hover_) {
    // Only images on the button's own object take the tint; images on its children keep their
    // colour.
    const Button* b = image.game_object().get_component<Button>();
    if (b != nullptr && b == pressed_.get()) {
      color *= b->pressed_tint;
    }
  }
  // Nothing to see: an empty fill, a collapsed rectangle or a fully transparent colour (a
  // transparent image still takes presses; see hit()).
  if (r.max.x <= r.min.x || r.max.y <= r.min.y || color.a <= 0.0F) {
    return;
  }
  UiQuad q;
  q.min = r.min;
  q.max = r.max;
  q.color = color;
  const glm::vec2 extent = r.size();
  // A radius cannot exceed half the shorter side: 30 at scale 2 on a 200 by 80 quad is 60, cut to
  // 40.
  q.corner_radius = std::clamp(image.corner_radius * scale, 0.0F, std::min(extent.x, extent.y) * 0.5F);
  list_.quads.push_back(q);
}

void UiSystem::emit_text(World& world, const Text& text, const UiScreenRect& rect, float scale) {
  if (!text.alignment_valid()) {
    warn_once(world, text, "field 'alignment': unknown alignment '" + text.alignment + "', centred");
  }
  // Checked before the font, so an invisible label neither triggers loading nor the missing-font
  // warning.
  if (text.text().empty() || text.color.a <= 0.0F || text.font_size <= 0.0F) {
    return;
  }
  if (!font_ready()) {
    report_font(world);
    return;
  }
  emit_block(text.text(), rect, text.font_size * scale, text.color, text.align());
}

void UiSystem::emit_block(std::string_view text, const UiScreenRect& rect, float size, glm::vec4 color,
                          TextAlign align) {
  // font_ is used unchecked from here on, so callers must first see font_ready() return true.
  const float advance = font_->line_advance(size);
  const float ascent = font_->ascent(size);
  const int lines = for_each_line(text, [](std::string_view, int) {});
  // descent is negative, so subtracting it adds depth. Two lines with advance 24, ascent 18 and
  // descent -5 are 47 high; centred on y 100 the top is 123.5, and the baselines 105.5 and 81.5
  // round to 106 and 82.
  const float height = static_cast<float>(lines - 1) * advance + ascent - font_->descent(size);
  const float top = rect.center().y + height * 0.5F;
  for_each_line(text, [&](std::string_view line, int index) {
    const float width = font_->line_width(line, size);
    float x = rect.min.x;
    if (align == TextAlign::Center) {
      x = rect.center().x - width * 0.5F;
    } else if (align == TextAlign::Right) {
      x = rect.max.x - width;
    }
    // Whole-pixel pens keep glyph edges crisp where the atlas is drawn at its own size.
    const glm::vec2 origin(std::round(x), std::round(top - ascent - static_cast<float>(index) * advance));
    font_->append_line(line, origin, size, color, list_.quads);
  });
}

void UiSystem::overlay_quad(const UiScreenRect& rect, glm::vec4 color) {
  Overlay o;
  o.quad.min = rect.min;
  o.quad.max = rect.max;
  o.quad.color = color;
  overlays_.push_back(std::move(o));
}

void UiSystem::overlay_text(std::string_view text, const UiScreenRect& rect, float size, glm::vec4 color,
                            TextAlign align) {
  Overlay o;
  o.is_text = true;
  o.text = std::string(text);
  o.rect = rect;
  o.size = size;
  // Text overlays borrow the quad's colour field; its corners stay unused.
  o.quad.color = color;
  o.align = align;
  overlays_.push_back(std::move(o));
}

glm::vec2 UiSystem::measure_text(std::string_view text, float size) {
  if (!font_ready() || size <= 0.0F) {
    return glm::vec2(0.0F);
  }
  float width = 0.0F;
  // The block is as wide as its widest line, and its height follows the same formula as
  // emit_block().
  const int lines =
      for_each_line(text, [&](std::string_view line, int) { width = std::max(width, font_->line_width(line, size)); });
  return {width,
          static_cast<float>(lines - 1) * font_->line_advance(size) + font_->ascent(size) - font_->descent(size)};
}

bool UiSystem::font_ready() {
  if (!font_tried_) {
    // Set before the attempt, so a failed load is remembered and not repeated every frame.
    font_tried_ = true;
    Result<std::shared_ptr<const UiFont>> font = UiFont::shared(font_path_);
    if (font.ok()) {
      font_ = font.value();
    } else {
      font_error_ = font.error().line();
    }
  }
  return font_ != nullptr;
}

void UiSystem::report_font(World& world) {
  if (!font_reported_) {
    font_reported_ = true;
    world.log().warning("UI font: " + font_error_ + "; labels are not drawn");
  }
}

void UiSystem::warn_once(World& world, const Component& c, const std::string& what) {
  // insert() tells whether the component is new to the set, so a bad field met on every layout or
  // draw is logged once.
  if (warned_.insert(&c).second) {
    world.log().warning(c.type().name + " on '" + c.game_object().name() + "': " + what);
  }
}

}  // namespace glide::platform
