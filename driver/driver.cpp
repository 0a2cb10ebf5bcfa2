#include "driver/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <variant>

#include "driver/field_json.h"
#include "driver/object_paths.h"
#include "driver/request_line.h"
#include "platform/ads/simulated_ads.h"
#include "platform/app/app_pause.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/widget_api.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace driver {

namespace {

// A request that cannot be carried out; its message is the reply's "error".
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Puts a comma before each name once the output holds something: "a" and "b" give "a, b". An empty
// list gives "none", so that an error message still reads as a sentence.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

// The kinds that the events request reads when it gets no list, and the ones it accepts in a list.
const std::vector<std::string> kEventKinds = {"sound", "haptic", "log", "ads", "scene", "link"};

// Typed access to a request's arguments; every miss is a Refusal that names the argument.
class Args {
 public:
  // Keeps a reference to the request and a view of the command's name, so both must outlive this
  // object. In answer they last for the whole handler call.
  Args(const Json& request, std::string_view cmd) : r_(request), cmd_(cmd) {}

  // Refuses keys that the command does not take, so that a misspelt argument is not ignored.
  void only(std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, value] : r_.items()) {
      // These two keys can come with each command, so no handler has to list them.
      if (key == "cmd" || key == "id") continue;
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        std::vector<std::string> names(keys.begin(), keys.end());
        throw Refusal(in_quotes(cmd_) + " takes no argument " + in_quotes(key) + " (it takes: " + joined(names) + ")");
      }
      (void)value;
    }
  }
  bool has(std::string_view key) const { return r_.contains(key); }
  // Returns a reference into the request, not a copy. A key that is present with the value null
  // passes here and is left to the type test of the caller.
  const Json& raw(std::string_view key) const {
    if (!has(key)) throw Refusal(in_quotes(cmd_) + " needs " + in_quotes(key));
    return r_.at(std::string(key));
  }
  std::string text(std::string_view key) const {
    const Json& j = raw(key);
    if (!j.is_string()) throw Refusal(in_quotes(std::string(key)) + " must be a string");
    return j.get<std::string>();
  }
  double number(std::string_view key) const {
    const Json& j = raw(key);
    if (!j.is_number()) throw Refusal(in_quotes(key) + " must be a number");
    return j.get<double>();
  }
  // Both bounds are allowed. With 0 to 9, 9 passes, while 10 is refused, and so is 9.0, which the
  // parser stores as a floating-point number.
  long long whole(std::string_view key, long long lo, long long hi) const {
    const Json& j = raw(key);
    const std::string range = " from " + std::to_string(lo) + " to " + std::to_string(hi);
    if (!j.is_number_integer()) throw Refusal(in_quotes(key) + " must be a whole number" + range);
    // A number such as 9223372036854775808 would come out negative from the conversion below and
    // could slip in above a negative `lo`, so it is compared as unsigned first. The cast relies on
    // `hi` not being negative.
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
      throw Refusal(in_quotes(key) + " must be a whole number" + range);
    const long long v = j.get<long long>();
    if (v < lo || v > hi) throw Refusal(in_quotes(key) + " must be a whole number" + range);
    return v;
  }
  bool boolean(std::string_view key) const {
    const Json& j = raw(key);
    if (!j.is_boolean()) throw Refusal(in_quotes(key) + " must be true or false");
    return j.get<bool>();
  }

 private:
  const Json& r_;
  std::string_view cmd_;
};

}  // namespace

struct Driver::Impl {
  platform::AppOptions options;
  WorldFactory make_world;
  DriverHooks hooks;
  std::unique_ptr<platform::World> world;
  // A world the driver answers for but does not own (the game running in a browser's page).
  platform::World* borrowed = nullptr;
  // The app has started (a scene was loaded or a frame stepped): configure is over.
  bool started = false;
  int log_listener = 0;
  bool building = false;  // a world is being built: its log lines belong to it, not the old one
  // Log lines heard while no world exists yet (for instance while one is being built).
  std::vector<std::pair<std::string, std::string>> early_logs;

