#pragma once
#include "common/messages.h"

class QWidget;

namespace tarvex {

// Modal message boxes over the active window, captioned with the software code.
class QtMessages : public Messages {
public:
    void error(const QString& text) override;
    void warning(const QString& text) override;
    bool question(const QString& text) override;
};

} // namespace tarvex
