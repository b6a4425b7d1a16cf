/*
 * Brings the program context to its starting state and writes the settings back. The order
 * matters: the location yields the settings path, the settings name the language and the last
 * configuration, and only then can texts be loaded and that configuration reopened. Problems on
 * the way do not stop the start; they are gathered into one message for the caller.
 */
#include "app/ProgramState.h"

#include "app/AppTexts.h"
#include "app/Configurations.h"

#include <QDir>

namespace tarvex {

QString startProgramState(ProgramContext& ctx, const ProgramLocation& location)
{
    ctx.lang.clearToBlanks();

    ctx.folders.setLocation(location);
    const bool created = ctx.folders.createProgramFolders();

    // Emptied first, so a name from before cannot pass for one read from the settings.
    ctx.folders.activeConfigName.clear();
    const QString settingsFile = ctx.folders.settingsFile();
    ctx.settingsFile.opened({settingsFile});
    QString settingsFault;
    const XmlLoad::Status read
        = readSettingsFile(settingsFile, ctx.settings, ctx.folders.activeConfigName, &settingsFault);
    if (read == XmlLoad::Status::Unreadable || read == XmlLoad::Status::Malformed)
        ctx.settingsFile.readFailed(settingsFile);

    loadLanguageTexts(ctx.lang, ctx.settings.language, ctx.folders.languageDirs());

    reopenLastConfiguration(ctx.folders);

    ctx.clipboard.clear();

    // Put together last, once the language table is loaded.
    QStringList problems;
    if (!created && location.inDataFolder)
        problems.append(ctx.text(ProgramStartText::DataFolderMissing) + QDir::toNativeSeparators(location.programDir)
            + QLatin1Char('\n') + ctx.text(ProgramStartText::DataFolderConsequence));
    // The defaults stand in for settings that could not be read; the close keeps the file's bytes.
    if (!settingsFault.isEmpty())
        problems.append(ctx.text(FileSafetyText::SettingsUnreadable) + QLatin1Char('\n') + settingsFault);
    return problems.join(QStringLiteral("\n\n"));
}

SaveResult saveProgramSettings(const ProgramContext& ctx)
{
    return writeSettingsFile(ctx.folders.settingsFile(), ctx.settings, ctx.folders.activeConfigName);
}

} // namespace tarvex
