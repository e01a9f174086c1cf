#pragma once

namespace engine {

// Registers the script command `repeat COMMAND... until PATH VALUE [SECONDS]`:
// runs COMMAND again and again until the inspector's PATH holds VALUE (checked
// before every run), failing once SECONDS of game time (30 unless given)
// have passed without it.
void RegisterRepeatCommand();

}  // namespace engine
