// Requests that the browser's page hands the game as lines of text, and the reply line it gets
// back: window.tilefall.driver(line) gives a promise of the reply (page_requests_web.cpp). The
// executable says who answers them; the page's driver does.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Answers one request line with one reply line.
using PageAnswer = std::function<std::string(std::string_view line)>;

/// From now on `answer` answers the page's requests; an empty one makes each request get an error
/// reply. Outside a browser no page sends any.
void answer_page_requests(PageAnswer answer);

/// The reply to a line the page hands over: the answer's, or an error while there is none.
std::string page_request(std::string_view line);

}  // namespace platform
