#include "app/page_driver.h"

#include <memory>
#include <string>

#include "driver/driver.h"
#include "platform/core/system.h"
#include "platform/core/world.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/em_js.h>
#endif

namespace tilefall {

namespace {

// Holds the page's driver session on the world it answers for, so that both go together.
class PageDriver : public platform::System {
 public:
  explicit PageDriver(platform::World& world) : driver_(world) { current() = this; }
  ~PageDriver() override {
    if (current() == this) current() = nullptr;
  }
  PageDriver(const PageDriver&) = delete;
  PageDriver& operator=(const PageDriver&) = delete;

  static PageDriver*& current() {
    static PageDriver* page = nullptr;
    return page;
  }
  std::string answer(std::string_view line) { return driver::answer_line(driver_, line); }

 private:
  driver::Driver driver_;
};

// The request the page is handing over, and the reply it reads back.
std::string& request_buffer() {
  static std::string text;
  return text;
}
std::string& reply_buffer() {
  static std::string text;
  return text;
}

}  // namespace

}  // namespace tilefall

#ifdef __EMSCRIPTEN__
// The page writes a request of `bytes` bytes here before it asks for the answer.
extern "C" EMSCRIPTEN_KEEPALIVE char* tilefall_driver_request(int bytes) {
  if (bytes < 0) return nullptr;
  std::string& text = tilefall::request_buffer();
  text.assign(static_cast<std::size_t>(bytes) + 1, '\0');
  return text.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tilefall_driver_answer(int bytes) {
  std::string& text = tilefall::request_buffer();
  const std::size_t size = bytes < 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(bytes));
  auto* page = tilefall::PageDriver::current();
  tilefall::reply_buffer() = page ? page->answer(std::string_view(text.data(), size))
                                  : R"({"ok":false,"error":"the game on this page has ended"})";
  text.clear();
  text.shrink_to_fit();
  return tilefall::reply_buffer().c_str();
}

// Requests are answered between the page's frames, since the page runs one thing at a time.
EM_JS(void, tilefall_put_the_driver_on_the_page, (), {
  window.tilefall = window.tilefall || {};
  window.tilefall.driver = function(line) {
    return new Promise(function(resolve, reject) {
      if (typeof line !== "string") {
        reject(new TypeError("a driver request is one line of JSON text"));
        return;
      }
      var bytes = lengthBytesUTF8(line);
      var at = _tilefall_driver_request(bytes);
      if (!at) {
        reject(new RangeError("the request could not be handed to the game"));
        return;
      }
      stringToUTF8(line, at, bytes + 1);
      resolve(UTF8ToString(_tilefall_driver_answer(bytes)));
    });
  };
});
#endif

namespace tilefall {

void answer_driver_requests_on_the_page(platform::World& world) {
  world.add_system<PageDriver>(world);
#ifdef __EMSCRIPTEN__
  tilefall_put_the_driver_on_the_page();
#endif
}

}  // namespace tilefall
