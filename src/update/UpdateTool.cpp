/*
 * Finds the external update tool and runs it for a limited time, reporting in a ToolRun how it
 * started and ended. The search prefers the program folder over the executable's folder.
 * runAndWait exists once for Windows and once for POSIX systems; both block the calling thread
 * without handling events, and both leave a tool that outlasts the limit running. The POSIX one
 * also collects what the tool prints.
 */
#include "update/UpdateTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawn needs it to pass the environment on.
extern char** environ;
#endif

namespace tarvex {

QString updateToolPath(const QString& programDir)
{
#ifdef _WIN32
    const QString name = QStringLiteral("Ethernet_Update.exe");
#else
    const QString name = QStringLiteral("Ethernet_Update");
#endif
    // Cleaning removes doubled and trailing slashes, so updateToolCandidates can compare paths as
    // text and list a folder given twice only once.
    return QDir::cleanPath(programDir + QLatin1Char('/') + name);
}

QStringList updateToolCandidates(const QString& programDir, const QString& executableDir)
{
    QStringList places{updateToolPath(programDir)};
    if (!executableDir.isEmpty() && !places.contains(updateToolPath(executableDir)))
        places.append(updateToolPath(executableDir));
    return places;
}

// When neither place has the file, the path in the program folder is returned all the same, so the
// result need not exist.
QString findUpdateTool(const QString& programDir, const QString& executableDir)
{
    const QString own = updateToolPath(programDir);
    if (executableDir.isEmpty() || QFileInfo(own).isFile())
        return own;
    const QString beside = updateToolPath(executableDir);
    return QFileInfo(beside).isFile() ? beside : own;
}

#ifdef _WIN32

ToolRun runAndWait(const QString& program, const QString& parameter, bool hidden, int limitMs)
{
    ToolRun run;
    // The program is quoted because its path may hold blanks. The parameter is appended as it
    // stands, so the caller must quote it where needed.
    QString commandLine = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
    if (!parameter.isEmpty())
        commandLine += QLatin1Char(' ') + parameter;
    // CreateProcessW may write into its command line, hence a modifiable buffer.
    std::wstring line = commandLine.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    const std::wstring path = QDir::toNativeSeparators(program).toStdWString();
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        const DWORD error = GetLastError();
        run.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        run.error = qt_error_string(int(error));
        return run;
    }
    run.started = true;
    run.pid = info.dwProcessId;
    CloseHandle(info.hThread);
    // A negative limit becomes 0; cast directly, -1 would turn into INFINITE and wait without end.
    run.ended = WaitForSingleObject(info.hProcess, DWORD(limitMs > 0 ? limitMs : 0)) == WAIT_OBJECT_0;
    DWORD code = 0;
    if (run.ended && GetExitCodeProcess(info.hProcess, &code)) {
        // Exception codes come out negative as an int: 0xC0000005 is stored as -1073741819.
        run.exitStatus = int(code);
        // An unhandled exception ends a process with its exception code (0xC0000005 and so on).
        run.crashed = (code & 0xC0000000u) == 0xC0000000u;
    }
    // Closing the handle does not end a tool that is still running.
    CloseHandle(info.hProcess);
    return run;
}

#else

ToolRun runAndWait(const QString& program, const QString& parameter, bool hidden, int limitMs)
{
    Q_UNUSED(hidden) // no window to hide here: the tool opens its own
    ToolRun run;
    // argv below points into these byte arrays, so the list must stay alive and unchanged until
    // posix_spawn returns.
    QList<QByteArray> arguments{QFile::encodeName(program)};
    for (const QString& argument : QProcess::splitCommand(parameter))
        arguments.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);

    // The tool starts with default signal handling, whatever this program blocks or ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so SIGPIPE has to be reset by name.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    // A session of its own: closing the terminal this program was started from leaves the tool alone.
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attributes, flags);
    // Its output and error streams go into one pipe, which this program reads while it waits.
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Close-on-exec keeps the original pipe ends out of the tool; the copies made by dup2 lack
    // that flag and stay open. Without a pipe the tool still runs, writing to this program's own
    // streams.
    const bool piped = ::pipe2(pipeEnds, O_CLOEXEC) == 0;
    if (piped) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    }
    pid_t pid = 0;
    // The error number is the return value, not errno. argv[0] is used as a path, with no search
    // through PATH.
    const int failed = posix_spawn(&pid, argv[0], piped ? &actions : nullptr, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    int output = -1;
    // The write end must be closed here, or reading would never meet the end of the stream.
    // Non-blocking reads keep the wait loop on time while the tool is silent.
    if (piped) {
        ::close(pipeEnds[1]);
        output = pipeEnds[0];
        ::fcntl(output, F_SETFL, ::fcntl(output, F_GETFL) | O_NONBLOCK);
    }
    // Reads what the pipe holds now; false once the tool (and whatever it started) closed it.
    auto drain = [](int fd, QByteArray* kept) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                // Beyond the limit the oldest bytes are dropped, so the end of the output is what
                // remains. A null kept empties the pipe and discards the data.
                if (kept) {
                    kept->append(buffer, n);
                    if (kept->size() > kToolOutputLimit)
                        kept->remove(0, kept->size() - kToolOutputLimit);
                }
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    };
    if (failed != 0) {
        if (output >= 0)
            ::close(output);
        run.missing = failed == ENOENT || failed == ENOTDIR;
        run.error = qt_error_string(failed);
        return run;
    }
    run.started = true;
    run.pid = pid;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (output >= 0)
            drain(output, &run.output);
        if (done == pid || (done < 0 && errno == ECHILD)) {
            run.ended = true;
            if (done == pid && WIFEXITED(status)) {
                run.exitStatus = WEXITSTATUS(status);
            } else if (done == pid && WIFSIGNALED(status)) {
                // For a killed tool exitStatus holds the signal number: signal 9 gives 9 with
                // crashed set, a normal exit with 9 leaves crashed unset.
                run.crashed = true;
                run.exitStatus = WTERMSIG(status);
            }
            if (output >= 0) {
                // What it wrote just before it ended; a program it left running keeps the pipe
                // open, so take only what is there now.
                drain(output, &run.output);
                ::close(output);
            }
            return run;
        }
        // Tested after looking at the tool, so even a limit of 0 checks once.
        if (Clock::now() - start >= std::chrono::milliseconds(limitMs))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kToolPollMs));
    }
    // Stop watching but reap the tool whenever it ends.
    std::thread([pid, output, drain] {
        // The pipe must still be emptied, since a tool writing into a full one would block and
        // never end. The thread holds its own copies and touches nothing of the returned run.
        for (;;) {
            if (output >= 0)
                drain(output, nullptr);
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (output >= 0)
            ::close(output);
    }).detach();
    // Here started is set and ended is not; output holds what was printed up to the limit.
    return run;
}

#endif

} // namespace tarvex
