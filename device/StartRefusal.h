// A machine without video, a display adapter, a display or a capable driver, as the display layer
// would report it: a test picks one step of opening a device to be refused, to see the layers above
// report that step's failure. Nothing is refused until a test asks.
#pragma once

enum class StartStep { None, CreateFactory, EnumAdapters, EnumOutputs, CreateDevice };

// From now on that step fails: createFactory and createDevice with Failed, enumAdapters and
// enumOutputs with NotFound at every index. None refuses nothing again.
void refuseStartStep(StartStep step);
bool isStartStepRefused(StartStep step);
