// Told when a push button (or a button that waits for an input) is clicked.
#pragma once

class PushButton;

class PushButtonListener {
public:
    virtual ~PushButtonListener() = default;
    virtual void onButtonClicked(PushButton *button) = 0;
};
