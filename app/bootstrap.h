// Puts the game together: the world, its services, the scenes, and the chosen main loop.
#pragma once

#include <memory>

#include "platform/app/options.h"

namespace platform {
class World;
}  // namespace platform

namespace tilefall {

/// Which backends the services use.
enum class Backend { Headless, Window };

/// Makes a world with every service of the game installed, the settings store opened, the seed
/// and language applied and both scenes registered. Nothing is loaded yet.
std::unique_ptr<platform::World> make_world(const platform::AppOptions& options, Backend backend);

/// Runs the mode the options ask for; returns the process exit code.
int run(const platform::AppOptions& options);

}  // namespace tilefall
