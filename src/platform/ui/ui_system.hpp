#pragma once
// The UI subsystem: lays out every canvas, turns pointer presses into button clicks and builds
// the list of quads that the renderer draws over the scene.

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/handle.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input_state.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_draw_list.hpp"
#include "platform/ui/ui_font.hpp"
#include "platform/ui/ui_rect.hpp"

namespace glide::platform {

class Canvas;
class Image;

/// The UI of one world. Every active object with an enabled Canvas and no Canvas above it roots
/// a UI tree; its rectangle is the window. Below it each object takes the rectangle of its UiRect
/// (anchored in its parent's rectangle) or, without one, its parent's rectangle; transforms play
/// no part. Images and labels draw in hierarchy order (parent before children, children in
/// order, components in order), canvases in scene order, so later means on top.
///
/// The tree (which objects, rectangles, images, labels and buttons take part) is walked again only
/// when the world's hierarchy changed; each layout then places the rectangles of that tree alone,
/// so a frame costs what the UI holds, not what the world holds.
///
/// Each frame the loop calls, in this order:
/// 1. `layout(world, screen)` right after input is polled (it also drops last frame's overlays);
/// 2. `dispatch_input(world, input)` before the frame's other phases, so a click's operations
///    run ahead of start-up, physics and the per-frame handlers of that frame;
/// 3. `build_draw_list(world)` when the frame is drawn (after late update). It lays out again,
///    so what the frame's handlers changed shows in the same frame.
class UiSystem final : public System {
 public:
  /// The font the UI draws with unless told otherwise.
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  /// A UI whose labels use the TrueType font at `font_path` (read when text is first needed).
  explicit UiSystem(std::string font_path = kDefaultFontPath);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;
  UiSystem(UiSystem&&) = delete;
  UiSystem& operator=(UiSystem&&) = delete;

  /// The UI system of a world, null when it has none.
  static UiSystem* of(World& world) { return world.system<UiSystem>(); }

  /// Lays every canvas out for a window of `screen` pixels and starts a new frame of overlays.
  void layout(World& world, glm::ivec2 screen);
  /// Turns this frame's pointer press and release into clicks. A click fires the button's
  /// `on_click` when the press and the release both hit that button and it is still clickable.
  /// A hit goes to the topmost (last drawn) raycast target under the pointer — an enabled
  /// Button's own rectangle, an enabled Image or a Text with `raycast_target` — and from there
  /// to the nearest Button on its object or an ancestor; a target with no Button above it takes
  /// the press and clicks nothing.
  void dispatch_input(World& world, const InputState& input);
  /// Lays out again and builds this frame's quads: the canvases, then the overlays.
  const UiDrawList& build_draw_list(World& world);
  /// The list the last build_draw_list made.
  [[nodiscard]] const UiDrawList& draw_list() const { return list_; }

  /// The window size the last layout used.
  [[nodiscard]] glm::ivec2 screen_size() const { return screen_; }
  /// Where the last layout put an object (screen pixels); empty when it is not under an active,
  /// enabled canvas or is itself inactive.
  [[nodiscard]] std::optional<UiScreenRect> rect_of(const GameObject& object) const;
  /// The button that the pointer went down on and that has not been released yet, if any.
  [[nodiscard]] Button* pressed_button() const { return pressed_.get(); }

  /// Stops (false) or resumes clicks, e.g. while a full-screen overlay owns the pointer.
  void set_input_enabled(bool on);
  [[nodiscard]] bool input_enabled() const { return input_enabled_; }

  // Overlays: quads and labels in screen pixels, drawn after every canvas until the next
  // layout(), for the service stand-ins (ads, banner, review) that have no scene objects.
  /// A flat quad over the whole UI.
  void overlay_quad(const UiScreenRect& rect, glm::vec4 color);
  /// A label over the whole UI: `size` is its pixel height, centred vertically in `rect`.
  void overlay_text(std::string_view text, const UiScreenRect& rect, float size, glm::vec4 color,
                    TextAlign align = TextAlign::Center);
  /// Width and height of a text block (lines split at '\n') at pixel height `size`; zero when
  /// the font is missing.
  [[nodiscard]] glm::vec2 measure_text(std::string_view text, float size);
  /// Pixels per reference pixel of the first canvas in the last layout (1 when there is none),
  /// so overlays can match the scene UI's scale.
  [[nodiscard]] float reference_scale() const { return reference_scale_; }
  /// Whether the font loaded (reading it now if it has not been tried yet).
  [[nodiscard]] bool font_ready();

 private:
  enum class ElementKind { Image, Text, Button };
  /// One object of a UI tree, parents before their children.
  struct Node {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;  ///< set on a tree's root alone
    const UiRect* rect = nullptr;    ///< the first UiRect below a root; null: the parent's rectangle
    int parent = -1;                 ///< index of the parent node, -1 on a root
    bool has_rects = false;          ///< carries UiRect components, which learn where they went
    UiScreenRect placed{};
    float scale = 1.0F;
  };
  struct Element {
    ElementKind kind = ElementKind::Image;
    Component* component = nullptr;
    int node = 0;
    UiScreenRect rect{};
    float scale = 1.0F;
  };
  struct Overlay {
    bool is_text = false;
    UiQuad quad{};
    std::string text;
    UiScreenRect rect{};
    float size = 0.0F;
    TextAlign align = TextAlign::Center;
  };

  void lay_out_elements(World& world);
  /// Walks the canvases' trees again when the world's hierarchy changed since the last walk.
  void collect_tree(World& world);
  void visit(GameObject& object, int parent);
  [[nodiscard]] Button* hit(glm::vec2 point) const;
  void emit_image(World& world, const Image& image, const UiScreenRect& rect, float scale);
  void emit_text(World& world, const Text& text, const UiScreenRect& rect, float scale);
  void emit_block(std::string_view text, const UiScreenRect& rect, float size, glm::vec4 color, TextAlign align);
  void warn_once(World& world, const Component& c, const std::string& what);
  void report_font(World& world);

  std::string font_path_;
  std::shared_ptr<const UiFont> font_;  ///< null until loaded, and when the file is unusable
  bool font_tried_ = false;
  bool font_reported_ = false;
  std::string font_error_;
  glm::ivec2 screen_{0};
  float reference_scale_ = 1.0F;
  std::vector<Node> nodes_;
  std::vector<Element> elements_;
  std::uint64_t collected_version_ = 0;
  bool collected_ = false;
  UiDrawList list_;
  std::vector<Overlay> overlays_;  ///< in call order, so a label can sit on its own quad
  Handle<Button> pressed_;
  bool pressed_hover_ = false;
  bool input_enabled_ = true;
  std::unordered_set<const Component*> warned_;
};

}  // namespace glide::platform
