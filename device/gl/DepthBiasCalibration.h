// Measures how far one unit of OpenGL polygon offset moves depth on this device, for a depth
// format, so that Direct3D's depth bias (units of the format's resolution) can be converted.
#pragma once

#include "device/DeviceTypes.h"

// OpenGL offset units per Direct3D bias unit; 1 if the measurement fails. Leaves OpenGL state
// changed: the caller re-sends its own.
float measureDepthBiasScale(DxgiFormat depthFormat);
