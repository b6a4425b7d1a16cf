#pragma once
// Running a program to its end and collecting what it said.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarvex::testing {

struct ProgramRun {
    int code = -1; // -1: did not start, did not end in time, or crashed
    QString out;
    QString err;
};

// Runs the program with its own output channels, waiting at most timeoutMs; env empty: this
// process's environment.
ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000,
    const QProcessEnvironment& env = QProcessEnvironment());

} // namespace tarvex::testing
