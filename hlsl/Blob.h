// A block of bytes handed out by the layer, such as the shader compiler's message text (which is
// zero-terminated).
#pragma once

#include "hlsl/DeviceObject.h"

#include <cstddef>
#include <string>

class Blob : public DeviceObject {
public:
    explicit Blob(std::string bytes) : bytes(std::move(bytes)) {}
    const void *getBufferPointer() const { return bytes.c_str(); }
    size_t getBufferSize() const { return bytes.size(); }
    const char *text() const { return bytes.c_str(); }

private:
    std::string bytes;
};
