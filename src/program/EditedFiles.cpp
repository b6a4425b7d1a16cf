/*
 * Compares a stored snapshot of each file with a fresh one to guard the window's writes. opened()
 * fills one Entry per path, beforeSave() settles changed files with the user and then has
 * unreadable content kept, and afterSave() reports what was kept and takes new snapshots. The
 * entries carry the state between these calls, so afterSave() depends on the kept paths that
 * beforeSave() stored.
 */
#include "program/EditedFiles.h"

#include "common/messages.h"
#include "lang/LanguageTable.h"

#include <QDir>

namespace tarvex {

namespace {
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

void EditedFiles::opened(const QStringList& paths)
{
    paths_ = paths;
    entries_.clear();
    for (const QString& path : paths)
        entries_.append(Entry{path, FileSnapshot::of(path), false, QString()});
}

void EditedFiles::readFailed(const QString& path)
{
    if (Entry* e = find(path))
        e->unreadable = true;
}

EditedFiles::Entry* EditedFiles::find(const QString& path)
{
    for (Entry& e : entries_) {
        if (e.path == path)
            return &e;
    }
    return nullptr;
}

QStringList EditedFiles::changedSinceRead() const
{
    QStringList changed;
    for (const Entry& e : entries_) {
        // A file removed meanwhile holds nothing a save could lose.
        const FileSnapshot now = FileSnapshot::of(e.path);
        if (now.exists && !(now == e.read))
            changed.append(e.path);
    }
    return changed;
}

QStringList EditedFiles::unreadable() const
{
    QStringList list;
    for (const Entry& e : entries_) {
        if (e.unreadable && e.kept.isEmpty())
            list.append(e.path);
    }
    return list;
}

EditedFiles::Go EditedFiles::beforeSave(Messages& messages, const LanguageTable& lang, bool closing)
{
    // All questions come before the first file is kept, so a refusal at any of them returns with
    // no entry altered.
    for (const QString& path : changedSinceRead()) {
        const QString question = lang.text(FileSafetyText::ChangedIntro) + QLatin1Char('\n') + native(path)
            + QLatin1Char('\n') + lang.text(FileSafetyText::OverwriteQuestion);
        if (!closing) {
            if (!messages.question(question))
                return Go::Declined;
            continue;
        }
        const int answer = messages.choice(question,
            {lang.text(FileSafetyText::Overwrite), lang.text(FileSafetyText::CloseWithoutSaving),
                lang.text(FileSafetyText::StayOpen)});
        // The answer is an index into the list above: 0 overwrites, 1 gives up the save, and 2 or
        // any other value counts as staying open.
        if (answer == 1)
            return Go::Skipped;
        if (answer != 0)
            return Go::Declined;
    }
    for (Entry& e : entries_) {
        // kept stays set until afterSave(), so when a save stops before that, the next
        // beforeSave() does not keep the same file twice.
        if (!e.unreadable || !e.kept.isEmpty())
            continue;
        const KeepResult kept = keepBeside(e.path);
        if (kept.keptPath.isEmpty() && kept.error.isEmpty()) {
            e.unreadable = false; // removed meanwhile, or no file with bytes to keep
            continue;
        }
        if (kept.keptPath.isEmpty()) {
            messages.error(lang.text(FileSafetyText::CannotKeep) + QLatin1Char('\n') + native(e.path)
                + QLatin1Char('\n') + kept.error);
            return Go::CannotKeep;
        }
        e.kept = kept.keptPath;
    }
    return Go::Save;
}

void EditedFiles::saved(const QString& path)
{
    // A path that opened() was not given has no entry and is ignored. unreadable and kept stay as
    // they are, because afterSave() still has to report them.
    if (Entry* e = find(path))
        e->read = FileSnapshot::of(path);
}

void EditedFiles::afterSave(Messages& messages, const LanguageTable& lang)
{
    QStringList report;
    for (Entry& e : entries_) {
        if (!e.kept.isEmpty())
            report.append(lang.text(FileSafetyText::KeptIntro) + QLatin1Char('\n') + native(e.path)
                + QStringLiteral("\n\n") + lang.text(FileSafetyText::KeptWhere) + QLatin1Char('\n') + native(e.kept));
        // From here on the written state is the baseline for changedSinceRead().
        e.read = FileSnapshot::of(e.path);
        e.unreadable = false;
        e.kept.clear();
    }
    if (!report.isEmpty())
        messages.warning(report.join(QStringLiteral("\n\n")));
}

} // namespace tarvex
