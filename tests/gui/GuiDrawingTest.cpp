// A whole dialog drawn on the device and read back: chosen pixels have the colours the controls
// are drawn in, and the frame matches a reference picture in data/ within a tolerance. After a
// deliberate change in the look, run the test with QV_UPDATE_GUI_REFERENCE=1 to write the new
// reference (then look at it and commit it).
#include "../renderer/TexturePixelTest.h"
#include "PngFile.h"

#include "gui/CheckBox.h"
#include "gui/Dialog.h"
#include "gui/DialogTab.h"
#include "gui/DropDownList.h"
#include "gui/Label.h"
#include "gui/PushButton.h"
#include "gui/Slider.h"
#include "images/Image.h"
#include "renderer/FontRecord.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int ScreenWidth = 360, ScreenHeight = 300;
constexpr int Tolerance = 8;  // per channel, against the reference
const float Background[4] = {0.2f, 0.2f, 0.2f, 1};
const uint8_t Ink[3] = {20, 20, 120};

struct Color {
    float r, g, b;
};

// Source-over blending of a colour with alpha onto an opaque one.
Color over(const float (&source)[4], Color below) {
    const float a = source[3];
    return {source[0] * a + below.r * (1 - a), source[1] * a + below.g * (1 - a), source[2] * a + below.b * (1 - a)};
}

class GuiDrawingTest : public TexturePixelTest {
protected:
    void SetUp() override {
        TexturePixelTest::SetUp();
        linearSampler = renderer->addSamplerState(FilterLinear, Renderer::AddressClamp, Renderer::AddressClamp,
                                                  Renderer::AddressClamp, 0, 16, 0, nullptr);
        alphaBlend = renderer->addBlendState(BlendSrcAlpha, BlendInvSrcAlpha, BlendSrcAlpha, BlendInvSrcAlpha,
                                             BlendOpAdd, BlendOpAdd, 15, false);
        font = addTestFont();
        ASSERT_GE(font, 0);
    }

    // Every glyph is the same block of ink, half a character width wide, with clear rows above and
    // below it and a clear column after it: 8 x 8 texels, ink in columns 1-5 and rows 2-5.
    int addTestFont() {
        std::vector<uint32_t> texels(64, 0);
        for (int row = 2; row <= 5; row++)
            for (int column = 1; column <= 5; column++) texels[size_t(row * 8 + column)] = rgba(Ink[0], Ink[1], Ink[2]);
        Image image;
        if (!image.createFromPixels(PixelFormat::RGBA8, 8, 8, texels.data())) return -1;
        const std::string path = tempPath("glyphs.dds");
        if (!image.writeDds(path.c_str())) return -1;
        FILE *file = std::tmpfile();
        const uint32_t header = 0;
        std::fwrite(&header, 4, 1, file);
        const FontGlyph glyph = {0, 0, 1, 1, 0.5f};
        for (int i = 0; i < 256; i++) std::fwrite(&glyph, sizeof(glyph), 1, file);
        std::rewind(file);
        int handle = renderer->addFont(path.c_str(), file, linearSampler);
        std::remove(path.c_str());
        return handle;
    }

    // The dialog of the pictures: two tabs, the first showing a checked and an unchecked box, a
    // pressed and a released button, a slider and an open drop-down list.
    static Dialog *makeDialog() {
        Dialog *dialog = new Dialog(10, 10, 340, 280, false, true);
        int main = dialog->addTab("Main");
        int keys = dialog->addTab("Keys");
        dialog->addWidget(main, new CheckBox("On", 0, 0, 120, true));
        dialog->addWidget(main, new CheckBox("Off", 130, 0, 120, false));
        PushButton *pressed = new PushButton("Go", 0, 44, 100, 30);
        pressed->pressed = true;
        dialog->addWidget(main, pressed);
        dialog->addWidget(main, new PushButton("Stop", 120, 44, 100, 30));
        dialog->addWidget(main, new Slider(0.004f));
        DropDownList *list = new DropDownList(120);
        for (const char *item : {"Low", "Mid", "High"}) list->addItem(item);
        list->selected = 1;
        list->isOpen = true;
        dialog->addWidget(main, list);
        dialog->addWidget(keys, new Label("Nothing here", 0, 200));
        return dialog;
    }

