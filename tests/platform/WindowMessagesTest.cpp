/*
 * Drives real SDL windows without a display and checks which window messages reach the recording
 * procedure, in what order and with what parameters. A test changes the window or pushes an SDL
 * event, calls pump to have the messages dispatched, and then reads the records. The fixture
 * clears the records after showing its window of 320 by 240, so the counts in a test cover only
 * its own actions. Two tests do without that window and check geometry and window classes
 * directly.
 */
#include "RecordingWindow.h"

#include "platform/Cursor.h"
#include "platform/VideoSystem.h"
#include "platform/WindowGeometry.h"

TEST_F(RecordingWindowTest, CreationSendsCreateThenTheClientSize) {
    // The fixture's window goes first, and pumping takes its quit message off the queue. With the
    // records released, index 0 then belongs to the new window.
    destroyWindow(window);
    pump();
    recordedMessages().release();
    window = createWindow("Talvo", "Quillvane", WindowStylePopup, 0, 0, 200, 100);
    ASSERT_NE(window, nullptr);
    // There is no pump in between: both messages are sent while createWindow runs.
    ASSERT_GE(recordedMessages().getCount(), 2u);
    EXPECT_EQ(recordedMessages()[0].message, WM_CREATE);
    EXPECT_EQ(recordedMessages()[1].message, WM_SIZE);
    EXPECT_EQ(recordedMessages()[1].lParam, makeLParam(200, 100));
    EXPECT_EQ(createWindow("NoSuchClass", "x", WindowStylePopup, 0, 0, 10, 10), nullptr);
}

TEST_F(RecordingWindowTest, ResizeDeliversPositionChangedAndSize) {
    SDL_SetWindowSize(sdlWindowOf(window), 400, 300);
    pump();
    Array<RecordedMessage> changes = recordedOf(WM_WINDOWPOSCHANGED);
    Array<RecordedMessage> sizes = recordedOf(WM_SIZE);
    ASSERT_EQ(changes.getCount(), 1u);
    // A clear WindowPosNoSize flag means that the size did change; a mere move sets it.
    EXPECT_FALSE(changes[0].position.flags & WindowPosNoSize);
    ASSERT_EQ(sizes.getCount(), 1u);
    EXPECT_EQ(sizes[0].wParam, static_cast<WParam>(SizeRestored));
    EXPECT_EQ(lowWord(sizes[0].lParam), 400u);
    EXPECT_EQ(highWord(sizes[0].lParam), 300u);
    WindowRect client;
    ASSERT_TRUE(getClientRect(window, client));
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
}

TEST_F(RecordingWindowTest, MoveChangesPositionWithoutSize) {
    // Only the event is made up here and the SDL window stays where it is. The message has to
    // follow from the event alone.
    pushWindowEvent(SDL_WINDOWEVENT_MOVED, 90, 80);
    pump();
    Array<RecordedMessage> changes = recordedOf(WM_WINDOWPOSCHANGED);
    ASSERT_EQ(changes.getCount(), 1u);
    EXPECT_TRUE(changes[0].position.flags & WindowPosNoSize);
    EXPECT_EQ(recordedOf(WM_SIZE).getCount(), 0u);
}

TEST_F(RecordingWindowTest, InvalidatedWindowGetsOnePaintPerPump) {
    // The pump inside the loop takes up each invalidation before the next is made, so three rounds
    // give three paints.
    for (int iteration = 0; iteration < 3; iteration++) {
        invalidateWindow(window);
        pump();
    }
    Array<RecordedMessage> paints = recordedOf(WM_PAINT);
    ASSERT_EQ(paints.getCount(), 3u);
    for (const RecordedMessage &paint : paints) {
        EXPECT_EQ(paint.paint.right, 320);
        EXPECT_EQ(paint.paint.bottom, 240);
    }
    pump();
    EXPECT_EQ(recordedOf(WM_PAINT).getCount(), 3u) << "no paint without an invalidation";
}

