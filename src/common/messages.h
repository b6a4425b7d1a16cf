#pragma once
// The three kinds of message box the program shows. Windows show them through this interface
// so that tests can answer them; the Qt boxes live in common/gui.

#include <QString>
#include <QStringList>

namespace tarvex {

class Messages {
public:
    virtual ~Messages() = default;
    // Error symbol, one OK button.
    virtual void error(const QString& text) = 0;
    // Warning symbol, one OK button.
    virtual void warning(const QString& text) = 0;
    // Question symbol, Yes and No; true for Yes.
    virtual bool question(const QString& text) = 0;
    // Question symbol, one button per answer, in order; the index of the answer taken. Escape
    // and closing the box take the last answer, which must be the one that changes nothing.
    virtual int choice(const QString& text, const QStringList& answers) = 0;
};

} // namespace tarvex
