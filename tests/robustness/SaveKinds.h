#pragma once
// Every writer of the program behind one signature, each with two different models, so the
// fault tests and their helper process can save any file by name.

#include <QList>
#include <QString>
#include <QStringList>

namespace robustness {

struct SaveOutcome {
    bool ok = false;
    bool incomplete = false; // the images only: bank1.bin replaced, bank2.bin not
    QString error;
};

struct SaveKind {
    QString name;
    // The target is a folder that receives several files (the images), not a file.
    bool folder = false;
    QStringList fileNames; // for a folder target: the files it receives, in writing order
    SaveOutcome (*save)(const QString& target, int variant) = nullptr; // variant 0 or 1
};

const QList<SaveKind>& saveKinds();
const SaveKind* findSaveKind(const QString& name);

// The files a save of this kind replaces.
QStringList targetFiles(const SaveKind& kind, const QString& target);

} // namespace robustness