TEST_F(RecordingWindowTest, PaintAreaIsEmptyWhileMinimisedOrHidden) {
    // The three paints below follow these steps in order: minimised, restored, hidden. The paint
    // message comes each time, and only its rectangle tells whether there is anything to draw.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    invalidateWindow(window);
    pump();
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    invalidateWindow(window);
    pump();
    showWindow(window, false);
    invalidateWindow(window);
    pump();

    Array<RecordedMessage> paints = recordedOf(WM_PAINT);
    ASSERT_EQ(paints.getCount(), 3u);
    EXPECT_TRUE(isRectEmpty(paints[0].paint));
    EXPECT_FALSE(isRectEmpty(paints[1].paint));
    EXPECT_TRUE(isRectEmpty(paints[2].paint));

    // Minimising leaves no client area; restoring gives its size back.
    Array<RecordedMessage> sizes = recordedOf(WM_SIZE);
    // Hiding the window adds no size message, so the two are from minimising and restoring.
    ASSERT_EQ(sizes.getCount(), 2u);
    EXPECT_EQ(sizes[0].wParam, static_cast<WParam>(SizeMinimized));
    EXPECT_EQ(sizes[0].lParam, makeLParam(0, 0));
    EXPECT_EQ(sizes[1].wParam, static_cast<WParam>(SizeRestored));
    EXPECT_EQ(sizes[1].lParam, makeLParam(320, 240));
}

TEST_F(RecordingWindowTest, CloseButtonClosesTheWindowAndQuits) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // Invalidated before the close is handled, so a paint is due when the window goes away and has
    // to be dropped with it.
    invalidateWindow(window);
    // One pump covers the whole chain: the event becomes WM_CLOSE, the default handling destroys
    // the window, and WM_DESTROY makes the recording procedure post the quit message that pump
    // reports.
    EXPECT_TRUE(pump());
    ASSERT_GE(recordedMessages().getCount(), 2u);
    EXPECT_EQ(recordedMessages()[0].message, WM_CLOSE);
    EXPECT_EQ(recordedMessages()[1].message, WM_DESTROY);
    EXPECT_FALSE(isWindow(window));
    EXPECT_EQ(recordedOf(WM_PAINT).getCount(), 0u) << "a destroyed window is not painted";
}

TEST_F(RecordingWindowTest, QuitComesAfterPostedMessagesAndBeforePaint) {
    // The messages are taken one by one and never dispatched, so the order seen is that of the
    // queue itself.
    postMessage(window, WM_KEYDOWN, 65, 1);
    postQuitMessage(3);
    invalidateWindow(window);
    Message message;
    ASSERT_TRUE(peekMessage(message));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    ASSERT_TRUE(peekMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
    // The exit code given to postQuitMessage travels in wParam. The message belongs to no window,
    // so its handle is null.
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(message.window, nullptr);
    ASSERT_TRUE(peekMessage(message));
    EXPECT_EQ(message.message, WM_PAINT);
    // The paint isn't offered again once taken, even though nobody has handled it.
    EXPECT_FALSE(peekMessage(message));
}

TEST_F(RecordingWindowTest, DestroyedHandleIsRefusedEverywhere) {
    // Posted while the window still exists, so it is waiting in the queue when the window is
    // destroyed.
    postMessage(window, WM_KEYDOWN, 65, 1);
    WindowHandle gone = window;
    ASSERT_TRUE(destroyWindow(gone));
    // Cleared so that TearDown doesn't pass on the old handle; the copy in gone serves for the
    // checks below.
    window = nullptr;
    EXPECT_TRUE(pump()) << "destroying posts the quit message through WM_DESTROY";
    EXPECT_EQ(recordedOf(WM_KEYDOWN).getCount(), 0u) << "messages of a destroyed window are dropped";
    EXPECT_EQ(recordedOf(WM_DESTROY).getCount(), 1u);

    WindowRect rect;
    WindowPoint point;
    EXPECT_FALSE(destroyWindow(gone));
    EXPECT_FALSE(postMessage(gone, WM_KEYDOWN, 65, 1));
    EXPECT_EQ(sendMessage(gone, WM_KEYDOWN, 65, 1), 0);
    EXPECT_FALSE(getClientRect(gone, rect));
    EXPECT_FALSE(clientToScreen(gone, point));
    EXPECT_FALSE(invalidateWindow(gone));
    EXPECT_FALSE(setWindowCaption(gone, "x"));
    // A message made by hand with the old handle reaches no procedure and yields 0.
    EXPECT_EQ(dispatchMessage(Message{gone, WM_PAINT, 0, 0}), 0);
}

TEST_F(RecordingWindowTest, CaptionAndScreenCoordinates) {
    ASSERT_TRUE(setWindowCaption(window, "Quillvane (800x600)"));
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindowOf(window)), "Quillvane (800x600)");

    int x = 0, y = 0;
    // Asks SDL for the position instead of assuming the 40, 30 of the fixture, as the window may
    // have been placed elsewhere.
    SDL_GetWindowPosition(sdlWindowOf(window), &x, &y);
    WindowPoint point{5, 7};
    ASSERT_TRUE(clientToScreen(window, point));
    EXPECT_EQ(point.x, x + 5);
    EXPECT_EQ(point.y, y + 7);
    // Converts the point in place, so the way back has to end at the 5, 7 it started from.
    ASSERT_TRUE(screenToClient(window, point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 7);
}