  Impl(platform::AppOptions o, WorldFactory f, DriverHooks h)
      : options(std::move(o)), make_world(std::move(f)), hooks(std::move(h)) {
    log_listener = platform::add_log_listener([this](platform::LogLevel level, std::string_view text) {
      const char* name = level == platform::LogLevel::Error ? "error" : level == platform::LogLevel::Warning ? "warning" : "info";
      if (platform::World* w = borrowed ? borrowed : world.get(); w && !building) {
        w->events().record("log", name, std::string(text), w->time().frame());
      } else if (early_logs.size() < 1000) {
        early_logs.emplace_back(name, std::string(text));
      }
    });
  }
  ~Impl() {
    platform::remove_log_listener(log_listener);
    world.reset();
  }

  // Builds a world for `with`; a failed build leaves the current world as it was.
  std::unique_ptr<platform::World> build(const platform::AppOptions& with) {
    if (!make_world) throw Refusal("the driver has no way to build the game");
    std::unique_ptr<platform::World> w;
    building = true;
    try {
      w = make_world(with);
    } catch (const std::exception& e) {
      building = false;
      // Lines from a failed build are thrown away; kept, they would be recorded as if they
      // belonged to the next world.
      early_logs.clear();
      throw Refusal(std::string("the game could not start: ") + e.what());
    }
    building = false;
    if (!w) {
      early_logs.clear();
      throw Refusal("the game could not start");
    }
    // The buffer may also hold lines heard before the build began. They all go into the new
    // world's record in the order they were heard, under frame 0.
    for (auto& [level, text] : early_logs) w->events().record("log", level, text, 0);
    early_logs.clear();
    return w;
  }

  platform::World& the_world() {
    if (borrowed) return *borrowed;
    if (!world) world = build(options);
    return *world;
  }

  platform::GameObject& object_at(const Args& a) {
    const std::string path = a.text("path");
    platform::GameObject* o = the_world().find_path(path);
    if (!o) throw Refusal("there is no object at path " + in_quotes(path));
    return *o;
  }

  // On a miss the refusal lists the types that the object does have, so that the sender can
  // correct the request without asking again.
  platform::Component& component_of(const Args& a, platform::GameObject& o) {
    const std::string type = a.text("component");
    if (platform::Component* c = o.get_by_type_name(type)) return *c;
    std::vector<std::string> types;
    for (const auto& c : o.components()) types.emplace_back(c->type_name());
    throw Refusal(in_quotes(object_path(o)) + " has no component " + in_quotes(type) + " (it has: " + joined(types) + ")");
  }

  // --- the requests ----------------------------------------------------------------------------

  Json configure(const Args& a) {
    a.only({"seed", "language", "settings_dir", "ads"});
    if (borrowed) throw Refusal("configure cannot rebuild a game that is already running (the page's game)");
    if (started) throw Refusal("configure must come before the first load or step");
    platform::AppOptions next = options;
    if (a.has("seed")) next.seed = static_cast<std::uint64_t>(a.whole("seed", 0, std::numeric_limits<long long>::max()));
    if (a.has("language")) {
      next.language = a.text("language");
      if (next.language->empty()) throw Refusal("\"language\" must not be empty");
    }
    if (a.has("ads")) {
      next.ads = a.text("ads");
      if (!platform::ads::parse_ads_mode(*next.ads)) throw Refusal("\"ads\" must be \"off\", \"ok\", \"fail\" or \"slow\"");
    }
    if (a.has("settings_dir")) {
      next.settings_dir = a.text("settings_dir");
      if (next.settings_dir->empty() || next.settings_dir->find('\0') != std::string::npos)
        throw Refusal("\"settings_dir\" must be a folder path");
    }
    auto rebuilt = build(next);
    // The store falls back to memory when its folder cannot be made; asked for a folder, say so.
    if (a.has("settings_dir") && rebuilt->settings().file().empty())
      throw Refusal("settings cannot be kept in " + in_quotes(*next.settings_dir) + ": the folder cannot be created");
    world = std::move(rebuilt);
    options = std::move(next);
    Json value = Json::object();
    if (options.seed) value["seed"] = *options.seed;
    value["language"] = world->language();
    const auto& file = world->settings().file();
    value["settings_file"] = file.empty() ? Json(nullptr) : Json(file.string());
    value["ads"] = options.ads.value_or("ok");
    return value;
  }

  Json load(const Args& a) {
    a.only({"scene"});
    const std::string scene = a.text("scene");
    platform::World& w = the_world();
    if (!w.has_scene(scene)) throw Refusal("there is no scene " + in_quotes(scene));
    // Set after the checks, so that an unknown scene does not end the time for configure, but
    // before the load, so that a load that throws midway does.
    started = true;
    w.load_scene(scene);
    return Json{{"scene", w.scene_name()}, {"frame", w.time().frame()}};
  }

