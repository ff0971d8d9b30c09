// Base of every object the Direct3D-style layers hand out, the compiler's code and messages as the
// device's resources: reference counted as Direct3D objects are. A new object has one reference;
// release() deletes it when the last one goes.
#pragma once

class DeviceObject {
public:
    DeviceObject() = default;
    DeviceObject(const DeviceObject &) = delete;
    DeviceObject &operator=(const DeviceObject &) = delete;

    unsigned addRef() { return ++references; }
    unsigned release() {
        unsigned left = --references;
        if (left == 0) delete this;
        return left;
    }
    unsigned referenceCount() const { return references; }

protected:
    virtual ~DeviceObject() = default;

private:
    unsigned references = 1;
};

// Releases an object if there is one and clears the pointer.
template <typename T>
void releaseObject(T *&object) {
    if (object) object->release();
    object = nullptr;
}
