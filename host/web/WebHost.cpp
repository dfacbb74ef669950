/*
 * Connects a browser page to the host interface. Page callbacks do no game work: they put raw
 * events in a queue, which is drained in order by the next pump, after the canvas and the pointer
 * mapping have been brought up to date. Frames are driven by the browser's animation callback,
 * which skips them while the page is hidden. Sound runs the other way: the page calls an exported
 * C function, which finds the mixer through a global pointer. The callbacks hold the host's raw
 * address, so the host must stay alive while they can fire.
 */
#include "host/web/WebHost.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/GlApi.h"
#include "render/ScreenSpace.h"

extern "C" {
// host/web/library_skyfist.js
void skyfist_persist();
void skyfist_vibrate(int ms);
void skyfist_audio_init();
int skyfist_audio_running();
int skyfist_query(char* buffer, int size);
void skyfist_publish_summary(const char* json);
void skyfist_first_frame();
void skyfist_frame_time(double ms);
void skyfist_fatal(const char* message);
}

// Called by the page's sound processor (host/web/library_skyfist.js) for each block it plays:
// the next `frames` samples of the mix at `rate`, in the module's memory.
extern "C" EMSCRIPTEN_KEEPALIVE float* skyfist_audio_render(int frames, int rate);

namespace host {

bool displayAvailable() { return true; }

// The config is not used here: the size comes from the page's CSS, and the canvas is found by its
// selector.
std::unique_ptr<Host> open(const HostConfig&, std::string& error) { return web::WebHost::open("#canvas", error); }

void reportFatal(const std::string& message) {
  std::fprintf(stderr, "[error] %s\n", message.c_str());
  skyfist_fatal(message.c_str());
}

}  // namespace host

namespace host::web {

using engine::KeyCode;

namespace {

// The engine key of a KeyboardEvent.key; None for keys the engine does not name.
int keyOf(const char* key) {
  const std::size_t n = std::strlen(key);
  if (n == 1) {
    char c = key[0];
    // With Shift or Caps Lock the browser reports "A" for the A key; folding to lower case gives
    // press and release the same code whatever the state of Shift.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    if (c == ' ') return static_cast<int>(KeyCode::Space);
    // Zero is the value onKey takes as "nothing to queue".
    return 0;
  }
  struct Named {
    const char* name;
    KeyCode code;
  };
  static const Named named[] = {
      {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
      {"Enter", KeyCode::Return},        {"Escape", KeyCode::Escape},
      {"Delete", KeyCode::Delete},       {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow}, {"ArrowRight", KeyCode::RightArrow},
      {"ArrowLeft", KeyCode::LeftArrow},
  };
  for (const Named& k : named)
    if (std::strcmp(key, k.name) == 0) return static_cast<int>(k.code);
  // A lone "F" was handled above as a letter, so something follows the F here. "F5" gives 5 and so
  // F1 + 4; "F13" is out of range, and text without digits makes atoi return 0, which is refused
  // too.
  if (key[0] == 'F' && n <= 3) {
    const int f = std::atoi(key + 1);
    if (f >= 1 && f <= 12) return static_cast<int>(KeyCode::F1) + f - 1;
  }
  return 0;
}

using Raw = WebHost::RawEvent;

// Start and move keep their kind; whatever else is registered here, that is touchend and
// touchcancel, becomes TouchEnd, so a touch the browser takes away is lifted as well.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  auto& h = *static_cast<WebHost*>(user);
  const Raw::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Raw::TouchStart
                         : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Raw::TouchMove
                                                              : Raw::TouchEnd;
  // The event also lists fingers that are merely still down; only those marked as changed belong
  // to this event.
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged) h.queue({kind, t.identifier, static_cast<double>(t.targetX), static_cast<double>(t.targetY)});
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  auto& h = *static_cast<WebHost*>(user);
  // Moves are queued whatever the button, while presses and releases count for button 0, the main
  // one, alone.
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
    h.queue({Raw::MouseMove, 0, static_cast<double>(e->targetX), static_cast<double>(e->targetY)});
  else if (e->button == 0)
    h.queue({type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Raw::MouseDown : Raw::MouseUp, 0, static_cast<double>(e->targetX),
             static_cast<double>(e->targetY)});
  return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  if (e->repeat) return EM_FALSE;
  const int key = keyOf(e->key);
  // For key events the id field carries the key code, and the coordinates stay 0.
  if (key != 0)
    static_cast<WebHost*>(user)->queue({type == EMSCRIPTEN_EVENT_KEYDOWN ? Raw::KeyDown : Raw::KeyUp, key, 0, 0});
  return EM_FALSE;  // the browser's own keys keep working
}

}  // namespace

