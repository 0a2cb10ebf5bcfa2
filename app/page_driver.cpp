#include "app/page_driver.h"

#include <string>

#include "driver/driver.h"
#include "platform/app/page_requests.h"
#include "platform/core/system.h"
#include "platform/core/world.h"

namespace tilefall {

namespace {

// Holds the page's driver session on the world it answers for, so that both go together: once
// the world is gone, the page's requests get an error reply.
class PageDriver : public platform::System {
 public:
  explicit PageDriver(platform::World& world) : driver_(world) {
    platform::answer_page_requests([this](std::string_view line) { return driver::answer_line(driver_, line); });
  }
  ~PageDriver() override { platform::answer_page_requests({}); }
  PageDriver(const PageDriver&) = delete;
  PageDriver& operator=(const PageDriver&) = delete;

 private:
  driver::Driver driver_;
};

}  // namespace

void answer_driver_requests_on_the_page(platform::World& world) { world.add_system<PageDriver>(world); }

}  // namespace tilefall
