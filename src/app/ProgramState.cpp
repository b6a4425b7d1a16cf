#include "app/ProgramState.h"

#include "app/Configurations.h"

namespace tarvex {

void startProgramState(ProgramContext& ctx, const QString& programDir)
{
    ctx.lang.clearToBlanks();

    ctx.folders.setProgramDir(programDir);
    ctx.folders.createProgramFolders();

    ctx.folders.activeConfigName.clear();
    readSettingsFile(ctx.folders.settingsFile(), ctx.settings, ctx.folders.activeConfigName);

    Init_Language(ctx.lang, ctx.settings.language, ctx.folders.languageDir);

    reopenLastConfiguration(ctx.folders);

    ctx.clipboard.clear();
}

SaveResult saveProgramSettings(const ProgramContext& ctx)
{
    return writeSettingsFile(ctx.folders.settingsFile(), ctx.settings, ctx.folders.activeConfigName);
}

} // namespace tarvex
