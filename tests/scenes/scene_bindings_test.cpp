// Every interface binding of the game's scenes resolves when the scene loads.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "app/game_services.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/binding.h"

using namespace platform;

// Each scene gets a fresh World with the same seed, so neither bindings nor logged errors carry
// over from one pass of the loop to the next.
TEST(SceneBindings, EveryBindingInBothScenesResolvesAtLoadWithNoErrorLogged) {
  for (const char* scene : {"Main", "SampleScene"}) {
    World world;
    world.random().reseed(7);
    tilefall::install_game(world, tilefall::ServiceChoice{.window = false, .font_text = false});
    std::string errors;
    // Added before load_scene so that errors logged during the load are caught; lines of other
    // levels are ignored, and several errors pile up one per line.
    const int listener = add_log_listener([&](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors += std::string(line) + "\n";
    });
    ASSERT_TRUE(world.load_scene(scene));
    const std::vector<ui::BindingReport> bindings = ui::list_bindings(world);
    remove_log_listener(listener);

    std::cout << "bindings of \"" << scene << "\":\n";
    for (const ui::BindingReport& b : bindings)
      std::cout << "  " << b.object << "  " << b.widget << "." << b.event << " -> "
                << (b.target.empty() ? "(no target)" : b.target) << "." << b.method
                << (b.resolved ? "" : "  NOT RESOLVED") << "\n";

    // Without this check a scene that listed no bindings would pass, because the loop below would
    // have nothing to test.
    EXPECT_FALSE(bindings.empty()) << scene;
    for (const ui::BindingReport& b : bindings)
      EXPECT_TRUE(b.resolved) << scene << ": object \"" << b.object << "\": " << b.widget << " " << b.event
                              << " binding \"" << b.method << "\" on " << b.target << " does not resolve";
    // Holds what was logged during the load and the listing, since the listener is gone by now.
    EXPECT_EQ(errors, "") << scene;
  }
}