  Json step(const Args& a) {
    a.only({"frames", "dt"});
    // Zero frames are allowed: the request then steps nothing, yet still counts as a start and
    // rules out a later configure.
    const long long frames = a.has("frames") ? a.whole("frames", 0, kMaxStepFrames) : 1;
    double dt = options.frame_time;
    if (a.has("dt")) {
      dt = a.number("dt");
      // A longer frame would be cut short by the game, and the reply would not match the request.
      if (!(dt >= 0) || dt > platform::Time::kMaxFrame)
        throw Refusal("\"dt\" must be from 0 to " + std::to_string(platform::Time::kMaxFrame) + " seconds");
    }
    platform::World& w = the_world();
    started = true;
    // Each frame is handed the same dt, whatever real time goes by, and the reply waits until the
    // last one has run.
    for (long long i = 0; i < frames; ++i) w.frame(static_cast<float>(dt));
    return Json{{"frame", w.time().frame()}, {"time", w.time().now()}};
  }

  Json pointer(const Args& a) {
    a.only({"action", "x", "y", "pointer"});
    const std::string action = a.text("action");
    platform::PointerEvent e;
    if (action == "down") e.kind = platform::PointerEvent::Kind::Down;
    else if (action == "drag") e.kind = platform::PointerEvent::Kind::Drag;
    else if (action == "up") e.kind = platform::PointerEvent::Kind::Up;
    else throw Refusal("\"action\" must be \"down\", \"drag\" or \"up\"");
    const double x = a.number("x"), y = a.number("y");
    if (!(x >= 0 && x <= kReferenceWidth) || !(y >= 0 && y <= kReferenceHeight))
      throw Refusal("the point must lie on the screen: x from 0 to 1080 and y from 0 to 1920");
    e.pointer = a.has("pointer") ? static_cast<int>(a.whole("pointer", 0, 9)) : 0;
    platform::World& w = the_world();
    // Reference pixels map onto the whole screen; headless the two are the same.
    const platform::Vec2 screen = w.input().screen_size();
    // On a screen of 540 by 960, the requested point (1080, 480) becomes (540, 240).
    e.position = {static_cast<float>(x * screen.x / kReferenceWidth), static_cast<float>(y * screen.y / kReferenceHeight)};
    w.input().queue(e);
    // The event waits in the queue for the next frame, so a step has to follow. Queued at frame
    // 12, it is reported for frame 13.
    return Json{{"queued", action}, {"frame", w.time().frame() + 1}};
  }

  Json steer(const Args& a) {
    a.only({"x", "y"});
    const double x = a.number("x"), y = a.number("y");
    // Each axis is tested on its own, so a corner such as (1, 1) passes although its length is
    // more than 1.
    if (!(x >= -1 && x <= 1) || !(y >= -1 && y <= 1)) throw Refusal("\"x\" and \"y\" must each be from -1 to 1");
    platform::Input& input = the_world().input();
    // Steering is set at once and not queued like pointer and key events. The reply reads it back,
    // so it shows what the input holds.
    input.set_steering({static_cast<float>(x), static_cast<float>(y)});
    return Json{{"x", input.steering().x}, {"y", input.steering().y}};
  }

  Json key(const Args& a) {
    a.only({"key", "action"});
    const std::string name = a.text("key");
    if (name.empty()) throw Refusal("\"key\" must name a key, such as \"Escape\"");
    const std::string action = a.has("action") ? a.text("action") : "press";
    if (action != "press" && action != "down" && action != "up")
      throw Refusal("\"action\" must be \"press\", \"down\" or \"up\"");
    platform::Input& input = the_world().input();
    // A press is the key going down and coming up in the same frame, as a quick tap on it.
    if (action != "up") input.queue(platform::KeyEvent{name, true});
    // A lone "down" queues no release; that is left to a later request with "up".
    if (action != "down") input.queue(platform::KeyEvent{name, false});
    return Json{{"queued", action}, {"frame", the_world().time().frame() + 1}};
  }

