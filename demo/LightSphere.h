// The unit sphere drawn as each light's volume.
#pragma once

#include "models/Model.h"

void buildLightSphere(Model &sphere);
