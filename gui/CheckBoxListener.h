// Told when the user toggles a check box.
#pragma once

class CheckBox;

class CheckBoxListener {
public:
    virtual ~CheckBoxListener() = default;
    virtual void onCheckBoxClicked(CheckBox *checkBox) = 0;
};
