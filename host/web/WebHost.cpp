#include "host/web/WebHost.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "render/GlApi.h"

extern "C" {
// host/web/library_skyfist.js
void skyfist_persist();
void skyfist_vibrate(int ms);
void skyfist_audio_init();
void skyfist_audio_clip(int key, const float* samples, int count, int channels, int rate);
int skyfist_audio_play(int key, float volume);
}

namespace host::web {

using engine::KeyCode;
using engine::Vec2;

// --- input ----------------------------------------------------------------------------------

void WebInput::setMapping(double cssWidth, double cssHeight, int screenWidth, int screenHeight) {
  cssW_ = std::max(1.0, cssWidth);
  cssH_ = std::max(1.0, cssHeight);
  screenW_ = std::max(1, screenWidth);
  screenH_ = std::max(1, screenHeight);
}

Vec2 WebInput::toScreen(double x, double y) const {
  return {static_cast<float>(x * screenW_ / cssW_), static_cast<float>((cssH_ - y) * screenH_ / cssH_)};
}

void WebInput::mouse(Kind kind, double x, double y) {
  if (finger_ >= 0) return;  // a finger is the pointer now
  if (kind == Kind::Press) {
    if (mouseDown_) return;
    mouseDown_ = true;
  } else if (kind == Kind::Release) {
    if (!mouseDown_) return;
    mouseDown_ = false;
  }
  queue_.push_back({kind, toScreen(x, y), 0});
}

void WebInput::touchStart(long id, double x, double y) {
  if (finger_ >= 0 || mouseDown_) return;  // only the first finger points
  finger_ = id;
  queue_.push_back({Kind::Press, toScreen(x, y), 0});
}

void WebInput::touchMove(long id, double x, double y) {
  if (id == finger_) queue_.push_back({Kind::Move, toScreen(x, y), 0});
}

void WebInput::touchEnd(long id, double x, double y) {
  if (id != finger_) return;
  finger_ = -1;
  queue_.push_back({Kind::Release, toScreen(x, y), 0});
}

void WebInput::key(Kind kind, int k) {
  if (k != 0) queue_.push_back({kind, {}, k});
}

void WebInput::releaseAll() {
  if (finger_ >= 0 || mouseDown_) queue_.push_back({Kind::Release, state_.pointer, 0});
  finger_ = -1;
  mouseDown_ = false;
  for (int k : state_.keysHeld) queue_.push_back({Kind::KeyUp, {}, k});
}

void WebInput::poll(std::int64_t, engine::RawInput& out) {
  bool pointerChanged = false;
  std::set<int> keysChanged;
  while (!queue_.empty()) {
    const Change& c = queue_.front();
    if (c.kind == Kind::Press || c.kind == Kind::Release) {
      if (pointerChanged) break;  // the second change shows on the next frame
      pointerChanged = true;
      state_.pointerHeld = c.kind == Kind::Press;
      state_.pointer = c.at;
    } else if (c.kind == Kind::Move) {
      state_.pointer = c.at;
    } else {
      if (!keysChanged.insert(c.key).second) break;
      if (c.kind == Kind::KeyDown) state_.keysHeld.insert(c.key);
      else state_.keysHeld.erase(c.key);
    }
    queue_.pop_front();
  }
  out = state_;
}

namespace {

// The engine key of a KeyboardEvent.key; None for keys the engine does not name.
int keyOf(const char* key) {
  const std::size_t n = std::strlen(key);
  if (n == 1) {
    char c = key[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    if (c == ' ') return static_cast<int>(KeyCode::Space);
    return 0;
  }
  struct Named {
    const char* name;
    KeyCode code;
  };
  static const Named named[] = {
      {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},           {"Enter", KeyCode::Return},
      {"Escape", KeyCode::Escape},       {"Delete", KeyCode::Delete},     {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow}, {"ArrowRight", KeyCode::RightArrow}, {"ArrowLeft", KeyCode::LeftArrow},
  };
  for (const Named& k : named)
    if (std::strcmp(key, k.name) == 0) return static_cast<int>(k.code);
  if (key[0] == 'F' && n <= 3) {
    const int f = std::atoi(key + 1);
    if (f >= 1 && f <= 12) return static_cast<int>(KeyCode::F1) + f - 1;
  }
  return 0;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebInput& in = *static_cast<WebInput*>(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) in.touchStart(t.identifier, t.targetX, t.targetY);
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) in.touchMove(t.identifier, t.targetX, t.targetY);
    else in.touchEnd(t.identifier, t.targetX, t.targetY);
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebInput& in = *static_cast<WebInput*>(user);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) in.mouse(WebInput::Kind::Move, e->targetX, e->targetY);
  else if (e->button == 0) in.mouse(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebInput::Kind::Press : WebInput::Kind::Release, e->targetX, e->targetY);
  return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  if (e->repeat) return EM_FALSE;
  static_cast<WebInput*>(user)->key(type == EMSCRIPTEN_EVENT_KEYDOWN ? WebInput::Kind::KeyDown : WebInput::Kind::KeyUp, keyOf(e->key));
  return EM_FALSE;  // the browser's own keys keep working
}

}  // namespace

