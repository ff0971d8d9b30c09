/*
 * Builds a Direct3D-style device on OpenGL 4.5 and creates the resources, views, shaders and
 * states used with it. createDevice makes a Device, and start() opens the window and context that
 * the OpenGL calls need current. Creation methods follow a common course: count the call, check
 * the arguments, make the object, then hand it over or release it. Textures pass through
 * validShape and finishTexture; views go through bindViewTexture when they may need a range or
 * format of their own. Destructors delete the OpenGL names, so objects must go while the context
 * is alive.
 */
#include "device/Device.h"

#include "device/DeviceContext.h"
#include "device/StartRefusal.h"
#include "device/gl/DepthBiasCalibration.h"
#include "device/gl/GlEnums.h"
#include "device/gl/GlFormats.h"
#include "device/gl/ShaderTranslator.h"
#include "device/gl/TextureStorage.h"
#include "platform/PlatformWindow.h"
#include "platform/SystemServices.h"
#include "platform/VideoSystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Destructors of the objects the device makes; the device's context is current while they run.
Resource::~Resource() {
    // A client-side buffer has no OpenGL name, since createBuffer keeps its bytes in ordinary
    // memory, so there is nothing to delete.
    if (!glName) return;
    if (dimension == ResourceBuffer) glDeleteBuffers(1, &glName);
    else glDeleteTextures(1, &glName);
}

View::~View() {
    // Only a name made by glTextureView belongs to the view. Otherwise glTexture is the resource's
    // own name, and deleting it here would take the texture away from its other users.
    if (ownsGlTexture) glDeleteTextures(1, &glTexture);
    resource->release();
}

SamplerState::~SamplerState() { glDeleteSamplers(1, &glSampler); }

Query::~Query() {
    // The two handles are independent: createQuery makes glQuery for timestamps only, and a fence
    // may be absent when the query goes.
    if (glFence) glDeleteSync(static_cast<GLsync>(glFence));
    if (glQuery) glDeleteQueries(1, &glQuery);
}

Shader::~Shader() { glDeleteProgram(glProgram); }

InputLayout::~InputLayout() { glDeleteVertexArrays(1, &glVertexArray); }

namespace {

// Counts the levels down to 1x1x1 by halving the largest side, rounding down. A 256x64 texture has
// 9 levels (256, 128, ... 1), and a side of 5 gives 3 (5, 2, 1).
uint32_t fullMipCount(uint32_t width, uint32_t height, uint32_t depth) {
    uint32_t largest = std::max(width, std::max(height, depth));
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        levels++;
    }
    return levels;
}

bool isDepthBound(uint32_t bindFlags) { return (bindFlags & BindDepthStencil) != 0; }

// Checks what Direct3D checks of a texture description; the storage format goes into `shape`.
bool validShape(TextureShape &shape, bool hasInitialData) {
    // The format is replaced before any check, so the tests below and the callers see the storage
    // format, not the one asked for. The bind flags matter because a depth texture may be stored
    // differently from a colour one.
    shape.format = storageFormatOf(shape.format, isDepthBound(shape.bindFlags));
    const GlFormat *format = glFormatOf(shape.format);
    if (!format || !format->internalFormat || shape.width == 0 || shape.height == 0 || shape.depth == 0 || shape.arraySize == 0) return false;
    if (shape.width > Device::MaxTextureSize || shape.height > Device::MaxTextureSize || shape.depth > 2048 || shape.arraySize > 2048)
        return false;
    uint32_t full = fullMipCount(shape.width, shape.height, shape.depth);
    // Zero asks for the full chain and is replaced by its length, 11 for 1024x512. This must come
    // before the multisample test, which compares the resolved count with 1.
    if (shape.mipLevels == 0) shape.mipLevels = full;
    if (shape.mipLevels > full) return false;
    if (shape.usage == UsageImmutable && !hasInitialData) return false;
    if (shape.usage == UsageStaging && shape.bindFlags) return false;
    if (shape.usage == UsageDynamic && (shape.cpuAccessFlags & CpuAccessRead)) return false;
    // Sample counts are 1 or 4. A four-sample texture has a single level and can't be filled from
    // memory, so asking for 0 levels is refused too, unless the full chain is one level long.
    if (shape.samples != 1 && (shape.samples != 4 || shape.mipLevels != 1 || hasInitialData)) return false;
    if (format->compressed && (shape.bindFlags & (BindRenderTarget | BindDepthStencil))) return false;
    if (format->depth && (shape.bindFlags & BindRenderTarget)) return false;
    if (!format->depth && (shape.bindFlags & BindDepthStencil)) return false;
    // Cube faces are square and come in sixes: an array size of 6 is one cube and 12 is two, while
    // 8 is refused.
    if ((shape.miscFlags & MiscTextureCube) && (shape.arraySize % 6 != 0 || shape.width != shape.height)) return false;
    return true;
}

