// The three view builders of texture records: a shader view, a render-target view or a depth-stencil
// view of a resource, over all its slices (slice -1) or one of them. Format FormatUnknown views the
// resource in its own format. A failure is shown in a message box and gives null.
#pragma once

#include "device/DeviceTypes.h"

class DepthStencilView;
class Device;
class RenderTargetView;
class Resource;
class ShaderResourceView;

// Cube and volume resources always get a whole-cube or whole-volume view: the slice does not apply.
ShaderResourceView *createShaderView(Device *device, Resource *resource, DxgiFormat format, int slice);
// A slice of a volume resource is one depth slice.
RenderTargetView *createRenderTargetView(Device *device, Resource *resource, DxgiFormat format, int slice);
// Only 2D resources have depth views.
DepthStencilView *createDepthView(Device *device, Resource *resource, DxgiFormat format, int slice);