  Json app(const Args& a) {
    a.only({"event"});
    platform::World& w = the_world();
    auto* pause = w.system<platform::AppPause>();
    if (a.has("event")) {
      const std::string event = a.text("event");
      if (event != "background" && event != "foreground" && event != "low_memory" && event != "focus_lost")
        throw Refusal("\"event\" must be \"background\", \"foreground\", \"focus_lost\" or \"low_memory\"");
      if (event == "low_memory") {
        w.low_memory();
      } else {
        if (!pause) throw Refusal("this game has no pause to send to the background");
        if (event == "background") pause->pause();
        else if (event == "focus_lost") pause->pause_until_tap();
        else pause->resume();
      }
    }
    return Json{{"background", pause && pause->in_background()},
                {"paused_by_player", pause && pause->paused_by_player()},
                {"waiting_for_tap", pause && pause->waiting_for_tap()},
                {"time_scale", w.time().time_scale()},
                {"quit_requested", w.quit_requested()}};
  }

  Json click(const Args& a) {
    a.only({"path", "ad"});
    if (a.has("path") == a.has("ad")) throw Refusal("\"click\" needs exactly one of \"path\" and \"ad\"");
    if (a.has("ad")) return click_ad(a.text("ad"));
    platform::GameObject& o = object_at(a);
    platform::Component* owner = nullptr;
    platform::Pressable* button = nullptr;
    for (const auto& c : o.components())
      if ((button = dynamic_cast<platform::Pressable*>(c.get()))) {
        owner = c.get();
        break;
      }
    if (!button) throw Refusal(in_quotes(object_path(o)) + " has no button");
    const std::string path = object_path(o);
    const std::string hidden = "the button at " + in_quotes(path) + " is hidden or disabled";
    auto* widget = dynamic_cast<platform::ui::Button*>(owner);
    if (!owner->active() || (widget && !widget->interactable)) throw Refusal(hidden);
    platform::World& w = the_world();
    auto* ui = w.system<platform::ui::UiSystem>();
    if (!ui) {
      // A world without an interface has no screen to tap: the button is pressed as it stands.
      bool pressed = false;
      w.run_between_frames([&] { pressed = button->press(); });
      if (!pressed) throw Refusal(hidden);
      return true;
    }
    const auto placed = ui->placement(o);
    if (!placed) throw Refusal("the button at " + in_quotes(path) + " is not on the screen, where a tap could reach it");
    // A player's tap on the middle of the button, through whatever lies over it.
    const platform::Vec2 at = placed->screen.center();
    std::string taken;
    w.run_between_frames([&] {
      const platform::ui::TapOutcome r = ui->tap(at);
      // Decided here: a press that loads a scene frees the button once this returns.
      if (!r.overlay.empty()) taken = "was taken by " + r.overlay;
      else if (r.held)
        taken = "came while buttons take no tap (for " + seconds_text(ui->buttons_held_for()) +
                " s more, after the screen appeared or a full-screen ad closed)";
      else if (r.target.get() == owner) taken.clear();
      else if (const platform::Component* hit = r.hit.get()) taken = "was taken by " + in_quotes(object_path(hit->object())) + ", which lies over it";
      else taken = "met nothing that takes a tap";
    });
    if (!taken.empty())
      throw Refusal("the tap on " + in_quotes(path) + " at " + reference_point(at) + " " + taken + "; the button was not pressed");
    return true;
  }

  // The close button of the full-screen ad on screen, tapped where it is drawn.
  Json click_ad(const std::string& what) {
    if (what != "close") throw Refusal("\"ad\" must be \"close\", the close button of the full-screen ad");
    platform::World& w = the_world();
    auto* service = w.system<platform::ads::SimulatedAds>();
    if (!service) throw Refusal("this game has no simulated ad services");
    const auto mark = service->close_mark();
    if (!mark) throw Refusal("no full-screen ad is on screen");
    const platform::Vec2 at = mark->center();
    w.run_between_frames([&] {
      if (auto* ui = w.system<platform::ui::UiSystem>()) {
        ui->tap(at);
        return;
      }
      // Without an interface the ad hears the pointer itself.
      service->take_pointer(platform::PointerEvent{platform::PointerEvent::Kind::Down, at, kClickPointer});
      service->take_pointer(platform::PointerEvent{platform::PointerEvent::Kind::Up, at, kClickPointer});
    });
    if (service->full_screen()) throw Refusal("the tap on the ad's close button at " + reference_point(at) + " did not close it");
    return true;
  }