// --- sound ----------------------------------------------------------------------------------

namespace {
WebAudio* activeAudio = nullptr;  // the one the page's sound processor pulls from
}  // namespace

// The pointer is set before the page's audio is initialised, so a request for a block finds this
// mixer. 44100 is only the starting rate; renderBlock switches to the one the page asks for.
WebAudio::WebAudio() : engine::MixerOutput(44100) {
  activeAudio = this;
  skyfist_audio_init();
}

WebAudio::~WebAudio() {
  // A later WebAudio may have taken the pointer over; only the current owner clears it.
  if (activeAudio == this) activeAudio = nullptr;
}

void WebAudio::play(const std::shared_ptr<const engine::AudioClip>& clip, const engine::SoundPlay& how) {
  // Until the page is touched nothing pulls the mix: effects asked for then would pile up and
  // all sound at the first touch, so they are dropped. The music waits and starts then.
  if (!skyfist_audio_running()) return;
  engine::MixerOutput::play(clip, how);
}

// The count is held to 0..kMaxBlock, so a request for 5000 frames renders 4096. The buffer has a
// fixed size, so it is allocated on the first call and reused: each call overwrites the block
// returned before.
float* WebAudio::renderBlock(int frames, int rate) {
  frames = std::clamp(frames, 0, kMaxBlock);
  // A page running at 48000 moves the mixer off its initial 44100 before anything is rendered; a
  // rate of 0 or less leaves it as it is.
  if (rate > 0 && rate != sampleRate()) mixer().setSampleRate(rate);
  block_.resize(kMaxBlock);
  render(block_.data(), frames);
  return block_.data();
}

}  // namespace host::web

extern "C" EMSCRIPTEN_KEEPALIVE float* skyfist_audio_render(int frames, int rate) {
  // Null tells the caller that no mixer exists, either before startAudio or after the sound is
  // gone.
  return host::web::activeAudio ? host::web::activeAudio->renderBlock(frames, rate) : nullptr;
}