TEST(WindowGeometry, WorkAreaAndPopupRectangle) {
    ASSERT_TRUE(startVideoSystem());
    WindowRect work;
    ASSERT_TRUE(getMonitorWorkArea(0, work));
    EXPECT_FALSE(isRectEmpty(work));
    EXPECT_FALSE(getMonitorWorkArea(99, work));

    WindowRect rect{0, 0, 640, 480};
    // A popup has no frame, so the window needs no more room than its 640 by 480 client area.
    ASSERT_TRUE(adjustWindowRect(rect, WindowStylePopup));
    EXPECT_EQ(rect.right - rect.left, 640);
    EXPECT_EQ(rect.bottom - rect.top, 480);
}

TEST_F(RecordingWindowTest, MovingTheCursorArrivesAsAMouseMove) {
    WindowPoint target{15, 25};
    // Turned into screen coordinates in place, as setCursorPos expects them. The mouse message
    // carries client coordinates again, 15 and 25, while getCursorPos answers in screen
    // coordinates.
    clientToScreen(window, target);
    ASSERT_TRUE(setCursorPos(target.x, target.y));
    pump();
    Array<RecordedMessage> moves = recordedOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.getCount(), 1u);
    EXPECT_EQ(moves[0].lParam, makeLParam(15, 25));
    WindowPoint cursor;
    ASSERT_TRUE(getCursorPos(cursor));
    EXPECT_EQ(cursor.x, target.x);
    EXPECT_EQ(cursor.y, target.y);

    showCursor(false);
    // SDL_QUERY only asks for the state and leaves the cursor as it is.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    showCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(WindowClass, NamesAreUniqueAndNeedAProcedure) {
    WindowClass windowClass;
    windowClass.name = "Talvo";
    // The refused attempt mustn't take up the name, since the same class is registered
    // successfully once it has a procedure.
    EXPECT_FALSE(registerWindowClass(windowClass)) << "no procedure";
    windowClass.procedure = defaultWindowProcedure;
    ASSERT_TRUE(registerWindowClass(windowClass));
    EXPECT_FALSE(registerWindowClass(windowClass)) << "registered twice";
    const WindowClass *found = findWindowClass("Talvo");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->procedure, defaultWindowProcedure);
    // Class names are compared with regard to case, unlike the names in the registry.
    EXPECT_EQ(findWindowClass("talvo"), nullptr);
    // Frees the name for the fixture, whose SetUp registers a class "Talvo" and fails if it is
    // taken.
    EXPECT_TRUE(unregisterWindowClass("Talvo"));
    EXPECT_EQ(findWindowClass("Talvo"), nullptr);
}
