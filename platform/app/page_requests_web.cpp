// The page's side of page_requests.h: window.tilefall.driver(line) hands a request to the game
// between the page's frames (the page runs one thing at a time) and gives a promise of its reply.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/em_js.h>

#include <string>

#include "platform/app/page_requests.h"

namespace {
// The request the page is handing over, and the reply it reads back.
std::string request;
std::string reply;
}  // namespace

// The page writes a request of `bytes` bytes here before it asks for the reply.
extern "C" EMSCRIPTEN_KEEPALIVE char* tilefall_page_request_buffer(int bytes) {
  if (bytes < 0) return nullptr;
  request.assign(static_cast<std::size_t>(bytes) + 1, '\0');
  return request.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tilefall_page_request(int bytes) {
  const std::size_t size = bytes < 0 ? 0 : std::min(request.size(), static_cast<std::size_t>(bytes));
  reply = platform::page_request(std::string_view(request.data(), size));
  request.clear();
  request.shrink_to_fit();
  return reply.c_str();
}

EM_JS(void, tilefall_put_requests_on_the_page, (), {
  window.tilefall = window.tilefall || {};
  window.tilefall.driver = function(line) {
    return new Promise(function(resolve, reject) {
      if (typeof line !== "string") {
        reject(new TypeError("a request is one line of JSON text"));
        return;
      }
      var bytes = lengthBytesUTF8(line);
      var at = _tilefall_page_request_buffer(bytes);
      if (!at) {
        reject(new RangeError("the request could not be handed to the game"));
        return;
      }
      stringToUTF8(line, at, bytes + 1);
      resolve(UTF8ToString(_tilefall_page_request(bytes)));
    });
  };
});

namespace platform {

void put_requests_on_the_page() { tilefall_put_requests_on_the_page(); }

}  // namespace platform
#endif
