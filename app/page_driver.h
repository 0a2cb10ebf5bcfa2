// The driver in the browser: the page answers the same JSON-line requests as `tilefall --driver`,
// through window.tilefall.driver(line), which gives a promise of the reply line.
#pragma once

namespace platform {
class World;
}  // namespace platform

namespace tilefall {

/// Answers requests on the page for this world's game for as long as the world stands; a request
/// that comes once it is gone gets an error reply. Outside a browser nothing is put on any page.
void answer_driver_requests_on_the_page(platform::World& world);

}  // namespace tilefall
