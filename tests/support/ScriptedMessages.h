#pragma once
// Message boxes answered by the test: every box is recorded, and questions take their answers
// from a queue.

#include "common/messages.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex::testing {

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

    // The answer to the next question that has none queued yet.
    void answerNext(bool yes) { answers.append(yes); }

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

} // namespace tarvex::testing