// --- sound ----------------------------------------------------------------------------------

WebAudio::WebAudio() { skyfist_audio_init(); }

void WebAudio::playOneShot(const engine::AudioClip& clip, float volume, engine::Vec3) {
  auto it = keys_.find(&clip);
  if (it == keys_.end()) {
    const int key = nextKey_++;
    it = keys_.emplace(&clip, key).first;
    const std::vector<float>& s = clip.samples();
    skyfist_audio_clip(key, s.data(), static_cast<int>(s.size()), clip.channels(), clip.sampleRate());
  }
  plays_ += skyfist_audio_play(it->second, volume);
}

// --- the host -------------------------------------------------------------------------------

std::unique_ptr<WebHost> WebHost::open(const char* selector, std::string& error) {
  std::unique_ptr<WebHost> h(new WebHost());
  h->selector_ = selector;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  h->context_ = emscripten_webgl_create_context(selector, &attrs);
  if (h->context_ <= 0) {
    error = "this browser offers no WebGL 2 context";
    return nullptr;
  }
  emscripten_webgl_make_context_current(h->context_);
  std::string missing;
  if (!render::gl::load(missing)) {
    error = "the browser's WebGL 2 lacks " + missing;
    return nullptr;
  }
  const auto text = [](GLenum name) {
    const GLubyte* s = render::gl::GetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  h->description_ = text(GL_VERSION) + " / " + text(GL_RENDERER);

  h->ownedInput_ = std::make_unique<WebInput>();
  h->input_ = h->ownedInput_.get();
  void* in = h->input_;
  emscripten_set_touchstart_callback(selector, in, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(selector, in, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(selector, in, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(selector, in, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(selector, in, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(selector, in, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(selector, in, EM_TRUE, onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, in, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, in, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(h.get(), EM_TRUE, [](int, const EmscriptenVisibilityChangeEvent* e, void* user) -> EM_BOOL {
    auto* self = static_cast<WebHost*>(user);
    if (e->hidden) {
      self->hidden_ = true;
      self->input_->releaseAll();
    } else if (self->hidden_) {
      self->hidden_ = false;
      self->shown_ = true;
    }
    return EM_FALSE;
  });
  EmscriptenVisibilityChangeEvent v;
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) h->hidden_ = v.hidden;

  h->fitCanvas();
  return h;
}

WebHost::~WebHost() {
  emscripten_html5_remove_all_event_listeners();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebHost::fitCanvas() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(selector_.c_str(), &w, &h);
  const double ratio = std::min(2.0, std::max(1.0, emscripten_get_device_pixel_ratio()));
  const int dw = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int dh = std::max(1, static_cast<int>(std::lround(h * ratio)));
  cssW_ = std::max(1.0, w);
  cssH_ = std::max(1.0, h);
  if (dw == drawW_ && dh == drawH_) return false;
  emscripten_set_canvas_element_size(selector_.c_str(), dw, dh);
  drawW_ = dw;
  drawH_ = dh;
  return true;
}

bool WebHost::takeShown() {
  const bool s = shown_;
  shown_ = false;
  return s;
}

int WebHost::onAnimationFrame(double now, void* user) {
  auto* self = static_cast<WebHost*>(user);
  return self->frame_ && self->frame_(now) ? EM_TRUE : EM_FALSE;
}

void WebHost::run(std::function<bool(double)> frame) {
  frame_ = std::move(frame);
  emscripten_request_animation_frame_loop(&WebHost::onAnimationFrame, this);
}

void WebHost::persist() { skyfist_persist(); }

void WebHost::vibrate(int milliseconds) { skyfist_vibrate(milliseconds); }

}  // namespace host::web
