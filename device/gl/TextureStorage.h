// The storage of a new texture, filled with its initial data: an OpenGL texture, with a client copy
// that dynamic textures are mapped through, or the client copy alone for staging textures.
#pragma once

#include "device/DeviceResources.h"

// Creates the storage for the texture's shape and target; `initialData` (may be null) has one entry
// per subresource. False when OpenGL refuses.
bool createTextureStorage(Texture &texture, const SubresourceData *initialData);
