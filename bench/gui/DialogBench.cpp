// Cost of drawing a whole dialog on the real device layer, as the application draws it every frame:
// two tabs, two check boxes, two buttons, a slider and an open drop-down list.
#include "../renderer/Screen2D.h"

#include "gui/CheckBox.h"
#include "gui/Dialog.h"
#include "gui/DropDownList.h"
#include "gui/Label.h"
#include "gui/PushButton.h"
#include "gui/Slider.h"

namespace {

Dialog *makeDialog() {
    Dialog *dialog = new Dialog(10, 10, 340, 280, false, true);
    int main = dialog->addTab("Options");
    int keys = dialog->addTab("Keys");
    dialog->addWidget(main, new CheckBox("Fullscreen", 0, 0, 120, true));
    dialog->addWidget(main, new CheckBox("VSync", 130, 0, 120, false));
    PushButton *pressed = new PushButton("Apply", 0, 44, 100, 30);
    pressed->pressed = true;
    dialog->addWidget(main, pressed);
    dialog->addWidget(main, new PushButton("Configure keys", 120, 44, 100, 30));
    dialog->addWidget(main, new Slider(0.004f));
    DropDownList *list = new DropDownList(120);
    for (const char *item : {"800x600", "1024x768", "1280x1024"}) list->addItem(item);
    list->selected = 1;
    list->isOpen = true;
    dialog->addWidget(main, list);
    dialog->addWidget(keys, new Label("Forward", 0, 200));
    return dialog;
}

void DrawDialog(benchmark::State &state) {
    Screen screen(360, 300);
    if (!screen.renderer) return state.SkipWithError("no device");
    screen.loadFont();
    if (screen.font < 0) return state.SkipWithError("no font");
    Dialog *dialog = makeDialog();
    // The first frame makes the shared textures; the frames measured make nothing.
    dialog->draw(screen.renderer, screen.font, screen.sampler, screen.blend, screen.depth);
    unsigned i = 0, before = drawCalls(screen.device), draws = screen.device->counters().count(DeviceCall::Draw);
    for (auto _ : state) {
        dialog->draw(screen.renderer, screen.font, screen.sampler, screen.blend, screen.depth);
        screen.settle(state, ++i);
    }
    reportCalls(state, screen.device, before, "device calls/frame");
    state.counters["draws/frame"] = benchmark::Counter(
        double(screen.device->counters().count(DeviceCall::Draw) - draws) / double(state.iterations()));
    delete dialog;
}
BENCHMARK(DrawDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