namespace host::web {

// --- the host -------------------------------------------------------------------------------

std::unique_ptr<WebHost> WebHost::open(const char* selector, std::string& error) {
  std::unique_ptr<WebHost> h(new WebHost());
  h->selector_ = selector;
  // web/main.js makes the context with these attributes early, while the page downloads: keep
  // the two the same.
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  // WebGL 2 is the browser's counterpart of OpenGL ES 3.0, which the desktop window asks for.
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  // Without an alpha channel the canvas is opaque, so alpha values left by drawing cannot let the
  // page show through.
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // The renderer draws with WebGL 2's core alone; turning on every extension the browser offers
  // is the longest part of making the context.
  attrs.enableExtensionsByDefault = EM_FALSE;
  h->context_ = emscripten_webgl_create_context(selector, &attrs);
  // Failure comes back as zero or a negative code. The destructor makes the same test, so an early
  // return here destroys no context.
  if (h->context_ <= 0) {
    error = "this browser offers no WebGL 2 context";
    return nullptr;
  }
  // Needed before the loading and the GetString calls below, since GL calls act on the current
  // context.
  emscripten_webgl_make_context_current(h->context_);
  std::string missing;
  if (!render::gl::load([](const char* name) { return emscripten_webgl_get_proc_address(name); }, missing)) {
    error = "the browser's WebGL 2 lacks " + missing;
    return nullptr;
  }
  const auto text = [](GLenum name) {
    const GLubyte* s = render::gl::GetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  h->description_ = text(GL_VERSION) + " / " + text(GL_RENDERER);

  // The address stays good after the unique_ptr is returned, as moving it does not move the
  // object. Listeners are added only once the context and its functions are there, so a failed
  // open registers none.
  void* self = h.get();
  emscripten_set_touchstart_callback(selector, self, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(selector, self, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(selector, self, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(selector, self, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(selector, self, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(selector, self, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(selector, self, EM_TRUE, onMouse);
  // Keys are listened for on the window because a canvas receives key events only while it has the
  // focus.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(self, EM_TRUE,
                                           [](int, const EmscriptenVisibilityChangeEvent* e, void* user) -> EM_BOOL {
                                             static_cast<WebHost*>(user)->visibility(e->hidden);
                                             return EM_FALSE;
                                           });
  // The page may already be in the background, and no change event would report that; reading the
  // state now also makes its first showing count as a resume.
  EmscriptenVisibilityChangeEvent v;
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) h->hidden_ = v.hidden;

  // Replaces the 1 x 1 starting sizes, so callers can ask for the real ones before the first pump.
  h->fitCanvas();
  return h;
}

WebHost::~WebHost() {
  // This takes away all listeners set through emscripten's HTML5 API, not just this host's.
  emscripten_html5_remove_all_event_listeners();
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebHost::drawableSize(int& width, int& height) const {
  width = drawW_;
  height = drawH_;
}

void WebHost::windowSize(int& width, int& height) const {
  // Rounded for callers that want whole numbers (360.5 gives 361); the pointer mapping uses the
  // unrounded CSS size.
  width = static_cast<int>(std::lround(cssW_));
  height = static_cast<int>(std::lround(cssH_));
}

bool WebHost::fitCanvas() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(selector_.c_str(), &w, &h);
  // The ratio is held to 1..2. A 360 x 640 canvas on a screen of ratio 3 gets 720 x 1280 pixels,
  // and a ratio of 0.8 counts as 1.
  const double ratio = std::min(2.0, std::max(1.0, emscripten_get_device_pixel_ratio()));
  const int dw = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int dh = std::max(1, static_cast<int>(std::lround(h * ratio)));
  // Stored before the early return, since the CSS size can change while the drawable does not: 360
  // x 640 at ratio 2 and 720 x 1280 at ratio 1 both give 720 x 1280. The minimum of 1 keeps a
  // collapsed canvas from passing a zero size to the mapping.
  cssW_ = std::max(1.0, w);
  cssH_ = std::max(1.0, h);
  if (dw == drawW_ && dh == drawH_) return false;
  // Setting a canvas's size remakes its drawing buffer even when the size is the same; the page
  // (web/main.js) sizes the canvas so while the game downloads.
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(selector_.c_str(), &cw, &ch);
  if (cw != dw || ch != dh) emscripten_set_canvas_element_size(selector_.c_str(), dw, dh);
  drawW_ = dw;
  drawH_ = dh;
  return true;
}

void WebHost::visibility(bool hidden) {
  // The flag stops frames at once, while the release of held input goes through the queue to keep
  // its place after earlier events. It takes effect at the next pump, normally the first after the
  // page shows again.
  if (hidden) {
    hidden_ = true;
    queue({RawEvent::Hidden});
  } else if (hidden_) {
    // Only a real return from hidden sets the resume mark; a repeated "visible" report does
    // nothing.
    hidden_ = false;
    resumed_ = true;
  }
}

Events WebHost::pumpEvents(PointerInput* input) {
  Events events;
  // Comes first because the mapping below is built from the sizes it updates.
  events.resized = fitCanvas();
  events.resumed = resumed_;
  // The mark is handed out once, so a single pump reports each resume.
  resumed_ = false;
  if (input) {
    const render::ScreenArea a = render::screenAreaFor(drawW_, drawH_);
    input->setMapping(static_cast<float>(cssW_), static_cast<float>(cssH_), a.width, a.height, a.left, a.bottom);
  }
  for (const RawEvent& e : events_) {
    // The filter can swallow an event for both the key list and the input. Hidden bypasses it, so
    // a filter cannot leave a finger or key held down.
    if (filter_ && e.kind != RawEvent::Hidden && filter_(&e)) continue;
    // Recorded before the null test, so pressed keys are reported even when no input is given.
    if (e.kind == RawEvent::KeyDown) events.keysPressed.push_back(static_cast<KeyCode>(e.id));
    if (!input) continue;
    const float x = static_cast<float>(e.x), y = static_cast<float>(e.y);
    switch (e.kind) {
      case RawEvent::MouseDown: input->mouseDown(x, y); break;
      case RawEvent::MouseMove: input->mouseMove(x, y); break;
      case RawEvent::MouseUp: input->mouseUp(x, y); break;
      case RawEvent::TouchStart: input->fingerDown(e.id, x, y); break;
      case RawEvent::TouchMove: input->fingerMove(e.id, x, y); break;
      case RawEvent::TouchEnd: input->fingerUp(e.id, x, y); break;
      case RawEvent::KeyDown: input->keyDown(static_cast<KeyCode>(e.id)); break;
      case RawEvent::KeyUp: input->keyUp(static_cast<KeyCode>(e.id)); break;
      case RawEvent::Hidden: input->releaseAll(); break;
    }
  }
  // Cleared with or without an input: events pumped without one are dropped, not kept for later.
  events_.clear();
  return events;
}

engine::AudioOutput* WebHost::startAudio(std::string&) {
  // Made on the first call; later calls return the same output.
  if (!audio_) audio_ = std::make_unique<WebAudio>();
  return audio_.get();
}

int WebHost::onAnimationFrame(double now, void* user) {
  auto* self = static_cast<WebHost*>(user);
  // Returning EM_FALSE ends the animation loop, EM_TRUE asks for another frame. That is why a
  // hidden page still answers EM_TRUE: otherwise nothing would restart the loop on return.
  if (!self->frame_) return EM_FALSE;
  if (self->hidden_) return EM_TRUE;  // paused; the browser sends few or no frames meanwhile
  // Set before the call, so frameTime() read inside the frame gives this frame's timestamp, in
  // milliseconds.
  self->frameTime_ = now;
  return self->frame_() ? EM_TRUE : EM_FALSE;
}

void WebHost::run(std::function<bool()> frame) {
  // Stored in the host because this method returns while the loop goes on; the caller must keep
  // the host alive after it.
  frame_ = std::move(frame);
  emscripten_request_animation_frame_loop(&WebHost::onAnimationFrame, this);
}

void WebHost::persist() { skyfist_persist(); }

void WebHost::vibrate(int milliseconds) { skyfist_vibrate(milliseconds); }

std::string WebHost::launchQuery() const {
  // The buffer starts zero-filled, so it reads as an empty string if nothing is written. The
  // result ends at the first zero byte.
  std::vector<char> query(4096);
  skyfist_query(query.data(), static_cast<int>(query.size()));
  return query.data();
}

void WebHost::publishSummary(const std::string& json) { skyfist_publish_summary(json.c_str()); }

void WebHost::frameDone(double workMs) {
  skyfist_frame_time(workMs);
  // The page is told of the first frame once, after that frame's work is done; the work time is
  // reported every time.
  if (firstFrame_) {
    firstFrame_ = false;
    skyfist_first_frame();
  }
}

}  // namespace host::web
