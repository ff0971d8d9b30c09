// The program's life from start to end: the set-up steps, the device cycles with their main loops,
// and the tear-down. A main function makes the application object, points `app` at it and returns
// what runApplication returns.
#pragma once

// Runs the application that `app` points to and deletes it at the end; the result is the quit
// message's code, 1 when init, prepareDevice, openDevice or load failed (their own messages say
// why), and 0 when the window class could not be registered.
int runApplication();

// Reads joystick 0's capabilities into the application's poll record; without a joystick the
// poll flags stay 0.
void queryJoystick();
// One main-loop iteration; false once the quit message has been taken, with its code in exitCode.
bool runLoopIteration(int &exitCode);