// The fields every texture description shares.
template <typename Desc>
TextureShape commonShape(const Desc &desc) {
    // Height, depth, array size and sample count keep TextureShape's defaults here; each caller
    // then sets those its kind of texture has, before validShape reads them.
    TextureShape shape;
    shape.width = desc.width;
    shape.mipLevels = desc.mipLevels;
    shape.format = desc.format;
    shape.usage = desc.usage;
    shape.bindFlags = desc.bindFlags;
    shape.cpuAccessFlags = desc.cpuAccessFlags;
    shape.miscFlags = desc.miscFlags;
    return shape;
}

template <typename T>
Result finishTexture(T *texture, const SubresourceData *initialData, T **out) {
    // Takes over the new texture. On failure it is released and `out` is left alone, which is why
    // the callers set it to null beforehand.
    if (!createTextureStorage(*texture, initialData)) {
        texture->release();
        return Result::Failed;
    }
    *out = texture;
    return Result::Ok;
}

// Compares without regard to case, but only `a` is converted: `upper` must already be in capitals.
// "TexCoord" matches "TEXCOORD", while a name that is merely the beginning of the other does not,
// as both must end together.
bool sameSemantic(const char *a, const std::string &upper) {
    if (!a) return false;
    size_t i = 0;
    // The cast matters for characters above 127: toupper is undefined for negative values other
    // than EOF, and char may be signed.
    for (; a[i] && i < upper.size(); i++)
        if (std::toupper(static_cast<unsigned char>(a[i])) != upper[i]) return false;
    return a[i] == 0 && i == upper.size();
}

// Chosen from the OpenGL target, which already tells arrays, cubes and multisampling apart.
// Targets without a case, cube map arrays among them, give SrvUnknown.
SrvDimension wholeViewDimension(const Texture &texture) {
    switch (texture.glTarget) {
    case GL_TEXTURE_1D: return SrvTexture1D;
    case GL_TEXTURE_1D_ARRAY: return SrvTexture1DArray;
    case GL_TEXTURE_2D: return SrvTexture2D;
    case GL_TEXTURE_2D_ARRAY: return SrvTexture2DArray;
    case GL_TEXTURE_2D_MULTISAMPLE: return SrvTexture2DMS;
    case GL_TEXTURE_2D_MULTISAMPLE_ARRAY: return SrvTexture2DMSArray;
    case GL_TEXTURE_3D: return SrvTexture3D;
    case GL_TEXTURE_CUBE_MAP: return SrvTextureCube;
    default: return SrvUnknown;
    }
}

