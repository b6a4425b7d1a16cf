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

    // Records the question with its answers; takes the next queued choice (the first answer when
    // none is queued).
    int choice(const QString& text, const QStringList& offered) override
    {
        shown.append({Kind::Question, text});
        offeredAnswers = offered;
        return choices.isEmpty() ? 0 : choices.takeFirst();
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
    QList<int> choices; // indices into a choice's answers
    QStringList offeredAnswers; // the answers of the last choice
};

} // namespace tarvex::testing
