#pragma once
// A program folder of its own and the context every window gets, for the tests of windows and of
// what the program does at its start.

#include "program/ProgramContext.h"
#include "support/ScriptedMessages.h"

#include <QString>
#include <QTemporaryDir>

namespace tarvex::testing {

// A temporary program folder with MASTER, PROJECTS and LANGUAGE, the built-in English texts and
// message boxes answered by the test. No configuration is open until openConfiguration().
struct TemporaryProgram {
    TemporaryProgram();

    // Creates PROJECTS/<name> with its bin folder and opens it.
    void openConfiguration(const QString& name = QStringLiteral("Plant"));
    // Takes the temporary folder itself as the open configuration: its files lie beside the test's
    // own, as for a window tested on its own.
    void openFolderAsConfiguration();
    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ScriptedMessages messages;
    ProgramContext ctx;
};

} // namespace tarvex::testing