// Makes `view` read or write the texture in `format` over the given range: the texture itself when
// that is all of it, otherwise an OpenGL texture view. False when the range or format does not fit.
bool bindViewTexture(View &view, Texture &texture, GLenum target, DxgiFormat format, uint32_t firstMip, uint32_t mips,
                     uint32_t firstSlice, uint32_t slices) {
    const TextureShape &shape = texture.shape();
    const GlFormat *resourceFormat = glFormatOf(shape.format);
    // A format of 0 means the resource's own. Its depth flag is passed on so that a view format is
    // resolved to the same family of storage as the texture.
    DxgiFormat storage = storageFormatOf(format ? format : shape.format, resourceFormat->depth);
    const GlFormat *viewFormat = glFormatOf(storage);
    if (!viewFormat || !viewFormat->internalFormat) return false;
    // Depth is read as its single channel: the depth texture itself serves a red-format view.
    if (resourceFormat->depth) viewFormat = resourceFormat;
    // The slices of a volume are not array layers in OpenGL, so a 3D texture counts as one layer
    // whatever its depth.
    uint32_t layers = target == GL_TEXTURE_3D ? 1 : shape.arraySize;
    // A count of -1 means all that remain: with 10 levels and firstMip 3 it becomes 7. Both counts
    // must be resolved before the range test, which adds them to their starts.
    if (mips == uint32_t(-1)) mips = shape.mipLevels - firstMip;
    if (slices == uint32_t(-1)) slices = layers - firstSlice;
    if (firstMip + mips > shape.mipLevels || firstSlice + slices > layers || mips == 0 || slices == 0) return false;
    view.glTarget = target;
    // Nothing is created when target, format and range all match. The view then borrows the
    // texture's name and leaves ownsGlTexture unset, so its destructor won't delete it.
    if (target == texture.glTarget && viewFormat->internalFormat == resourceFormat->internalFormat && firstMip == 0 &&
        mips == shape.mipLevels && firstSlice == 0 && slices == layers) {
        view.glTexture = texture.glName;
        return true;
    }
    // Clears errors left by earlier calls. Without this, the check at the end could blame the new
    // view for a failure that happened before it.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The name must come from glGenTextures: glCreateTextures would give it a target at once, and
    // glTextureView accepts only a name that has none yet.
    glGenTextures(1, &view.glTexture);
    glTextureView(view.glTexture, target, texture.glName, viewFormat->internalFormat, firstMip, mips,
                  target == GL_TEXTURE_3D ? 0 : firstSlice, target == GL_TEXTURE_3D ? 1 : slices);
    // Set before the error check, so that a view that failed still deletes its name when the
    // caller releases it.
    view.ownsGlTexture = true;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

// The adapter and the flags are ignored. `device` is null after every failure past the first
// check, and a half-started device is released through its destructor, which therefore has to cope
// with a missing OpenGL context.
Result createDevice(Adapter *, uint32_t, Device **device) {
    if (!device) return Result::InvalidArgument;
    *device = nullptr;
    if (isStartStepRefused(StartStep::CreateDevice)) return Result::Failed;
    Device *made = new Device;
    if (!made->start()) {
        made->release();
        return Result::Failed;
    }
    *device = made;
    return Result::Ok;
}

// Returns false at the first step that fails and cleans up nothing itself; createDevice releases
// the device then. The order counts: the context needs a window, and the version query and
// settings below need a current context.
bool Device::start() {
    WindowHandle window = createPlatformWindow("device", 0, 0, 1, 1, true);
    if (!window) return false;
    ownWindowHandle = window;
    ownWindow = sdlWindowOf(window);
    {
        // The braces end this object's life right after the context is made, so that it covers
        // context creation and nothing later.
        ThreadStartUnpinned driverThreads;
        glContext = SDL_GL_CreateContext(ownWindow);
    }
    if (!glContext) {
        std::fprintf(stderr, "Error: couldn't create an OpenGL 4.5 context: %s\n", SDL_GetError());
        return false;
    }
    // SDL has already made the new context current, but going through makeCurrent also records the
    // window in currentWindow, which later calls compare against.
    makeCurrent(ownWindow);
    // epoxy gives the version as ten times major plus minor, so 45 is OpenGL 4.5. It can only be
    // asked with a context current.
    if (epoxy_gl_version() < 45) return false;
    // Direct3D's conventions: clip depth 0 to 1, row 0 of every image at the top.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Lets filtering reach across the edges of cube faces; otherwise each face is filtered alone
    // and seams can show.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Rows are read and written without padding. OpenGL's default alignment of 4 would expect a
    // row of three one-byte texels to take 4 bytes and so shift every row after the first.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Can stay on for every target, because OpenGL encodes to sRGB only when the attachment's
    // format is an sRGB one.
    glEnable(GL_FRAMEBUFFER_SRGB);
    // llvmpipe's anisotropic sampling (Mesa 22.3) can loop without end on some pixels, which hangs
    // the frame, as the demo's corridor does seen from (1958, 30, -605) with yaw 0.16; there the
    // anisotropic filters sample trilinearly.
    const char *rendererName = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    anisotropicSampling = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
                          !(rendererName && std::strstr(rendererName, "llvmpipe"));
    // Has no mipmap filter, so it reads level 0 only and returns single texels unblended. It
    // belongs to the device and is deleted in the destructor.
    glCreateSamplers(1, &plainPointSampler);
    glSamplerParameteri(plainPointSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(plainPointSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Made last, when the OpenGL context is current and the settings above are in place. It stays
    // null if start() failed earlier.
    context.reset(new DeviceContext(*this));
    return true;
}

Device::~Device() {
    // Without an OpenGL context there are no names to delete. With one, it is made current first,
    // and the device context and sampler go before it, since their deletion needs it. The window
    // goes last, as the context was made for it.
    if (glContext) {
        makeCurrent(ownWindow);
        context.reset();
        glDeleteSamplers(1, &plainPointSampler);
        SDL_GL_DeleteContext(glContext);
    }
    destroyPlatformWindow(static_cast<WindowHandle>(ownWindowHandle));
}

void Device::makeCurrent(SDL_Window *window) {
    // Skips the switch when the window is already current, which avoids a costly driver call. This
    // relies on every switch going through here: one made elsewhere would leave currentWindow out
    // of date.
    if (window == currentWindow) return;
    SDL_GL_MakeCurrent(window, glContext);
    currentWindow = window;
}

// Empties OpenGL's error flags, of which several can be set at once, and returns how many there
// were. `first` is written only when there was an error, so callers must look at the count before
// using it.
unsigned Device::takeGlErrors(unsigned &first) {
    unsigned count = 0;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        if (count++ == 0) first = error;
    return count;
}

// Hands out locations in order of first request: the first semantic gets 0, the next new one 1,
// and a repeated one its earlier number. The map lives as long as the device, so shaders
// translated at different times agree on where a semantic goes.
unsigned Device::varyingLocation(const std::string &semantic) {
    auto found = varyingLocations.find(semantic);
    if (found != varyingLocations.end()) return found->second;
    // Read before the insertion, which makes the map one larger.
    unsigned location = unsigned(varyingLocations.size());
    varyingLocations.emplace(semantic, location);
    return location;
}

Result Device::createBuffer(const BufferDesc &desc, const SubresourceData *initialData, Buffer **buffer) {
    callCounters.note(DeviceCall::CreateBuffer);
    if (!buffer) return Result::InvalidArgument;
    *buffer = nullptr;
    // Immutable contents can't be written later, so they must be given now. An initialData whose
    // data pointer is null counts as none.
    if (desc.byteWidth == 0 || (desc.usage == UsageImmutable && !(initialData && initialData->data))) return Result::InvalidArgument;
    // Constant buffers are made of 16-byte registers: 32 bytes are accepted, 20 are not.
    if ((desc.bindFlags & BindConstantBuffer) && desc.byteWidth % 16 != 0) return Result::InvalidArgument;
    if (desc.usage == UsageStaging && desc.bindFlags) return Result::InvalidArgument;
    Buffer *made = new Buffer(desc);
    made->version = 1;
    const void *data = initialData ? initialData->data : nullptr;
    // These bytes start at zero and are then overwritten by the initial data, if there is any. No
    // OpenGL call is made for such a buffer.
    if (made->isClientSide()) {
        made->clientBytes.assign(desc.byteWidth, 0);
        if (data) std::memcpy(made->clientBytes.data(), data, desc.byteWidth);
    } else {
        // As in bindViewTexture, old errors are cleared so that the test after the allocation
        // speaks of this buffer alone.
        while (glGetError() != GL_NO_ERROR) {
        }
        glCreateBuffers(1, &made->glName);
        // The storage is fixed once made, so later use has to be declared here. Immutable buffers
        // allow no updates from the program, others accept glNamedBufferSubData, and dynamic ones
        // can also be mapped for writing. With no data the contents start undefined.
        GLbitfield flags = desc.usage == UsageImmutable ? 0 : GL_DYNAMIC_STORAGE_BIT;
        if (desc.usage == UsageDynamic) flags |= GL_MAP_WRITE_BIT;
        glNamedBufferStorage(made->glName, desc.byteWidth, data, flags);
        // Any error raised by the creation is reported as running out of memory, and the release
        // also deletes the OpenGL name.
        if (glGetError() != GL_NO_ERROR) {
            made->release();
            return Result::OutOfMemory;
        }
    }
    made->serial = nextSerial();
    *buffer = made;
    return Result::Ok;
}

Result Device::createTexture1D(const Texture1DDesc &desc, const SubresourceData *initialData, Texture1D **texture) {
    callCounters.note(DeviceCall::CreateTexture1D);
    if (!texture) return Result::InvalidArgument;
    *texture = nullptr;
    TextureShape shape = commonShape(desc);
    shape.arraySize = desc.arraySize;
    // validShape must stay first: it proves that the format has an entry, which the two tests
    // after it dereference. One-dimensional textures can be neither compressed nor depth.
    if (!validShape(shape, initialData != nullptr) || glFormatOf(shape.format)->compressed || glFormatOf(shape.format)->depth)
        return Result::InvalidArgument;
    Texture1D *made = new Texture1D(desc, shape);
    made->glTarget = shape.arraySize > 1 ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
    made->serial = nextSerial();
    return finishTexture(made, initialData, texture);
}

Result Device::createTexture2D(const Texture2DDesc &desc, const SubresourceData *initialData, Texture2D **texture) {
    callCounters.note(DeviceCall::CreateTexture2D);
    if (!texture) return Result::InvalidArgument;
    *texture = nullptr;
    TextureShape shape = commonShape(desc);
    shape.height = desc.height;
    shape.arraySize = desc.arraySize;
    shape.samples = desc.sampleDesc.count;
    // Only quality 0 is accepted, in step with checkMultisampleQualityLevels, which reports at
    // most one quality level.
    if (!validShape(shape, initialData != nullptr) || desc.sampleDesc.quality != 0) return Result::InvalidArgument;
    if (desc.usage == UsageStaging && isStartStepRefused(StartStep::CreateStagingTexture)) return Result::OutOfMemory;
    Texture2D *made = new Texture2D(desc, shape);
    // Fixes the OpenGL target before finishTexture allocates the storage. Six faces make a plain
    // cube map and twelve a cube map array; the array forms elsewhere are used only for more than
    // one slice, so an array size of 1 gives a plain texture.
    if (shape.samples > 1) made->glTarget = shape.arraySize > 1 ? GL_TEXTURE_2D_MULTISAMPLE_ARRAY : GL_TEXTURE_2D_MULTISAMPLE;
    else if (shape.miscFlags & MiscTextureCube) made->glTarget = shape.arraySize > 6 ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_CUBE_MAP;
    else made->glTarget = shape.arraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
    made->serial = nextSerial();
    return finishTexture(made, initialData, texture);
}

Result Device::createTexture3D(const Texture3DDesc &desc, const SubresourceData *initialData, Texture3D **texture) {
    callCounters.note(DeviceCall::CreateTexture3D);
    if (!texture) return Result::InvalidArgument;
    *texture = nullptr;
    TextureShape shape = commonShape(desc);
    shape.height = desc.height;
    shape.depth = desc.depth;
    // The array size is left at its default, as volumes have no arrays. Depth formats are excluded
    // by the bind flag: validShape has already tied it to the format.
    if (!validShape(shape, initialData != nullptr) || (desc.bindFlags & BindDepthStencil)) return Result::InvalidArgument;
    Texture3D *made = new Texture3D(desc, shape);
    made->glTarget = GL_TEXTURE_3D;
    made->serial = nextSerial();
    return finishTexture(made, initialData, texture);
}

Result Device::createShaderResourceView(Resource *resource, const ShaderResourceViewDesc *desc, ShaderResourceView **view) {
    callCounters.note(DeviceCall::CreateShaderResourceView);
    if (!view) return Result::InvalidArgument;
    *view = nullptr;
    // The type test comes before the cast below, which would be wrong for a buffer.
    if (!resource || resource->getType() == ResourceBuffer) return Result::InvalidArgument;
    Texture &texture = static_cast<Texture &>(*resource);
    if (!(texture.shape().bindFlags & BindShaderResource)) return Result::InvalidArgument;
    // Describes the view Direct3D makes when no description is given: the whole texture in its own
    // format. It is filled in even when `desc` is given, and then goes unused.
    ShaderResourceViewDesc whole;
    whole.format = texture.shape().format;
    whole.viewDimension = wholeViewDimension(texture);
    whole.arraySize = texture.shape().arraySize;
    if (whole.viewDimension == SrvTextureCube && texture.shape().arraySize > 6) return Result::InvalidArgument;
    const ShaderResourceViewDesc &used = desc ? *desc : whole;
    GLenum target = viewTargetOf(used.viewDimension);
    // Only array views take their slice range from the description. A cube view covers its 6 faces
    // and the others a single slice, both from slice 0.
    bool arrayed = used.viewDimension == SrvTexture1DArray || used.viewDimension == SrvTexture2DArray ||
                   used.viewDimension == SrvTexture2DMSArray;
    uint32_t firstSlice = arrayed ? used.firstArraySlice : 0;
    uint32_t slices = arrayed ? used.arraySize : (used.viewDimension == SrvTextureCube ? 6 : 1);
    // Multisampled textures have one level, so the level fields of the description are ignored for
    // them.
    bool multisampled = used.viewDimension == SrvTexture2DMS || used.viewDimension == SrvTexture2DMSArray;
    ShaderResourceView *made = new ShaderResourceView(resource, used);
    // A zero target stops here before any OpenGL call. Otherwise bindViewTexture decides whether
    // the range and format fit; on failure the release also drops a texture name it may have made.
    if (!target || !bindViewTexture(*made, texture, target, used.format, multisampled ? 0 : used.mostDetailedMip,
                                    multisampled ? 1 : used.mipLevels, firstSlice, slices)) {
        made->release();
        return Result::InvalidArgument;
    }
    *view = made;
    return Result::Ok;
}

Result Device::createRenderTargetView(Resource *resource, const RenderTargetViewDesc *desc, RenderTargetView **view) {
    callCounters.note(DeviceCall::CreateRenderTargetView);
    if (!view) return Result::InvalidArgument;
    *view = nullptr;
    if (isStartStepRefused(StartStep::CreateRenderTargetView)) return Result::OutOfMemory;
    if (!resource || resource->getType() == ResourceBuffer) return Result::InvalidArgument;
    Texture &texture = static_cast<Texture &>(*resource);
    const TextureShape &shape = texture.shape();
    if (!(shape.bindFlags & BindRenderTarget)) return Result::InvalidArgument;
    RenderTargetViewDesc whole;
    whole.format = shape.format;
    bool volume = texture.glTarget == GL_TEXTURE_3D;
    // Direct3D addresses the slices of a volume as if they were array slices when rendering, so
    // the depth takes the place of the array size.
    whole.arraySize = volume ? shape.depth : shape.arraySize;
    whole.viewDimension = volume ? RtvTexture3D
                          : shape.samples > 1 ? (shape.arraySize > 1 ? RtvTexture2DMSArray : RtvTexture2DMS)
                          : texture.getType() == ResourceTexture1D ? (shape.arraySize > 1 ? RtvTexture1DArray : RtvTexture1D)
                          : (shape.arraySize > 1 ? RtvTexture2DArray : RtvTexture2D);
    const RenderTargetViewDesc &used = desc ? *desc : whole;
    bool arrayed = used.viewDimension == RtvTexture1DArray || used.viewDimension == RtvTexture2DArray ||
                   used.viewDimension == RtvTexture2DMSArray || used.viewDimension == RtvTexture3D;
    RenderTargetView *made = new RenderTargetView(resource, used);
    AttachmentRange &range = made->range;
    range.mip = used.viewDimension == RtvTexture2DMS || used.viewDimension == RtvTexture2DMSArray ? 0 : used.mipSlice;
    // Taken from the chosen level, because a volume loses slices as its levels shrink, while an
    // array keeps the same number at every level.
    uint32_t layers = volume ? shape.mipDepth(range.mip) : shape.arraySize;
    range.firstSlice = arrayed ? used.firstArraySlice : 0;
    // -1 stands for the remaining slices: from slice 2 of 6 it gives 4. Views that aren't arrayed
    // cover exactly one.
    range.sliceCount = arrayed ? (used.arraySize == uint32_t(-1) ? layers - range.firstSlice : used.arraySize) : 1;
    // A single slice of an array is not treated as layered, so it can be attached by its slice
    // number.
    range.layered = arrayed && range.sliceCount > 1;
    // Both sizes come from the level in the original texture, so they must be taken before
    // range.mip is reset further down.
    range.width = shape.mipWidth(range.mip);
    range.height = texture.getType() == ResourceTexture1D ? 1 : shape.mipHeight(range.mip);
    const GlFormat *format = glFormatOf(storageFormatOf(used.format ? used.format : shape.format, false));
    bool fits = format && !format->depth && range.mip < shape.mipLevels && range.firstSlice + range.sliceCount <= layers;
    if (fits && format->internalFormat != glFormatOf(shape.format)->internalFormat) {
        // Another format of the same size: attach a texture view in that format instead.
        fits = bindViewTexture(*made, texture, texture.glTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_2D_ARRAY : texture.glTarget,
                               used.format, range.mip, 1, 0, uint32_t(-1));
        // The new texture view holds just the chosen level, which is its level 0. It spans all
        // slices, so firstSlice keeps its meaning and needs no change.
        range.mip = 0;
    } else {
        made->glTexture = texture.glName;
        made->glTarget = texture.glTarget;
    }
    // Taken from the view's format, not the texture's, since the two may differ in just this. The
    // pointer is tested because a format without an entry gets this far and is only rejected
    // below.
    made->srgb = format && format->srgb;
    if (!fits) {
        made->release();
        return Result::InvalidArgument;
    }
    *view = made;
    return Result::Ok;
}

Result Device::createDepthStencilView(Resource *resource, const DepthStencilViewDesc *desc, DepthStencilView **view) {
    callCounters.note(DeviceCall::CreateDepthStencilView);
    if (!view) return Result::InvalidArgument;
    *view = nullptr;
    // Depth views are made of two-dimensional textures only, multisampled and array ones included;
    // this check also makes the cast below valid.
    if (!resource || resource->getType() != ResourceTexture2D) return Result::InvalidArgument;
    Texture &texture = static_cast<Texture &>(*resource);
    const TextureShape &shape = texture.shape();
    const GlFormat *resourceFormat = glFormatOf(shape.format);
    if (!(shape.bindFlags & BindDepthStencil) || !resourceFormat->depth) return Result::InvalidArgument;
    DepthStencilViewDesc whole;
    whole.format = shape.format;
    whole.arraySize = shape.arraySize;
    whole.viewDimension = shape.samples > 1 ? (shape.arraySize > 1 ? DsvTexture2DMSArray : DsvTexture2DMS)
                                            : (shape.arraySize > 1 ? DsvTexture2DArray : DsvTexture2D);
    const DepthStencilViewDesc &used = desc ? *desc : whole;
    // Resolved as a depth format, so that a request in a related format can end up as the
    // texture's own storage format. No texture view is made here, hence the later demand that both
    // internal formats be equal.
    const GlFormat *format = glFormatOf(storageFormatOf(used.format ? used.format : shape.format, true));
    bool arrayed = used.viewDimension == DsvTexture2DArray || used.viewDimension == DsvTexture2DMSArray;
    DepthStencilView *made = new DepthStencilView(resource, used);
    AttachmentRange &range = made->range;
    range.mip = used.mipSlice;
    range.firstSlice = arrayed ? used.firstArraySlice : 0;
    range.sliceCount = arrayed ? (used.arraySize == uint32_t(-1) ? shape.arraySize - range.firstSlice : used.arraySize) : 1;
    range.layered = arrayed && range.sliceCount > 1;
    range.width = shape.mipWidth(range.mip);
    range.height = shape.mipHeight(range.mip);
    made->glTexture = texture.glName;
    made->glTarget = texture.glTarget;
    made->hasStencil = resourceFormat->stencil;
    // The range is filled in before it is checked; a view that doesn't fit is released here and
    // never reaches the caller. The null test comes first because the next one reads the format.
    if (!format || format->internalFormat != resourceFormat->internalFormat || range.mip >= shape.mipLevels ||
        range.firstSlice + range.sliceCount > shape.arraySize) {
        made->release();
        return Result::InvalidArgument;
    }
    *view = made;
    return Result::Ok;
}

Result Device::createInputLayout(const InputElementDesc *elements, uint32_t count, const InputSignature *signature,
                                 InputLayout **layout) {
    callCounters.note(DeviceCall::CreateInputLayout);
    if (!layout) return Result::InvalidArgument;
    *layout = nullptr;
    if (!signature || (count && !elements)) return Result::InvalidArgument;
    std::vector<VertexAttributeBinding> attributes;
    // One running end offset for each input slot, all starting at 0, for elements that ask to
    // follow the previous one.
    uint32_t nextOffset[VertexInputSlotCount] = {};
    for (uint32_t i = 0; i < count; i++) {
        const InputElementDesc &element = elements[i];
        const GlFormat *format = glFormatOf(element.format);
        if (!format || !format->vertexType || element.inputSlot >= VertexInputSlotCount) return Result::InvalidArgument;
        // 0xFFFFFFFF means directly after the previous element in the same slot. A 12-byte
        // position followed by an 8-byte coordinate gives offsets 0 and 12, and the next would
        // start at 20. An explicit offset moves the running one too.
        uint32_t offset = element.alignedByteOffset == 0xFFFFFFFF ? nextOffset[element.inputSlot] : element.alignedByteOffset;
        nextOffset[element.inputSlot] = offset + format->bytes;
        // An element that matches no parameter adds no attribute, but its bytes have already been
        // counted, so those after it keep their places.
        for (const SignatureParameter &parameter : signature->parameters()) {
            if (parameter.builtIn || parameter.semanticIndex != element.semanticIndex || !sameSemantic(element.semanticName, parameter.semanticName))
                continue;
            VertexAttributeBinding attribute;
            attribute.location = parameter.location;
            attribute.inputSlot = element.inputSlot;
            attribute.offset = offset;
            attribute.format = element.format;
            attribute.perInstance = element.inputSlotClass == InputPerInstanceData;
            attribute.stepRate = element.instanceDataStepRate;
            attributes.push_back(attribute);
        }
    }
    // Every input the shader reads must be fed.
    for (const SignatureParameter &parameter : signature->parameters()) {
        // Built-in inputs come from the pipeline, not from a vertex buffer, so no element has to
        // supply them.
        if (parameter.builtIn) continue;
        bool fed = std::any_of(attributes.begin(), attributes.end(),
                               [&](const VertexAttributeBinding &attribute) { return attribute.location == parameter.location; });
        if (!fed) return Result::InvalidArgument;
    }
    // Made only after all checks have passed, so the failures above have nothing to release.
    InputLayout *made = new InputLayout;
    made->attributes = attributes;
    glCreateVertexArrays(1, &made->glVertexArray);
    for (const VertexAttributeBinding &attribute : attributes) {
        const GlFormat &format = *glFormatOf(attribute.format);
        GLuint array = made->glVertexArray;
        glEnableVertexArrayAttrib(array, attribute.location);
        if (format.integer) glVertexArrayAttribIFormat(array, attribute.location, format.components, format.vertexType, attribute.offset);
        else glVertexArrayAttribFormat(array, attribute.location, format.components, format.vertexType, format.normalized, attribute.offset);
        glVertexArrayAttribBinding(array, attribute.location, attribute.inputSlot);
        // The divisor belongs to the input slot, not to the attribute. 0 advances for each vertex,
        // so an instanced step rate of 0 is raised to 1 to stay instanced.
        glVertexArrayBindingDivisor(array, attribute.inputSlot, attribute.perInstance ? std::max(1u, attribute.stepRate) : 0);
        // One bit for each slot: slots 0 and 2 give 5.
        made->usedSlots |= 1u << attribute.inputSlot;
    }
    *layout = made;
    return Result::Ok;
}

// Takes charge of `shader` on failure: it is released here, and the caller must not touch it
// again. A missing code object or one for another stage is refused before translation; a
// translation failure prints its log.
Result Device::createShader(const ShaderCode *code, ShaderStage stage, Shader *shader, DeviceCall call) {
    callCounters.note(call);
    if (!code || code->stage != stage) {
        shader->release();
        return Result::InvalidArgument;
    }
    std::string log;
    if (!translateShader(*code, *this, *shader, log)) {
        std::fprintf(stderr, "Error: couldn't create a shader stage: %s\n", log.c_str());
        shader->release();
        return Result::Failed;
    }
    return Result::Ok;
}

Result Device::createVertexShader(const ShaderCode *code, VertexShader **shader) {
    if (!shader) return Result::InvalidArgument;
    VertexShader *made = new VertexShader;
    // `made` may already be gone when this returns, so the result alone decides whether the
    // pointer is handed out. The geometry and pixel versions depend on the same rule.
    Result result = createShader(code, ShaderStage::Vertex, made, DeviceCall::CreateVertexShader);
    *shader = result == Result::Ok ? made : nullptr;
    return result;
}

Result Device::createGeometryShader(const ShaderCode *code, GeometryShader **shader) {
    if (!shader) return Result::InvalidArgument;
    GeometryShader *made = new GeometryShader;
    Result result = createShader(code, ShaderStage::Geometry, made, DeviceCall::CreateGeometryShader);
    *shader = result == Result::Ok ? made : nullptr;
    return result;
}

Result Device::createPixelShader(const ShaderCode *code, PixelShader **shader) {
    if (!shader) return Result::InvalidArgument;
    PixelShader *made = new PixelShader;
    Result result = createShader(code, ShaderStage::Pixel, made, DeviceCall::CreatePixelShader);
    *shader = result == Result::Ok ? made : nullptr;
    return result;
}

// Needs no OpenGL object: the description is wrapped as it is, with none of its values checked.
// Depth-stencil states are made the same way.
Result Device::createBlendState(const BlendDesc &desc, BlendState **state) {
    callCounters.note(DeviceCall::CreateBlendState);
    if (!state) return Result::InvalidArgument;
    *state = new BlendState(desc);
    return Result::Ok;
}

Result Device::createDepthStencilState(const DepthStencilDesc &desc, DepthStencilState **state) {
    callCounters.note(DeviceCall::CreateDepthStencilState);
    if (!state) return Result::InvalidArgument;
    *state = new DepthStencilState(desc);
    return Result::Ok;
}

Result Device::createRasterizerState(const RasterizerDesc &desc, RasterizerState **state) {
    callCounters.note(DeviceCall::CreateRasterizerState);
    if (!state) return Result::InvalidArgument;
    *state = nullptr;
    // The range tests rely on the order of the enumerators, with CullNone and FillWireframe lowest
    // and CullBack and FillSolid highest.
    if (desc.cullMode < CullNone || desc.cullMode > CullBack || desc.fillMode < FillWireframe || desc.fillMode > FillSolid)
        return Result::InvalidArgument;
    *state = new RasterizerState(desc);
    return Result::Ok;
}

Result Device::createSamplerState(const SamplerDesc &desc, SamplerState **state) {
    callCounters.note(DeviceCall::CreateSamplerState);
    if (!state) return Result::InvalidArgument;
    *state = nullptr;
    // Required to be 1 to 16 for every filter, even those that don't use it.
    if (desc.maxAnisotropy < 1 || desc.maxAnisotropy > 16) return Result::InvalidArgument;
    SamplerState *made = new SamplerState(desc);
    GLuint sampler;
    glCreateSamplers(1, &sampler);
    made->glSampler = sampler;
    uint32_t filter = desc.filter;
    // The filter is a set of bits: 0x10 for linear minification, 0x04 magnification, 0x01 between
    // levels, and 0x40 anisotropic, which implies all three. So 0x14 gives
    // GL_LINEAR_MIPMAP_NEAREST with linear magnification, and 0x15 is trilinear.
    bool anisotropic = (filter & 0x40) != 0;
    bool minLinear = anisotropic || (filter & 0x10), magLinear = anisotropic || (filter & 0x04), mipLinear = anisotropic || (filter & 0x01);
    GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                 : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(glAddressOf(desc.addressU)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(glAddressOf(desc.addressV)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(glAddressOf(desc.addressW)));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, desc.minLod);
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, desc.maxLod);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, desc.borderColor);
    // When start() has turned anisotropy off, the filters set above remain, so the sampler still
    // works and is just less sharp at slanting angles.
    if (anisotropic && anisotropicSampling)
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(desc.maxAnisotropy));
    // With this bit a lookup returns the result of comparing the texel with a reference value, as
    // shadow maps need, instead of the texel itself.
    if (filter & FilterComparisonBit) {
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, GLint(glCompareOf(desc.comparisonFunc)));
    }
    *state = made;
    return Result::Ok;
}