  // A screen point in the reference pixels that "pointer" takes.
  std::string reference_point(platform::Vec2 at) {
    const platform::Vec2 screen = the_world().input().screen_size();
    const double kx = screen.x > 0 ? kReferenceWidth / screen.x : 1, ky = screen.y > 0 ? kReferenceHeight / screen.y : 1;
    return "(" + std::to_string(static_cast<long>(std::lround(at.x * kx))) + ", " +
           std::to_string(static_cast<long>(std::lround(at.y * ky))) + ")";
  }

  static std::string seconds_text(float seconds) {
    // Rounded up, so that waiting that long is always enough.
    const long tenths = std::lround(std::ceil(seconds * 10.0f - 1e-3f));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  }

  Json type(const Args& a) {
    a.only({"path", "text"});
    platform::GameObject& o = object_at(a);
    const std::string text = a.text("text");
    // `owner` and `entry` are the same component seen as two types: the first answers active(),
    // the second takes the text.
    platform::Component* owner = nullptr;
    platform::TextEntry* entry = nullptr;
    for (const auto& c : o.components())
      if ((entry = dynamic_cast<platform::TextEntry*>(c.get()))) {
        owner = c.get();
        break;
      }
    if (!entry) throw Refusal(in_quotes(object_path(o)) + " has no input field");
    // type_text is not asked whether it took the text, as press is in click, so a hidden or
    // disabled field has to be ruled out beforehand.
    if (!owner->active()) throw Refusal("the input field at " + in_quotes(object_path(o)) + " is hidden or disabled");
    the_world().run_between_frames([&] { entry->type_text(text); });
    return true;
  }

  Json find(const Args& a) {
    a.only({"name", "path", "tag", "component"});
    // The keys are counted so that two given together are refused, instead of one being quietly
    // ignored.
    int given = 0;
    for (const char* k : {"name", "path", "tag", "component"}) given += a.has(k) ? 1 : 0;
    if (given != 1) throw Refusal("\"find\" needs exactly one of \"name\", \"path\", \"tag\" or \"component\"");
    platform::World& w = the_world();
    std::vector<platform::GameObject*> found;
    if (a.has("path")) {
      // A path that leads nowhere gives an empty list here, not a refusal as in get or click, so
      // find can be used to check that an object is absent.
      if (auto* o = w.find_path(a.text("path"))) found.push_back(o);
    } else if (a.has("name")) {
      found = find_objects(w, FindBy::Name, a.text("name"));
    } else if (a.has("tag")) {
      found = find_objects(w, FindBy::Tag, a.text("tag"));
    } else {
      found = find_objects(w, FindBy::Component, a.text("component"));
    }
    Json out = Json::array();
    for (auto* o : found) out.push_back(describe_object(w, *o));
    return out;
  }

  Json get(const Args& a) {
    a.only({"path", "component", "field"});
    platform::GameObject& o = object_at(a);
    platform::Component& c = component_of(a, o);
    if (!a.has("field")) return read_fields(c);
    const std::string field = a.text("field");
    if (auto v = read_field(c, field)) return *v;
    throw Refusal(no_field(c, field));
  }

  Json set(const Args& a) {
    a.only({"path", "component", "field", "value"});
    platform::GameObject& o = object_at(a);
    platform::Component& c = component_of(a, o);
    const std::string field = a.text("field");
    const Json& value = a.raw("value");
    WriteResult r = write_field(c, field, value);
    // An unknown field and a value that the field does not take are separate cases: the first
    // lists the known names, the second passes on write_field's own message.
    if (!r.found) throw Refusal(no_field(c, field));
    if (!r.error.empty()) throw Refusal(r.error);
    // Reads the field back instead of echoing the request, so the reply shows the value as stored,
    // for instance with less precision than was sent. The dereference relies on write_field having
    // found this same name.
    return *read_field(c, field);
  }

  std::string no_field(platform::Component& c, const std::string& field) {
    return in_quotes(c.type_name()) + " has no field " + in_quotes(field) + " (it has: " + joined(field_names(c)) + ")";
  }

