#pragma once
// For the benchmarks that open windows: any message a window shows is a
// failure. It is printed and counted, and the program then prints no figures.

#include "ui/MessagePresenter.h"

#include <cstdio>

namespace kelvora::bench {

class StderrPresenter final : public ui::MessagePresenter {
public:
    ui::Answer present(const ui::ShownMessage& message) override {
        ++count;
        std::fprintf(stderr, "message %d: %s: %s\n", message.number, qPrintable(message.title),
                     qPrintable(message.text));
        return message.defaultButton;
    }
    int count = 0;
};

} // namespace kelvora::bench
