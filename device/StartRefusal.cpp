/*
 * Holds a single process-wide refused step, so a new request replaces the last one.
 */
#include "device/StartRefusal.h"

namespace {

StartStep &refusedStep() {
    static StartStep step = StartStep::None;
    return step;
}

}  // namespace

void refuseStartStep(StartStep step) { refusedStep() = step; }

bool isStartStepRefused(StartStep step) { return step != StartStep::None && refusedStep() == step; }
