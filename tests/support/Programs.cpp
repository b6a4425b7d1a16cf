/*
 * Runs a child process and blocks until it ends or the time runs out.
 */
#include "support/Programs.h"

#include <QProcess>

namespace tarvex::testing {

ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMs, const QProcessEnvironment& env)
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun r;
    // The result still holds -1 and empty texts here, even if the program had already printed
    // something.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace tarvex::testing
