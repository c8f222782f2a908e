#pragma once

class MainCommands;

// Gives the toolbar commands their pictures: the desktop's icon theme by freedesktop name,
// else the bundled copy (Tango, public domain) so every system shows the same set. The
// standard bar shows the caption under the picture; tool tips name the shortcut.
void applyToolbarIcons(MainCommands& commands);
