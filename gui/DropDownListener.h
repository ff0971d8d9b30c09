// Told when the user picks another item of a drop-down list.
#pragma once

class DropDownList;

class DropDownListener {
public:
    virtual ~DropDownListener() = default;
    virtual void onDropDownChanged(DropDownList *list) = 0;
};
