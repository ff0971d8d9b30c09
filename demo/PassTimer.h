// GPU times of the frame's passes from timestamp queries: a stamp before the first pass and after each
// one, inside a timestamp-disjoint query that gives the clock's rate. The demo stamps the passes it
// draws while a timer is attached to it.
#pragma once

class Device;
class DeviceContext;
class Query;

enum FramePass { PassFill, PassAmbient, PassLights, PassCopy, PassEdges, FramePassCount };
const char *framePassName(FramePass pass);

class PassTimer {
public:
    PassTimer() = default;
    ~PassTimer();
    PassTimer(const PassTimer &) = delete;
    PassTimer &operator=(const PassTimer &) = delete;

    // Makes the queries; false (reported) when the device refuses one.
    bool create(Device *device);
    void beginFrame();
    void endPass(FramePass pass);
    void endFrame();
    // Waits for the frame's stamps and gives each pass's time in milliseconds, 0 for a pass the frame
    // did not draw. False (reported) for a disjoint clock or a failed query.
    bool read(double (&milliseconds)[FramePassCount]);

private:
    void stamp(int slot);

    DeviceContext *context = nullptr;
    Query *disjoint = nullptr;
    Query *stamps[FramePassCount + 1] = {};
    bool stamped[FramePassCount + 1] = {};
};
