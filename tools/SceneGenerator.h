// Generates the corridor level and writes it as Models/Corridor2/MapFixed.obj under the data root.
#pragma once

// False after a message on standard error when the file can't be written.
bool writeScene(const char *dataRoot);
