#include "platform/gfx/window.hpp"

#include <epoxy/gl.h>

#include <string_view>
#include <vector>

#include "platform/gfx/sdl_library.hpp"

namespace glide::platform {

namespace {

struct ContextRequest {
  bool gles = false;
  int major = 3;
  int minor = 3;
  int samples = 0;
};

// Desktop core first, then GLES 3.0 (phones, some drivers); each with the multisampling asked
// for, then without it, as some drivers refuse a sample count they do not offer.
std::vector<ContextRequest> context_requests(const WindowOptions& o) {
  std::vector<ContextRequest> out;
  for (const bool gles : {false, true}) {
    if (!gles && o.force_gles) {
      continue;
    }
    const int major = 3;
    const int minor = gles ? 0 : 3;
    if (o.msaa_samples > 0) {
      out.push_back({gles, major, minor, o.msaa_samples});
    }
    out.push_back({gles, major, minor, 0});
  }
  return out;
}

void set_attributes(const SdlLibrary& sdl, const ContextRequest& r) {
  sdl.gl_reset_attributes();
  sdl.gl_set_attribute(SDL_GL_CONTEXT_PROFILE_MASK, r.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  sdl.gl_set_attribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
  sdl.gl_set_attribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
  sdl.gl_set_attribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl.gl_set_attribute(SDL_GL_RED_SIZE, 8);
  sdl.gl_set_attribute(SDL_GL_GREEN_SIZE, 8);
  sdl.gl_set_attribute(SDL_GL_BLUE_SIZE, 8);
  sdl.gl_set_attribute(SDL_GL_DEPTH_SIZE, 24);
  sdl.gl_set_attribute(SDL_GL_MULTISAMPLEBUFFERS, r.samples > 0 ? 1 : 0);
  sdl.gl_set_attribute(SDL_GL_MULTISAMPLESAMPLES, r.samples);
}

const char* gl_string(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s != nullptr ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

struct Window::Impl {
  const SdlLibrary& sdl;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  InputPump pump;
  std::string description;
  bool gles = false;
  /// The offscreen driver draws into a pbuffer, on which a swap does nothing at all: not even
  /// the flush that ends a frame on a window. A software driver then keeps queueing every
  /// frame's commands, and the buffer storage each frame re-specifies, without bound. Finishing
  /// (not only flushing) keeps one frame in flight, as a window's present does: flushed
  /// frames queue up in the driver and hold twice the memory.
  bool finish_on_swap = false;

  Impl(const SdlLibrary& library, const WindowOptions& o) : sdl(library), pump(InputPumpOptions{o.mouse_as_touch}) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  Impl(Impl&&) = delete;
  Impl& operator=(Impl&&) = delete;
  ~Impl() {
    if (context != nullptr) {
      sdl.gl_delete_context(context);
    }
    if (window != nullptr) {
      sdl.destroy_window(window);
    }
    sdl.quit_sub_system(SDL_INIT_VIDEO);
  }

  void sizes(glm::ivec2& window_units, glm::ivec2& drawable) const {
    sdl.window_size(window, &window_units.x, &window_units.y);
    sdl.gl_drawable_size(window, &drawable.x, &drawable.y);
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

Result<std::unique_ptr<Window>> Window::create(const WindowOptions& options) {
  const Result<const SdlLibrary*>& library = SdlLibrary::get();
  if (!library.ok()) {
    return library.error();
  }
  const SdlLibrary& sdl = *library.value();
  if (sdl.init_sub_system(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("cannot start SDL video: ") + sdl.get_error());
  }
  auto impl = std::make_unique<Impl>(sdl, options);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  if (options.high_dpi) {
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  }
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  // Window and context are made together, as some platforms pick the pixel format when the
  // window is made.
  std::string reasons;
  for (const ContextRequest& request : context_requests(options)) {
    set_attributes(sdl, request);
    impl->window = sdl.create_window(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.size.x, options.size.y, flags);
    if (impl->window == nullptr) {
      reasons += std::string(reasons.empty() ? "" : "; ") + "window: " + sdl.get_error();
      continue;
    }
    impl->context = sdl.gl_create_context(impl->window);
    if (impl->context != nullptr) {
      impl->gles = request.gles;
      break;
    }
    reasons += std::string(reasons.empty() ? "" : "; ") + (request.gles ? "GLES 3.0" : "GL 3.3 core") +
               (request.samples > 0 ? " x" + std::to_string(request.samples) : std::string()) + ": " + sdl.get_error();
    sdl.destroy_window(impl->window);
    impl->window = nullptr;
  }
  if (impl->context == nullptr) {
    return fail("no GL context (video driver " +
                std::string(sdl.current_video_driver() != nullptr ? sdl.current_video_driver() : "none") +
                "): " + reasons);
  }
  sdl.gl_make_current(impl->window, impl->context);
  const char* driver = sdl.current_video_driver();
  impl->finish_on_swap = driver != nullptr && std::string_view(driver) == "offscreen";
  // Where the driver has no vsync the call fails and frames run free; nothing to do about it.
  sdl.gl_set_swap_interval(options.vsync ? 1 : 0);
  impl->description =
      std::string(impl->gles ? "GLES " : "GL ") + gl_string(GL_VERSION) + " on " + gl_string(GL_RENDERER);
  Impl* raw = impl.get();
  glm::ivec2 window_units;
  glm::ivec2 drawable;
  raw->sizes(window_units, drawable);
  raw->pump.set_sizes(window_units, drawable);
  raw->pump.set_size_query([raw](glm::ivec2& w, glm::ivec2& d) { raw->sizes(w, d); });
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::pump_events(InputState& input) {
  return impl_->pump.pump(input);
}

void Window::swap() {
  impl_->sdl.gl_swap_window(impl_->window);
  if (impl_->finish_on_swap) {
    glFinish();
  }
}

glm::ivec2 Window::drawable_size() const {
  glm::ivec2 w;
  glm::ivec2 d;
  impl_->sizes(w, d);
  return d;
}

glm::ivec2 Window::window_size() const {
  glm::ivec2 w;
  glm::ivec2 d;
  impl_->sizes(w, d);
  return w;
}

bool Window::gles() const {
  return impl_->gles;
}
const std::string& Window::gl_description() const {
  return impl_->description;
}
InputPump& Window::input_pump() {
  return impl_->pump;
}

PixelImage Window::read_pixels() const {
  PixelImage image;
  const glm::ivec2 size = drawable_size();
  image.width = size.x;
  image.height = size.y;
  std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glFinish();
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  // GL reads rows from the bottom up; images keep the top row first.
  image.rgba.resize(bottom_up.size());
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  for (int y = 0; y < size.y; ++y) {
    std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(size.y - 1 - y) * row));
  }
  return image;
}

Result<void> Window::screenshot(const std::string& path) const {
  return read_pixels().write_png(path);
}

}  // namespace glide::platform