  Json call(const Args& a) {
    a.only({"path", "component", "method", "args"});
    platform::GameObject& o = object_at(a);
    platform::Component& c = component_of(a, o);
    const std::string name = a.text("method");
    std::vector<platform::MethodArg> args;
    if (a.has("args")) {
      const Json& list = a.raw("args");
      if (!list.is_array()) throw Refusal("\"args\" must be a list");
      for (std::size_t i = 0; i < list.size(); ++i) {
        // The first argument that cannot be converted is named by its position from 0: in [true,
        // [2]] it is argument 1. The whole list is converted before the method runs, so a bad
        // entry has no effect on the game.
        auto arg = method_arg(list[i]);
        if (!arg) throw Refusal("argument " + std::to_string(i) + " must be a boolean, a number or a string");
        args.push_back(std::move(*arg));
      }
    }
    platform::Method m = platform::find_method(c, name);
    if (!m)
      throw Refusal(in_quotes(c.type_name()) + " has no method " + in_quotes(name) + " (it has: " + joined(method_names(c)) + ")");
    try {
      // An invalid_argument from the method counts as a refusal and carries its name. Other
      // exceptions travel on to handle, which reports them as a failure inside the game.
      the_world().run_between_frames([&] { m(platform::MethodCall(args)); });
    } catch (const std::invalid_argument& e) {
      throw Refusal(in_quotes(name) + ": " + e.what());
    }
    // No result is collected from the method, so the value is null; its effects have to be read
    // with another request.
    return nullptr;
  }

  Json destroy(const Args& a) {
    a.only({"path"});
    platform::GameObject& o = object_at(a);
    // Put together while the object is sure to be there; after the destroy call `o` is not used
    // again.
    const std::string path = object_path(o);
    the_world().destroy(&o);
    return Json{{"path", path}, {"destroying", true}};
  }

  Json settings(const Args& a) {
    a.only({});
    Json out = Json::object();
    // The visit stores whichever type the variant holds, so a number stays a number in the JSON.
    // `key` is captured by copy under a new name because a structured binding cannot be captured
    // directly before C++20.
    for (const auto& [key, value] : the_world().settings().values())
      std::visit([&, k = key](const auto& v) { out[k] = v; }, value);
    return out;
  }

  Json events(const Args& a) {
    a.only({"kinds", "clear"});
    std::vector<std::string> kinds = kEventKinds;
    if (a.has("kinds")) {
      const Json& list = a.raw("kinds");
      if (!list.is_array()) throw Refusal("\"kinds\" must be a list of event kinds");
      // The given list replaces the default. An empty one is valid and reads nothing.
      kinds.clear();
      for (const auto& k : list) {
        // The type is tested first, since get<std::string> throws on a value that is not a string.
        if (!k.is_string() || std::find(kEventKinds.begin(), kEventKinds.end(), k.get<std::string>()) == kEventKinds.end())
          throw Refusal("the event kinds are: " + joined(kEventKinds));
        kinds.push_back(k.get<std::string>());
      }
    }
    // A read takes the events out unless "clear" is false, in which case the same events can be
    // read again.
    const bool clear = a.has("clear") ? a.boolean("clear") : true;
    platform::EventRecord& record = the_world().events();
    auto wanted = [&](const platform::RecordedEvent& e) {
      return std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end();
    };
    Json out = Json::array();
    std::vector<platform::RecordedEvent> kept;
    // With kinds ["sound"] and a record of sound, log, sound, the two sounds go to the reply and
    // the log line to `kept`.
    for (const auto& e : record.events()) {
      if (wanted(e)) {
        out.push_back(Json{{"kind", e.kind}, {"name", e.name}, {"detail", e.detail}, {"frame", e.frame}});
      } else if (clear) {
        kept.push_back(e);
      }
    }
    if (clear) {
      // Only the kinds that were read are taken out; the others wait for their own read.
      record.clear();
      // Recorded again in their old order with their own frame numbers, as the current frame would
      // misdate them.
      for (auto& e : kept) record.record(std::move(e.kind), std::move(e.name), std::move(e.detail), e.frame);
    }
    return out;
  }