    // Draws the widget over the background into a new target and reads the frame back as RGB.
    RgbPicture drawFrame(Widget &widget) {
        int target = renderer->addRenderTarget(ScreenWidth, ScreenHeight, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0);
        renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
        renderer->clear(true, false, false, Background, 1, 0);
        renderer->set2DTransform(0, ScreenWidth, 0, ScreenHeight);
        widget.draw(renderer, font, linearSampler, alphaBlend, depthOff);
        RgbPicture picture;
        picture.width = ScreenWidth;
        picture.height = ScreenHeight;
        for (uint32_t texel : readTexels(target))
            for (int shift : {0, 8, 16}) picture.rgb.push_back(uint8_t(texel >> shift));
        return picture;
    }

    int linearSampler = -1, alphaBlend = -1, font = -1;
};

// The pixel's colour matches the expected one to within two steps a channel.
::testing::AssertionResult pixelIs(const RgbPicture &picture, int x, int y, Color expected) {
    const uint8_t *p = &picture.rgb[size_t((y * picture.width + x) * 3)];
    const float want[3] = {expected.r * 255, expected.g * 255, expected.b * 255};
    for (int c = 0; c < 3; c++) {
        if (std::abs(float(p[c]) - want[c]) > 2.0f)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(p[0]) << ", "
                                                 << int(p[1]) << ", " << int(p[2]) << "), expected (" << want[0]
                                                 << ", " << want[1] << ", " << want[2] << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GuiDrawingTest, DialogWithItsControls) {
    Dialog *dialog = makeDialog();
    const RgbPicture frame = drawFrame(*dialog);
    ASSERT_EQ(frame.rgb.size(), size_t(ScreenWidth * ScreenHeight * 3));

    const Color background = {0.2f, 0.2f, 0.2f}, black = {0, 0, 0}, white = {1, 1, 1};
    const Color ink = {Ink[0] / 255.0f, Ink[1] / 255.0f, Ink[2] / 255.0f};
    const Color panel = over(dialog->color, background);
    struct Check {
        const char *what;
        int x, y;
        Color color;
    } checks[] = {
        {"outside the dialog", 5, 150, background},
        {"panel", 300, 270, panel},
        {"current tab's header", 40, 29, over({0.3f, 0.4f, 1.0f, 0.65f}, panel)},
        {"other tab's header", 100, 29, panel},
        {"header frame", 27, 40, black},
        {"header text", 33, 42, ink},
        {"separator", 200, 58, black},
        {"check mark's ink", 32, 79, black},
        {"check mark's background", 31, 71, white},
        {"unchecked box", 166, 76, white},
        {"check box frame", 157, 76, black},
        {"pressed button", 35, 110, {0.25f, 0.375f, 0.5f}},
        {"button", 155, 110, {0.5f, 0.75f, 1.0f}},
        {"button frame", 147, 110, black},
        {"button text", 177, 117, ink},
        {"slider", 250, 141, over({1.0f, 0.2f, 0.2f, 0.65f}, panel)},
        {"slider track", 250, 150, black},
        {"slider knob under the open list", 140, 145, over({1.0f, 1.0f, 0.0f, 0.65f}, black)},
        {"open list", 100, 240, over({1.0f, 1.0f, 0.0f, 0.65f}, panel)},
        {"open list frame", 27, 240, black},
        {"arrow box bar", 183, 200, black},
        {"up arrow", 200, 190, black},
        {"close button", 330, 30, {0.5f, 0.75f, 1.0f}},
    };
    for (const Check &c : checks) EXPECT_TRUE(pixelIs(frame, c.x, c.y, c.color)) << c.what;

    // The panel's edge fades outwards, from the panel's colour to the background.
    int previous = 256;
    for (int x = 17; x >= 10; x--) {
        const int green = frame.rgb[size_t((150 * ScreenWidth + x) * 3 + 1)];
        EXPECT_LT(green, previous) << x;
        previous = green;
    }
    EXPECT_GT(frame.rgb[size_t((150 * ScreenWidth + 17) * 3 + 1)], 0.9f * panel.g * 255);
    EXPECT_LT(frame.rgb[size_t((150 * ScreenWidth + 10) * 3 + 1)], (background.g + 0.15f) * 255);

    const std::string reference = std::string(QV_GUI_TEST_DATA) + "/dialog.png";
    if (std::getenv("QV_UPDATE_GUI_REFERENCE")) {
        ASSERT_TRUE(writePng(reference, frame)) << reference;
        std::printf("wrote %s\n", reference.c_str());
    }
    RgbPicture expected;
    ASSERT_TRUE(readPng(reference, expected)) << reference << " can't be read";
    ASSERT_EQ(expected.width, ScreenWidth);
    ASSERT_EQ(expected.height, ScreenHeight);
    int differing = 0, largest = 0;
    for (size_t i = 0; i < frame.rgb.size(); i++) {
        const int difference = std::abs(int(frame.rgb[i]) - int(expected.rgb[i]));
        if (difference > Tolerance) differing++;
        if (difference > largest) largest = difference;
    }
    if (differing > 0) {
        const std::string actual = tempPath("dialog.png");
        writePng(actual, frame);
        ADD_FAILURE() << differing << " channel values differ from " << reference << " by more than " << Tolerance
                      << " (at most " << largest << "); the frame drawn is in " << actual;
    }
    delete dialog;
}

TEST_F(GuiDrawingTest, SharedTexturesAreMadeOnFirstDrawByEachRenderer) {
    EXPECT_EQ(renderer->findSharedTexture(CheckBox::TextureName), NoHandle);
    EXPECT_EQ(renderer->findSharedTexture(Dialog::TextureName), NoHandle);
    Dialog *dialog = makeDialog();
    const unsigned before = renderer->textures.getCount();
    drawFrame(*dialog);
    EXPECT_EQ(renderer->textures.getCount(), before + 3);  // the target, the check mark and the corner
    const int checkMark = renderer->findSharedTexture(CheckBox::TextureName);
    const int corner = renderer->findSharedTexture(Dialog::TextureName);
    ASSERT_GE(checkMark, 0);
    ASSERT_GE(corner, 0);

    // An opaque grey-level mark, and a quarter disc fading from its corner in all four channels.
    const std::vector<uint32_t> mark = readTexels(checkMark);
    ASSERT_EQ(mark.size(), 256u);
    EXPECT_EQ(mark[11 * 16 + 3], rgba(0, 0, 0));
    EXPECT_EQ(mark[1 * 16 + 15], rgba(0x97, 0x97, 0x97));
    EXPECT_EQ(mark[0], rgba(255, 255, 255));
    const std::vector<uint32_t> disc = readTexels(corner);
    ASSERT_EQ(disc.size(), 1024u);
    struct Texel {
        int column, row;
        uint32_t v;
    } texels[] = {{0, 0, 255}, {3, 4, 214}, {4, 3, 214}, {30, 0, 9}, {31, 0, 0}, {0, 31, 0}, {31, 31, 0}, {22, 22, 0}};
    for (const Texel &t : texels) EXPECT_EQ(disc[size_t(t.row * 32 + t.column)], rgba(t.v, t.v, t.v, t.v)) << t.column << "," << t.row;

    // Every check box and dialog shares them.
    Dialog *second = makeDialog();
    drawFrame(*second);
    EXPECT_EQ(renderer->textures.getCount(), before + 4);
    EXPECT_EQ(renderer->findSharedTexture(CheckBox::TextureName), checkMark);
    EXPECT_EQ(renderer->findSharedTexture(Dialog::TextureName), corner);

    // They are the renderer's: the renderer of the next device cycle makes its own.
    OpenRenderer next(device);
    dialog->draw(&next, NoHandle, -1, NoHandle, NoHandle);
    EXPECT_EQ(next.textures.getCount(), 2u);  // the panel is drawn first
    EXPECT_EQ(next.findSharedTexture(Dialog::TextureName), 0);
    EXPECT_EQ(next.findSharedTexture(CheckBox::TextureName), 1);
    EXPECT_EQ(renderer->textures.getCount(), before + 4);
    delete second;
    delete dialog;
}

}  // namespace
