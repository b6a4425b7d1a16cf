#include "support/TemporaryProgram.h"

#include <QDir>
#include <QtTest>

namespace tarvex::testing {

TemporaryProgram::TemporaryProgram()
{
    ctx.folders.setProgramDir(dir.path());
    // A failed check returns from the constructor at once, leaving the context without texts and
    // message boxes.
    QVERIFY(ctx.folders.createProgramFolders());
    ctx.lang.resetToDefaults();
    ctx.messages = &messages;
}

void TemporaryProgram::openConfiguration(const QString& name)
{
    ctx.folders.openConfiguration(name);
    QVERIFY2(QDir().mkpath(ctx.folders.binDir()), qPrintable(ctx.folders.binDir()));
}

void TemporaryProgram::openFolderAsConfiguration()
{
    ctx.folders.activeConfigDir = dir.path();
    ctx.folders.setConfigurationFiles();
}

} // namespace tarvex::testing
