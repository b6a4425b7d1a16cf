#pragma once
// The three kinds of message box the program shows. Windows show them through this interface
// so that tests can answer them (ScriptedMessages); the Qt boxes live in common/gui.

#include <QList>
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
};

// Records every message and answers questions from a queue (Yes when the queue is empty).
class ScriptedMessages : public Messages {
public:
    enum class Kind { Error, Warning, Question };
    struct Shown {
        Kind kind;
        QString text;
    };

    void error(const QString& text) override { shown.append({Kind::Error, text}); }
    void warning(const QString& text) override { shown.append({Kind::Warning, text}); }
    bool question(const QString& text) override
    {
        shown.append({Kind::Question, text});
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    QStringList texts() const
    {
        QStringList list;
        for (const Shown& s : shown)
            list.append(s.text);
        return list;
    }
    void clear() { shown.clear(); }

    QList<Shown> shown;
    QList<bool> answers;
};

} // namespace tarvex