  Json ads(const Args& a) {
    a.only({"mode", "answer", "close"});
    auto* service = the_world().system<platform::ads::SimulatedAds>();
    if (!service) throw Refusal("this game has no simulated ad services");
    // The arguments are read and checked before the services are touched, so a refused request
    // leaves them as they were.
    std::optional<platform::ads::AdsMode> mode;
    if (a.has("mode")) {
      mode = platform::ads::parse_ads_mode(a.text("mode"));
      if (!mode) throw Refusal("\"mode\" must be \"off\", \"ok\", \"fail\" or \"slow\"");
    }
    const bool answer = a.has("answer") && a.boolean("answer");
    const bool close = a.has("close") && a.boolean("close");
    // Looks at the screen before "answer" has run, so a request cannot count on closing an ad that
    // its own answer brings up.
    if (close && !service->full_screen()) throw Refusal("no full-screen ad is on screen");
    // When they come together, the mode changes first, then waiting answers are given, then the ad
    // closes. The clock is carried over, so a new mode does not reset it.
    if (mode) service->set_config(platform::ads::SimulatedAdsConfig::of(*mode, service->config().clock));
    if (answer) service->answer_now();
    if (close) service->close_full_screen();
    return ads_state(*service);
  }

  // What the simulated ad services show and hold, with banners in reference pixels.
  Json ads_state(const platform::ads::SimulatedAds& service) {
    const platform::Vec2 screen = the_world().input().screen_size();
    // The reverse of the mapping in pointer: a screen 540 wide gives kx = 2, so a banner 270 wide
    // is reported as 540. A screen without a size gets the factor 1 instead of a division by zero.
    const double kx = screen.x > 0 ? kReferenceWidth / screen.x : 1, ky = screen.y > 0 ? kReferenceHeight / screen.y : 1;
    Json banners = Json::array();
    for (const auto& b : service.banners_on_screen())
      banners.push_back(Json{{"x", b.screen.min.x * kx}, {"y", b.screen.min.y * ky},
                             {"width", b.screen.size().x * kx}, {"height", b.screen.size().y * ky}});
    const auto shown = service.full_screen();
    return Json{{"mode", platform::ads::ads_mode_name(service.config().mode())},
                {"waiting", service.waiting_answers()},
                {"full_screen", shown ? Json(std::string(platform::ads::full_screen_name(*shown))) : Json(nullptr)},
                {"banners", banners},
                {"interstitial_ready", service.interstitial_loaded()},
                {"rewarded_video_available", service.rewarded_video_loaded()}};
  }

  Json screenshot(const Args& a) {
    a.only({"file"});
    const std::string file = a.text("file");
    if (!options.window) throw Refusal("screenshot needs --window");
    if (!hooks.screenshot) throw Refusal("screenshots are not available in this build (it has no renderer)");
    if (file.empty() || file.find('\0') != std::string::npos) throw Refusal("\"file\" must be a file path");
    // The length test comes first because size() - 4 would wrap round on a shorter name and make
    // compare throw. Case matters: "a.PNG" is refused.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) throw Refusal("\"file\" must end in .png");
    // The hook returns an empty string on success and the error text otherwise.
    std::string error = hooks.screenshot(the_world(), file);
    if (!error.empty()) throw Refusal(error);
    return Json{{"file", file}};
  }

  // A finger of its own for the ad's close button, beyond those that "pointer" takes.
  static constexpr int kClickPointer = 1000;
  // The screen size that requests and replies are measured in, whatever the real one. The refusal
  // in pointer spells out both numbers and has to change with them.
  static constexpr double kReferenceWidth = 1080;
  static constexpr double kReferenceHeight = 1920;

  using Handler = Json (Impl::*)(const Args&);
  // A new command needs a handler of this signature and an entry here; it then also shows up in
  // the unknown-command error, which lists the names in the map's sorted order.
  static const std::map<std::string, Handler, std::less<>>& commands() {
    static const std::map<std::string, Handler, std::less<>> table = {
        {"configure", &Impl::configure}, {"load", &Impl::load},       {"step", &Impl::step},
        {"pointer", &Impl::pointer},     {"click", &Impl::click},     {"type", &Impl::type},
        {"steer", &Impl::steer},
        {"find", &Impl::find},           {"get", &Impl::get},         {"set", &Impl::set},
        {"call", &Impl::call},           {"destroy", &Impl::destroy}, {"settings", &Impl::settings},
        {"events", &Impl::events},       {"screenshot", &Impl::screenshot},
        {"ads", &Impl::ads},             {"key", &Impl::key},         {"app", &Impl::app},
    };
    return table;
  }

