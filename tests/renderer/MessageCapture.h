// Collects the message boxes shown while it lives, as "caption|text".
#pragma once

#include "platform/MessageBox.h"

#include <string>
#include <vector>

class MessageCapture {
public:
    MessageCapture() {
        messages().clear();
        previous = setMessageBoxSink(keep);
    }
    ~MessageCapture() { setMessageBoxSink(previous); }
    const std::vector<std::string> &shown() const { return messages(); }

    // Only the texts of error boxes; anything else is marked so that a test sees it.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const std::string &m : messages())
            texts.push_back(m.rfind("Error|", 0) == 0 && m.back() == '#' ? m.substr(6, m.size() - 7) : "?" + m);
        return texts;
    }

private:
    static std::vector<std::string> &messages() {
        static std::vector<std::string> list;
        return list;
    }
    static void keep(const char *text, const char *caption, unsigned flags) {
        messages().push_back(std::string(caption) + "|" + text + (flags == MessageBoxIconError ? "#" : "!"));
    }
    MessageBoxSink previous;
};
