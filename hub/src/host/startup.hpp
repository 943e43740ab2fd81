#pragma once
// Process start-up: assembles the host and runs it in the shell backend the program built.

#include "assets/asset_set.hpp"
#include "host/shell.hpp"

namespace hub {

// The whole life of the process; the answer is its exit status. `page` is the packed page the program
// links.
int run(Shell& shell, const assets::AssetSet& page);

}  // namespace hub
