#include "platform/app/page_requests.h"

namespace platform {

namespace {
PageAnswer& current() {
  static PageAnswer answer;
  return answer;
}
}  // namespace

#ifndef __EMSCRIPTEN__
// Outside a browser there is no page to put the function on.
static void put_requests_on_the_page() {}
#else
void put_requests_on_the_page();
#endif

void answer_page_requests(PageAnswer answer) {
  current() = std::move(answer);
  if (current()) put_requests_on_the_page();
}

std::string page_request(std::string_view line) {
  // A copy, so that an answer that replaces itself while it runs is not destroyed under it.
  const PageAnswer answer = current();
  if (!answer) return R"x({"ok":false,"error":"the game on this page answers no requests (it has ended)"})x";
  return answer(line);
}

}  // namespace platform
