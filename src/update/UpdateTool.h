#pragma once
// Starting the external update tool and waiting for it.

#include <QString>
#include <QStringList>

namespace tarvex {

// The longest wait for the tool; a tool still running then is left running.
inline constexpr int kToolWaitLimitMs = 150000;
inline constexpr int kToolPollMs = 10;

// The places looked for the update tool, in order: updateToolPath(programDir), then beside the
// executable when that is another folder.
QStringList updateToolCandidates(const QString& programDir, const QString& executableDir);

// ProgramDir/Ethernet_Update (Ethernet_Update.exe on Windows).
QString updateToolPath(const QString& programDir);
// The tool to start: the program folder's, else the one beside the executable (an installed
// program's folder is the user's data folder). When neither is there, the program folder's path,
// so that the start fails as it does for a missing tool.
QString findUpdateTool(const QString& programDir, const QString& executableDir);

// The most of the tool's output that is kept: its last bytes.
inline constexpr qsizetype kToolOutputLimit = 64 * 1024;

struct ToolRun {
    bool started = false; // false: the program could not be started
    bool ended = false; // it ended within the limit
    qint64 pid = 0;
    bool crashed = false; // it ended by a signal (or, on Windows, an exception)
    int exitStatus = 0; // its exit status once it ended; the signal's number when it crashed
    QByteArray output; // what it wrote on its output and error streams until it ended, at most
        // the last kToolOutputLimit bytes (not kept on Windows)
    bool missing = false; // not started because there is no such program
    QString error; // why it was not started, the system's words
};

// runAndWait: starts program directly (no shell) with parameter split into its arguments, in
// this program's current folder, and polls every 10 ms, handling no events, until it ends or
// limitMs have passed. hidden starts it without a window where the platform has that choice.
// A program that cannot be started returns at once. One still running at the limit keeps
// running after this program ends too; it is reaped in the background, so it leaves no zombie,
// and what it still writes is read and dropped there, so it never blocks on a full pipe.
ToolRun runAndWait(const QString& program, const QString& parameter, bool hidden, int limitMs = kToolWaitLimitMs);

} // namespace tarvex
