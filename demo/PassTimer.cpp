/*
 * Measures GPU time per pass by differences between timestamps written into the command stream.
 * After create, a frame goes beginFrame, endPass for each pass drawn, endFrame, then read, which
 * blocks until the results arrive. The stamped flags carry from recording to reading which passes
 * took place.
 */
#include "demo/PassTimer.h"

#include "device/Device.h"
#include "device/DeviceContext.h"
#include "platform/MessageBox.h"

#include <cstdint>

namespace {

// Polls a query until the device has its result.
Result waitFor(DeviceContext *context, Query *query, void *data, uint32_t size) {
    Result result;
    // False means not ready yet; a failure ends the wait as well and reaches the caller.
    while ((result = context->getData(query, data, size, 0)) == Result::False) {
    }
    return result;
}

}  // namespace

const char *framePassName(FramePass pass) {
    static const char *const names[FramePassCount] = {"fill", "ambient", "lights", "copy", "edges"};
    return names[pass];
}

PassTimer::~PassTimer() {
    releaseObject(disjoint);
    for (Query *&query : stamps) releaseObject(query);
}

bool PassTimer::create(Device *device) {
    context = device->getImmediateContext();
    QueryDesc desc;
    desc.query = QueryTimestampDisjoint;
    if (device->createQuery(desc, &disjoint) != Result::Ok)
        return showErrorAndFail("Couldn't create timestamp-disjoint query");
    desc.query = QueryTimestamp;
    for (Query *&query : stamps)
        if (device->createQuery(desc, &query) != Result::Ok) return showErrorAndFail("Couldn't create timestamp query");
    return true;
}

void PassTimer::stamp(int slot) {
    // A timestamp query has no begin; end alone records the time.
    context->end(stamps[slot]);
    stamped[slot] = true;
}

void PassTimer::beginFrame() {
    // Flags left from the previous frame would make read take old ticks for a pass this frame
    // skipped.
    for (bool &done : stamped) done = false;
    context->begin(disjoint);
    stamp(0);
}

// Slot 0 holds the frame's start, so a pass ends in the slot after its own number.
void PassTimer::endPass(FramePass pass) { stamp(pass + 1); }

void PassTimer::endFrame() { context->end(disjoint); }

bool PassTimer::read(double (&milliseconds)[FramePassCount]) {
    QueryDataTimestampDisjoint clock;
    if (waitFor(context, disjoint, &clock, sizeof(clock)) != Result::Ok)
        return showErrorAndFail("Couldn't read the GPU clock");
    if (clock.disjoint || clock.frequency == 0) return showErrorAndFail("The GPU clock was disjoint during the frame");
    uint64_t ticks[FramePassCount + 1] = {};
    for (int slot = 0; slot <= FramePassCount; slot++)
        if (stamped[slot] && waitFor(context, stamps[slot], &ticks[slot], sizeof(ticks[slot])) != Result::Ok)
            return showErrorAndFail("Couldn't read a GPU timestamp");
    // A pass that was not drawn leaves no stamp; the next one is timed from the last stamp before it.
    int last = 0;
    for (int pass = 0; pass < FramePassCount; pass++) {
        milliseconds[pass] = 0;
        if (!stamped[pass + 1]) continue;
        // The ticks are unsigned, so a stamp that isn't later gives 0 instead of a wrapped
        // difference. At 1,000,000 ticks a second, 1000 to 3000 is 2 ms.
        if (ticks[pass + 1] > ticks[last])
            milliseconds[pass] = double(ticks[pass + 1] - ticks[last]) * 1000.0 / double(clock.frequency);
        last = pass + 1;
    }
    return true;
}
