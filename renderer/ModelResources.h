// Makes a model drawable on a renderer: its vertex format (matched against the given shader), a
// static vertex buffer and a static index buffer, kept by the model for later reloads.
#pragma once

#include "models/Model.h"

class Renderer;

// The unified vertex count, or 0 when the model has no streams or the renderer refused an object.
unsigned createRenderResources(Model &model, Renderer *renderer, int shader);