  Json answer(const Json& request) {
    if (!request.is_object()) throw Refusal("a request must be a JSON object");
    // Has to come before the lookup with [], which on a const object requires the key to exist.
    if (!request.contains("cmd")) throw Refusal("a request needs \"cmd\"");
    const Json& cmd = request["cmd"];
    if (!cmd.is_string()) throw Refusal("\"cmd\" must be a string");
    const std::string name = cmd.get<std::string>();
    auto it = commands().find(name);
    if (it == commands().end()) {
      std::vector<std::string> names;
      for (const auto& [n, h] : commands()) names.push_back(n);
      throw Refusal("unknown command " + in_quotes(name) + " (the commands are: " + joined(names) + ")");
    }
    return (this->*(it->second))(Args(request, name));
  }
};

Driver::Driver(platform::AppOptions options, WorldFactory make_world, DriverHooks hooks)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(make_world), std::move(hooks))) {}

Driver::Driver(platform::World& running, DriverHooks hooks)
    : impl_(std::make_unique<Impl>(platform::AppOptions{}, WorldFactory{}, std::move(hooks))) {
  impl_->borrowed = &running;
  impl_->started = true;
}

Driver::~Driver() = default;

// Can build the world, and turns a failed build into null, so the caller has to test the result. A
// later configure replaces the world, so the pointer must not be kept across requests.
platform::World* Driver::world() {
  try {
    return &impl_->the_world();
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::string Driver::handle(std::string_view line) {
  // The id is read from the line's text, so that a reply keeps it whatever else the line holds and
  // a number id comes back exactly as it was written. It is never copied as a tree.
  const RequestId id = find_request_id(line);
  Json reply = Json::object();
  try {
    // Thrown inside the try, so that a bad id is reported like other refusals, and before parsing,
    // so that nothing has been carried out.
    if (id.kind == RequestId::Kind::Refused) throw Refusal(id.text);
    Json request;
    try {
      // Caught right here because an invalid_argument that comes out of the game later must get
      // the other wording.
      request = parse_request(line);
    } catch (const std::invalid_argument& e) {
      throw Refusal(e.what());
    }
    Json value = impl_->answer(request);
    reply["ok"] = true;
    reply["value"] = std::move(value);
  } catch (const Refusal& e) {
    // This handler has to stand before the one for std::exception, from which Refusal derives, or
    // refusals would be reported as failures inside the game.
    reply["ok"] = false;
    reply["error"] = e.what();
  } catch (const std::exception& e) {
    reply["ok"] = false;
    reply["error"] = std::string("the request failed inside the game: ") + e.what();
  } catch (...) {
    reply["ok"] = false;
    reply["error"] = "the request failed inside the game";
  }
  std::string text;
  try {
    // The indent of -1 keeps the reply on one line, as the line-by-line exchange needs. Text with
    // invalid UTF-8 gets replacement characters, where the default setting would throw.
    text = reply.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (...) {
    text = R"({"ok":false,"error":"the reply could not be written as JSON"})";
  }
  // Comes last, so that the fallback text carries the id too.
  put_request_id(text, id);
  return text;
}

std::string too_long_reply(std::string_view start) {
  std::string reply = R"({"ok":false,"error":"the request is longer than )" + std::to_string(kMaxLineBytes) + R"( bytes and was skipped"})";
  put_request_id(reply, find_request_id(start.substr(0, kMaxLineBytes), true));
  return reply;
}

std::string answer_line(Driver& driver, std::string_view line) {
  if (line.size() > kMaxLineBytes) return too_long_reply(line);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return driver.handle(line);
}

int run_driver(std::istream& in, std::ostream& out, const platform::AppOptions& options, WorldFactory make_world,
               DriverHooks hooks) {
  Driver driver(options, std::move(make_world), std::move(hooks));
  std::streambuf* source = in.rdbuf();
  if (!source) return 0;
  std::string line;
  for (;;) {
    line.clear();
    bool any = false, too_long = false;
    int c;
    while ((c = source->sbumpc()) != std::char_traits<char>::eof()) {
      any = true;
      if (c == '\n') break;
      if (line.size() < kMaxLineBytes) line.push_back(static_cast<char>(c));
      else too_long = true;
    }
    if (!any) return 0;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string reply = too_long ? too_long_reply(line) : driver.handle(line);
    out << reply << '\n';
    out.flush();
    if (!out) {
      platform::log_error("driver: the reply stream closed; stopping");
      return 1;
    }
  }
}

}  // namespace driver
