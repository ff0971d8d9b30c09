// The textures the GUI makes on first use belong to the device they were made on; the application
// forgets them whenever it releases the device, and the next drawing makes them again.
#pragma once

void resetGUITextures();
