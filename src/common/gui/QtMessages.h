#pragma once
#include "common/messages.h"

#include <QString>

#include <functional>

class QWidget;

namespace tarvex {

// The captions of the message boxes' buttons, in the language of the moment.
struct MessageButtonTexts {
    QString ok;
    QString cancel;
    QString yes;
    QString no;
};

// Modal message boxes over the active window, captioned with the software code. The buttons
// carry the texts that buttonTexts gives when the box opens (Qt's own, in English, without it).
class QtMessages : public Messages {
public:
    using ButtonTexts = std::function<MessageButtonTexts()>;

    explicit QtMessages(ButtonTexts buttonTexts = {});

    void error(const QString& text) override;
    void warning(const QString& text) override;
    bool question(const QString& text) override;
    int choice(const QString& text, const QStringList& answers) override;

private:
    ButtonTexts buttonTexts_;
};

} // namespace tarvex