Result Device::createQuery(const QueryDesc &desc, Query **query) {
    callCounters.note(DeviceCall::CreateQuery);
    if (!query) return Result::InvalidArgument;
    *query = nullptr;
    if (desc.query != QueryEvent && desc.query != QueryTimestamp && desc.query != QueryTimestampDisjoint)
        return Result::InvalidArgument;
    Query *made = new Query(desc);
    // Only timestamps get an OpenGL query object here. Event and disjoint queries start with the
    // description alone.
    if (desc.query == QueryTimestamp) glGenQueries(1, &made->glQuery);
    *query = made;
    return Result::Ok;
}

Result Device::checkMultisampleQualityLevels(DxgiFormat format, uint32_t samples, uint32_t *levels) {
    if (!levels) return Result::InvalidArgument;
    *levels = 0;
    // Resolved as a colour format. Unknown and compressed formats are an invalid argument, whereas
    // a known format with an unsupported sample count succeeds with 0 levels.
    const GlFormat *found = glFormatOf(storageFormatOf(format, false));
    if (!found || !found->internalFormat || found->compressed) return Result::InvalidArgument;
    if (samples == 1) {
        *levels = 1;
    } else if (samples == 4) {
        // The one multisample count every OpenGL 4.5 device must offer for colour and depth formats.
        GLint most = 0;
        // OpenGL lists the supported counts from highest to lowest, so asking for one value gives
        // the maximum. `most` stays 0 if nothing is written.
        glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, found->internalFormat, GL_SAMPLES, 1, &most);
        *levels = most >= 4 ? 1 : 0;
    }
    return Result::Ok;
}

// Measured once for each format and then remembered, so only the first request pays for it. The
// measurement changes OpenGL state without the device context knowing, hence the invalidation;
// leaving it out would let the context skip settings it believes are still in force.
float Device::depthBiasScale(DxgiFormat depthFormat) {
    auto found = depthBiasScales.find(depthFormat);
    if (found != depthBiasScales.end()) return found->second;
    float scale = measureDepthBiasScale(depthFormat);
    depthBiasScales.emplace(depthFormat, scale);
    context->invalidateGlState();
    return scale;
}
