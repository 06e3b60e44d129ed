// The music keyboard: the keys 1 to 8 play one octave, key 9 opens the settings menu.
#pragma once

namespace piano {

// Draws the keyboard screen and runs the key loop until the menu's exit.
void piano_main();

}  // namespace piano
