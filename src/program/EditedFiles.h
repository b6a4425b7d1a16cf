#pragma once
// What a window read from the files its OK writes, so that the OK neither overwrites unasked a file
// that another program has changed since (another Tarvex, an editor, a "git pull"), nor replaces a
// file it could not read without keeping what that file held.
//
// The window notes its files before it reads them (opened), says which it could not read
// (readFailed), and lets beforeSave() run before it writes and afterSave() after.

#include "common/files.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

class LanguageTable;
class Messages;

namespace FileSafetyText {
enum : int {
    KeptIntro = 35, // "This file could not be read when the window opened; it is now saved anew:"
    KeptWhere = 36, // "What it held is kept beside it, in:"
    ChangedIntro = 37, // "This file was changed by another program since this window opened:"
    OverwriteQuestion = 38, // "Overwrite it?"
    CannotKeep = 39, // "... its content cannot be kept beside it, so it is not replaced:"
    SettingsUnreadable = 40, // "The program's settings could not be read; it starts with the defaults:"
    Overwrite = 721, // "Overwrite"
    CloseWithoutSaving = 722, // "Close without saving"
    StayOpen = 723, // "Stay open"
};
} // namespace FileSafetyText

class EditedFiles {
public:
    // Before the window reads: what each file is now. Forgets what was noted before.
    void opened(const QStringList& paths);
    // The window could not read this file (not well-formed, or unreadable): the next save keeps
    // what it holds beside it first.
    void readFailed(const QString& path);

    const QStringList& paths() const { return paths_; }
    // The files that are there now and differ from what the window read (or from its last save).
    QStringList changedSinceRead() const;
    // The files the window could not read and whose content is not yet kept.
    QStringList unreadable() const;

    enum class Go {
        Save, // the files may be written
        Declined, // the user said No to overwriting a changed file
        CannotKeep, // an unreadable file's content could not be kept (an error box said so)
        Skipped, // closing: the user chose to close without saving
    };
    // Before the files are written: a Yes/No question for each changed file, then each unreadable
    // file's content kept beside it. When the window is closing, the question offers Overwrite,
    // Close without saving (Skipped) and Stay open (Declined) instead.
    Go beforeSave(Messages& messages, const LanguageTable& lang, bool closing = false);
    // This file has been written: what it is now is the window's own.
    void saved(const QString& path);
    // After every file was written: one warning naming each kept file and where its content is,
    // and every file noted as it is now.
    void afterSave(Messages& messages, const LanguageTable& lang);

private:
    struct Entry {
        QString path;
        FileSnapshot read; // what the window read, or last saved
        bool unreadable = false;
        QString kept; // where its content was kept by the pending save
    };
    Entry* find(const QString& path);

    QStringList paths_;
    QList<Entry> entries_;
};

} // namespace tarvex
