// The benchmark behind `make bench`: the cost of each user-facing operation on the largest
// configuration the editors allow, beside a floor measured in the same run. It reports; it never
// fails on a missed target (exit status 0 unless the set-up itself fails).

#include "BenchConfiguration.h"
#include "StreamFloor.h"

#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/EdeFile.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "bacnetip/NetworkScan.h"
#include "bacnetip/RuleVerify.h"
#include "common/files.h"
#include "common/xml.h"
#include "dali/gui/TFDALI_Access.h"
#include "image/Compiler.h"
#include "lang/LanguageTable.h"
#include "pargen/gui/TFParGen.h"
#include "program/ProgramSettings.h"
#include "report/ReportDocument.h"
#include "report/paint/ReportPages.h"
#include "site/ConfigurationDiff.h"
#include "site/SiteSurvey.h"
#include "support/ScriptedMessages.h"
#include "tables/Grid.h"
#include "tables/TableClipboard.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableHistory.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. The child processes get this environment,
// including the variables main sets with qputenv.
extern char** environ;

using namespace tarvex;
using tarvex::testing::ScriptedMessages;

namespace {

int g_runs = 21; // timed runs of each operation (after one warm-up)
// The import window's opening with 100,000 objects before it had its filter, Unit column and type
// names (median on this bench's machine, load average 9): the target allows 1.5 times that.
constexpr double kEdeWindowBefore100k = 491;
QStringList g_only; // sections to run; empty: all
// NaN marks a missing floor or target. It doesn't even equal itself, so the code tests for it with
// std::isnan and not with ==.
constexpr double kNoTarget = std::numeric_limits<double>::quiet_NaN();

// Names are compared exactly and with case. A name that matches no section skips them all, while
// the set-up and the report still run.
bool wanted(const char* section)
{
    return g_only.isEmpty() || g_only.contains(QLatin1String(section));
}

// The BACnet peer while it runs: a failure must not leave it holding its address.
QProcess* g_bacnetPeer = nullptr;

[[noreturn]] void die(const QString& message)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(message));
    if (g_bacnetPeer) {
        g_bacnetPeer->kill();
        g_bacnetPeer->waitForFinished(2000);
    }
    std::exit(1);
}

// Uses nanoseconds because QElapsedTimer::elapsed gives whole milliseconds, too coarse for the
// short operations.
double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Takes a copy, so the sorting leaves the caller's order alone. The list must not be empty, or
// at() throws. With 21 values it returns the eleventh smallest; with an even count, the upper of
// the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// One warm-up, then g_runs timed runs of body.
double medianMs(const std::function<void()>& body)
{
    std::vector<double> times;
    // Run 0 is the warm-up, so the body is called g_runs + 1 times: 22 calls for 21 timings.
    for (int i = 0; i <= g_runs; ++i) {
        QElapsedTimer t;
        t.start();
        body();
        const double ms = msSince(t);
        if (i > 0)
            times.push_back(ms);
    }
    return median(times);
}

// The bodies in turns, one warm-up each, then g_runs timed runs of each: a change in the
// machine's load touches them alike. Returns their medians, in order.
std::vector<double> medianTurnsMs(const std::vector<std::function<void()>>& bodies)
{
    // One list of timings for each body, at the same index as the body.
    std::vector<std::vector<double>> times(bodies.size());
    for (int i = 0; i <= g_runs; ++i) {
        // The bodies alternate within a round (A, B, C, then A, B, C again). Some callers also
        // rely on this order, such as the filter test, whose second body undoes what the first one
        // typed.
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            QElapsedTimer t;
            t.start();
            bodies[b]();
            const double ms = msSince(t);
            if (i > 0)
                times[b].push_back(ms);
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& runs : times)
        medians.push_back(median(runs));
    return medians;
}

// The operation and its floor in turns. Returns both medians.
std::pair<double, double> medianPairMs(const std::function<void()>& operation, const std::function<void()>& floor)
{
    const std::vector<double> medians = medianTurnsMs({operation, floor});
    return {medians.at(0), medians.at(1)};
}

// ---- the report ----

struct Line {
    // The callers of add fill a line by position, so a new or moved field means going through
    // those calls.
    QString operation;
    double ms = 0;
    double floorMs = kNoTarget; // NaN: no floor for this operation
    double maxRatio = kNoTarget; // NaN: no ratio target
    double maxMs = kNoTarget; // NaN: no time target
};

// Filled by add in the order of measuring and printed in that order at the end.
std::vector<Line> g_lines;

// Decides between a verdict and plain "info". It has to be asked before passes, which accepts a
// line without targets.
bool hasTarget(const Line& l)
{
    return !std::isnan(l.maxRatio) || !std::isnan(l.maxMs);
}

// Both targets must hold where both are set. 30 ms over a floor of 20 ms gives a ratio of 1.5,
// which still meets a limit of 1.5. A ratio target on a line without a floor is a miss, as
// comparing with NaN is false.
bool passes(const Line& l)
{
    const double ratio = l.ms / l.floorMs;
    return (std::isnan(l.maxRatio) || ratio <= l.maxRatio) && (std::isnan(l.maxMs) || l.ms <= l.maxMs);
}

QString targetText(const Line& l)
{
    QStringList parts;
    if (!std::isnan(l.maxRatio))
        parts << QStringLiteral("ratio <= %1").arg(l.maxRatio);
    if (!std::isnan(l.maxMs))
        parts << QStringLiteral("<= %1 ms").arg(l.maxMs);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}

// Shows progress on standard error, so standard output holds just the report.
void add(const Line& line)
{
    g_lines.push_back(line);
    std::fprintf(stderr, "  %-44s %9.2f ms\n", qPrintable(line.operation), line.ms);
}

void printTable()
{
    std::printf("\n%-46s %10s %10s %8s  %-22s %s\n", "operation", "median ms", "floor ms", "ratio", "target", "result");
    std::printf("%s\n", QByteArray(110, '-').constData());
    for (const Line& l : g_lines) {
        const bool hasFloor = !std::isnan(l.floorMs);
        // The texts made inside the call live until the whole printf statement ends, so the
        // pointers from qPrintable stay valid while it prints. Storing such a pointer in a
        // variable first would leave it dangling.
        std::printf("%-46s %10.2f %10s %8s  %-22s %s\n", qPrintable(l.operation), l.ms,
            hasFloor ? qPrintable(QString::number(l.floorMs, 'f', 2)) : "-",
            hasFloor ? qPrintable(QString::number(l.ms / l.floorMs, 'f', 2)) : "-", qPrintable(targetText(l)),
            !hasTarget(l)   ? "info"
                : passes(l) ? "PASS"
                            : "MISS");
    }
}

// ---- BACnet/IP ----

// A node process running the floor script; its own figure (first request to last answer).
double bacnetFloorMs(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(BENCH_PEER_MODULES));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BENCH_NODE), QStringList{QStringLiteral(BENCH_BACNET_FLOOR)} + args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        die(QStringLiteral("the BACnet floor failed: ") + QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

// Runs the event loop until done() holds.
void runUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (t.elapsed() > 60000)
            die(QStringLiteral("a BACnet operation did not end"));
    }
}

// ---- files ----

QByteArray readFile(const QString& path)
{
    // A file that can't be opened ends the benchmark, so an empty result means an empty file.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read %1").arg(path));
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // A short write counts as a failure too, since a cut-off file would still be timed as if it
    // were whole.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        die(QStringLiteral("cannot write %1").arg(path));
}

// The floor of every operation that reads configuration files: reading them from disk and parsing
// them into DOM documents, nothing more.
void readAndParse(const QStringList& paths)
{
    // The document is made and destroyed within each turn of the loop, so freeing it is part of
    // the floor.
    for (const QString& path : paths) {
        QDomDocument doc;
        if (!doc.setContent(readFile(path)))
            die(QStringLiteral("%1 is not well-formed").arg(path));
    }
}

// The streaming floor: the files read and passed over once with QXmlStreamReader, every attribute
// value and text touched, nothing kept.
void readAndStream(const QStringList& paths)
{
    // A negative sum also stands for a file that could not be opened.
    if (streamFiles(paths) < 0)
        die(QStringLiteral("a file of %1 is not well-formed").arg(paths.join(QStringLiteral(", "))));
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Lists the files directly in the folder and doesn't go into subfolders. QFile::copy never
    // overwrites, so files already in the target folder keep their content.
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::copy(file, QDir(to).filePath(QFileInfo(file).fileName()));
    }
}

// ---- windows ----

// Watches a window for the expose that follows a show().
class ExposeWatch : public QObject {
public:
    // Set by the filter and polled by showAndWait.
    bool seen = false;

protected:
    // Returning false lets the event go on to the window, which has to handle it in order to paint
    // itself.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose)
            seen = true;
        return false;
    }
};

// Shows the window and returns once its first expose has been handled (it is then painted).
void showAndWait(QWidget* window)
{
    ExposeWatch watch;
    window->show();
    // Asked for after show(), because a widget normally gets its native window only when it is
    // first shown.
    QWindow* handle = window->windowHandle();
    if (!handle)
        die(QStringLiteral("%1 has no window").arg(window->objectName()));
    handle->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    // The filter sees the expose before the window does, but the flag is tested only after
    // processEvents has returned, when the window has handled it. The loop doesn't sleep, so
    // waiting adds little to the measured time.
    while (!(watch.seen && handle->isExposed())) {
        QCoreApplication::processEvents();
        if (t.elapsed() > 10000)
            die(QStringLiteral("%1 was not shown within 10 s").arg(window->metaObject()->className()));
    }
    // The watch is a local object, so it is taken off before it goes out of scope.
    handle->removeEventFilter(&watch);
}

void drainEvents()
{
    // The order matters: handling the waiting events may call deleteLater. processEvents leaves
    // those deletions for the event loop, which isn't running here, so the next line delivers them
    // by hand.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Finds the button by its object name and ends the benchmark when there is none, so callers can
// click the result straight away.
QPushButton* button(QWidget* window, const char* name)
{
    auto* b = window->findChild<QPushButton*>(QLatin1String(name));
    if (!b)
        die(QStringLiteral("%1 has no %2").arg(window->metaObject()->className(), QLatin1String(name)));
    return b;
}

// Opens the window (FormShow: reads its files, fills its tables) and presses OK (checks, writes),
// g_runs times after a warm-up; adds both lines.
void measureWindow(
    const QString& name, QDialog* window, const QStringList& files, ScriptedMessages& messages, double maxOpenMs)
{
    // The floor reads just the files this window uses, and serves both the open and the OK line.
    const double floorMs = medianMs([&] { readAndParse(files); });
    std::vector<double> open, ok;
    for (int i = 0; i <= g_runs; ++i) {
        // Emptied on each run, so a message found below belongs to this run.
        messages.clear();
        QElapsedTimer t;
        t.start();
        showAndWait(window);
        const double openMs = msSince(t);
        // A message on opening means that the window met a problem, and the time would not be that
        // of a normal opening.
        if (!messages.shown.isEmpty())
            die(QStringLiteral("%1 showed a message when opened: %2").arg(name, messages.texts().join(" | ")));
        // The timer runs on through drainEvents, so work the click leaves in the event queue
        // counts as part of OK.
        t.restart();
        button(window, "Btn_OK")->click();
        drainEvents();
        const double okMs = msSince(t);
        // A click that was refused would look very fast, so the run counts only if the window
        // closed, was accepted and showed no message.
        if (window->isVisible() || window->result() != QDialog::Accepted || !messages.shown.isEmpty())
            die(QStringLiteral("%1: OK did not save and close: %2").arg(name, messages.texts().join(" | ")));
        if (i > 0) {
            open.push_back(openMs);
            ok.push_back(okMs);
        }
    }
    // The limit for opening comes from the caller, as it differs between the windows; pressing OK
    // has the same limit of 100 ms for each.
    add({name + QStringLiteral(": open (read, fill, show)"), median(open), floorMs, kNoTarget, maxOpenMs});
    add({name + QStringLiteral(": OK (check, write)"), median(ok), floorMs, kNoTarget, 100});
}

// ---- program start ----

// Runs program (with at most one argument); returns the milliseconds from the spawn to the moment
// it reports its window shown.
double startUpMs(const QString& program, const char* argument = nullptr)
{
    int out[2];
    if (pipe(out) != 0)
        die(QStringLiteral("pipe failed"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the writing end of the pipe; out[0] is the end this
    // process reads from.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const QByteArray path = QFile::encodeName(program);
    // Without an argument the list simply ends one entry earlier, at the first null pointer.
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(argument), nullptr};
    pid_t pid = 0;
    // Taken right before the spawn. The child reports its own steady-clock time, and the
    // difference has a meaning because on Linux both processes read the same monotonic clock.
    const auto before = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The writing end must be closed here. While this process held it open, the read loop below
    // would never see the end of the output and would wait for ever.
    close(out[1]);
    if (spawned != 0)
        die(QStringLiteral("cannot start %1").arg(program));
    QByteArray text;
    char buffer[256];
    // Reads until the child's end of the pipe is closed. Only then is the child waited for, so it
    // can't get stuck on a full pipe.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The report may follow other output, so it is searched for and not expected at the start.
    const qsizetype at = text.indexOf("shown ");
    if (at < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die(QStringLiteral("%1 did not report its window (exit status %2)").arg(program).arg(status));
    // Skips the six characters of "shown ". Only the number may follow, as toLongLong gives 0 for
    // a text with anything more in it.
    const long long shown = text.mid(at + 6).trimmed().toLongLong();
    // Nanoseconds to milliseconds: a window shown at 5,250,000,000 after a spawn at 5,000,000,000
    // gives 250 ms.
    return double(shown - std::chrono::duration_cast<std::chrono::nanoseconds>(before.time_since_epoch()).count())
        / 1e6;
}

// Runs program with its arguments (through bench_peak, from a small process), its output dropped;
// returns its peak resident memory in MB (getrusage's ru_maxrss).
double peakMemoryMb(const QString& program, const QStringList& arguments)
{
    int out[2];
    if (pipe(out) != 0)
        die(QStringLiteral("pipe failed"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The helper comes first, then the program it is to run, then that program's arguments. This
    // list owns the bytes argv points to, so it must stay unchanged until the spawn is done.
    QList<QByteArray> encoded{QByteArrayLiteral(BENCH_PEAK), QFile::encodeName(program)};
    for (const QString& a : arguments)
        encoded.append(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : encoded)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // As in startUpMs, the read loop would not end with this copy still open.
    close(out[1]);
    if (spawned != 0)
        die(QStringLiteral("cannot start %1").arg(program));
    QByteArray text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The answer must begin with "peak ", so a helper that failed or printed something else isn't
    // taken for a measurement of 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !text.startsWith("peak "))
        die(QStringLiteral("%1 %2 failed (exit status %3)").arg(program, arguments.join(' ')).arg(status));
    // Skips the five characters of "peak "; 20480 kilobytes become 20 MB.
    return text.mid(5).trimmed().toDouble() / 1024.0; // kilobytes on Linux
}

// The first three figures of /proc/loadavg: other work on the machine moves every figure here.
QString loadText()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    // The load is only information for the reader, so a system without this file doesn't stop the
    // benchmark.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // Keeps fields 0 to 2: "0.52 0.58 0.59 1/389 12345" becomes "0.52 0.58 0.59".
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

QString cpuText()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    QString model;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            // The file repeats this line for each logical core, so the first one is enough. Some
            // processors have no such line, and the text then says so.
            if (line.startsWith("model name")) {
                model = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
                break;
            }
        }
    }
    return QStringLiteral("%1 logical cores, %2")
        .arg(QThread::idealThreadCount())
        .arg(model.isEmpty() ? QStringLiteral("unknown CPU") : model);
}

} // namespace

// The report's floor: every cell of its tables drawn as one text into a QPdfWriter of the same
// resolution and font, 40 lines to an A4 page, and nothing else: no measuring, no lines, no
// pictures.
QByteArray reportFloorPdf(const ReportDocument& doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(7);
    painter.setFont(font);
    int line = 0;
    for (const ReportSection& section : doc.model.sections) {
        for (const ReportBlock& block : section.blocks) {
            const auto* table = std::get_if<ReportTable>(&block);
            if (!table)
                continue;
            for (const ReportRow& row : table->rows) {
                if (line == 40) {
                    writer.newPage();
                    line = 0;
                }
                qreal x = 0;
                for (const QString& cell : row.cells) {
                    painter.drawText(QPointF(x, 40 + line * 40), cell);
                    x += 180;
                }
                ++line;
            }
        }
    }
    painter.end();
    return buffer.data();
}

// The benchmark configuration cut to its first share of rules (1 = all of them), or with every
// Mnemonic of its first `longRules` rules of each table replaced by an unbroken text of
// longChars characters.
benchcfg::FullConfiguration reportConfiguration(
    const benchcfg::FullConfiguration& full, double share, int longRules = 0, int longChars = 0)
{
    benchcfg::FullConfiguration c = full;
    const auto cut = [share](auto& rows) { rows.resize(qsizetype(std::llround(rows.size() * share))); };
    cut(c.dali.SetAccessRules);
    cut(c.dali.Functions);
    cut(c.bacnet.ReadRows);
    cut(c.bacnet.WriteRows);
    const QString text = QString(longChars, QLatin1Char('x'));
    const auto lengthen = [&](auto& rows) {
        for (qsizetype i = 0; i < std::min<qsizetype>(longRules, rows.size()); ++i)
            rows[i].Mnemonic = text;
    };
    lengthen(c.dali.SetAccessRules);
    lengthen(c.dali.Functions);
    lengthen(c.bacnet.ReadRows);
    lengthen(c.bacnet.WriteRows);
    return c;
}

// A site of `count` converters in projectsDir: the benchmark configuration, every fourth of
// them whole and the others with a quarter, a half or three quarters of its BACnet rules, each with an
// address and instance of its own, so that the site finds no conflict between them.
QStringList writeSite(const QString& projectsDir, const benchcfg::FullConfiguration& full, int count)
{
    QStringList dirs;
    for (int i = 0; i < count; ++i) {
        benchcfg::FullConfiguration c = full;
        const qsizetype rules = full.bacnet.ReadRows.size() * (i % 4 + 1) / 4;
        c.bacnet.ReadRows.resize(rules);
        c.bacnet.WriteRows.resize(rules);
        c.parGen.BACnet_IP3 = QString::number(i / 200 + 1);
        c.parGen.BACnet_IP4 = QString::number(i % 200 + 1);
        c.parGen.BACnet_DEV_IDE = QString::number(10000 + i);
        // Each converter writes to slaves of its own.
        for (BACnetWriteRow& w : c.bacnet.WriteRows)
            w.IP_Address_Slave_ID = QStringLiteral("10.%1.%2.%3")
                                        .arg(i / 200 + 1)
                                        .arg(i % 200 + 1)
                                        .arg(w.IP_Address_Slave_ID.section(QLatin1Char('.'), 3));
        const QString dir = QDir(projectsDir).filePath(QStringLiteral("Converter %1").arg(i, 3, 10, QLatin1Char('0')));
        QDir().mkpath(dir + QStringLiteral("/bin"));
        if (const QString failure = benchcfg::writeConfiguration(dir, c); !failure.isEmpty())
            die(QStringLiteral("cannot write the site: ") + failure);
        dirs << dir;
    }
    return dirs;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (!root.isValid())
        die(QStringLiteral("no temporary folder"));
    const QDir rootDir(root.path());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt asks for one (and warns in every child process without it).
        const QString runtime = rootDir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    QApplication app(argc, argv);

    // Options for profiling: --runs=N timed runs; section names (compile, site, files, report, ede, windows or one of
    // pargen, dali, bacnet, bacnetip, start, memory) to run only those; --prepare=DIR lays out the program folder with
    // the configuration in DIR (to run the start program there under a profiler) and stops.
    QString prepareDir;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        if (arg.startsWith(QLatin1String("--runs=")))
            g_runs = std::max(1, arg.mid(7).toInt());
        else if (arg.startsWith(QLatin1String("--prepare=")))
            prepareDir = QDir(arg.mid(10)).absolutePath();
        else
            g_only << arg;
    }

    // A program folder with the shipped languages and a settings file that reopens the benchmark
    // configuration, as a user would find it on the next start.
    const QString programDir = prepareDir.isEmpty() ? rootDir.filePath(QStringLiteral("program")) : prepareDir;
    copyFolder(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE"), programDir + QStringLiteral("/LANGUAGE"));
    QFile::copy(QStringLiteral(TARVEX_SOURCE_DIR "/src/lang/English.lng"),
        programDir + QStringLiteral("/LANGUAGE/English.lng"));
    const QString configName = QStringLiteral("Bench");
    const QString configDir = programDir + QStringLiteral("/PROJECTS/") + configName;
    QDir().mkpath(configDir + QStringLiteral("/bin"));
    if (!writeSettingsFile(programDir + QStringLiteral("/Tarvex.xml"), ProgramSettings{}, configName).ok)
        die(QStringLiteral("cannot write Tarvex.xml"));

    const benchcfg::FullConfiguration config = benchcfg::buildFullConfiguration();
    if (const QString failure = benchcfg::checkFullConfiguration(config); !failure.isEmpty())
        die(QStringLiteral("the benchmark configuration does not pass the checks: ") + failure);
    if (const QString failure = benchcfg::writeConfiguration(configDir, config); !failure.isEmpty())
        die(QStringLiteral("cannot write the benchmark configuration: ") + failure);

    if (!prepareDir.isEmpty()) {
        const QString startProgram = QDir(programDir).filePath(QStringLiteral("Tarvex"));
        QFile::remove(startProgram);
        if (!QFile::copy(QStringLiteral(BENCH_START_PROGRAM), startProgram))
            die(QStringLiteral("cannot copy the start program"));
        std::printf(
            "%s: program folder with the benchmark configuration and the start program\n", qPrintable(programDir));
        return 0;
    }

    const ConfigurationFiles files = ConfigurationFiles::inFolder(configDir);
    const QStringList allFiles{files.parGen, files.daliAccess, files.dali2Access, files.bacnetMasterAccess};
    qint64 totalBytes = 0;
    for (const QString& f : allFiles)
        totalBytes += QFileInfo(f).size();

    std::printf("Tarvex benchmark: median of %d runs after one warm-up; Qt %s, %s\n", g_runs, qVersion(),
        qPrintable(cpuText()));
    std::printf("Load average at the start: %s\n", qPrintable(loadText()));
    std::printf("Configuration: 512 read + 512 write rules, 256 set-access rules, 250 functions, 64 devices"
                " (%lld bytes in four files)\n",
        static_cast<long long>(totalBytes));
    std::fflush(stdout);

    std::vector<double> reportGrowth;

    // ---- compiling ----
    if (wanted("compile")) {
        std::fprintf(stderr, "compiling...\n");
        const CompileResult check = compileConfiguration(files);
        if (!check.ok || check.bacnetRecords != 1024 || check.inputRules != 256 || check.functionRules != 250)
            die(QStringLiteral("the configuration did not compile whole: ") + check.error);
        const std::vector<double> ms = medianTurnsMs({[&] { (void)compileConfiguration(files); },
            [&] { readAndParse(allFiles); }, [&] { readAndStream(allFiles); }});
        add({QStringLiteral("Compile configuration (4 files -> 2 images)"), ms[0], ms[1], 1.0, kNoTarget});
        add({QStringLiteral("  the same against the streaming floor"), ms[0], ms[2], 1.3, kNoTarget});
    }

    // ---- BACnet/IP against a third-party device on loopback ----
    if (wanted("bacnetip")) {
        std::fprintf(stderr, "BACnet/IP...\n");
        if (QString(QStringLiteral(BENCH_NODE)).isEmpty() || !QDir(QStringLiteral(BENCH_PEER_MODULES)).exists())
            die(QStringLiteral("node or @bacnet-js/client is missing (build the bacnet_peers target)"));
        QProcess peer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(BENCH_PEER_MODULES));
        peer.setProcessEnvironment(env);
        peer.start(QStringLiteral(BENCH_NODE),
            {QStringLiteral(BENCH_PEER_SCRIPT), QStringLiteral("--address"), QStringLiteral("127.0.0.2"),
                QStringLiteral("--device"), QStringLiteral("1000"), QStringLiteral("--generate"),
                QStringLiteral("1000")});
        g_bacnetPeer = &peer;
        if (!peer.waitForReadyRead(10000) || !peer.readAllStandardOutput().contains("listening"))
            die(QStringLiteral("the BACnet peer did not start: ") + QString::fromUtf8(peer.readAllStandardError()));

        BACnetClient client;
        if (!client.bind(0, QHostAddress::LocalHost).ok)
            die(QStringLiteral("no UDP port"));
        const BACnetPeer device{QHostAddress(QStringLiteral("127.0.0.2")), 47808};
        const int window = client.options().maxPerPeer;
        int objects = 0;
        auto scanAndRead = [&] {
            NetworkScan scan(client);
            DeviceObjectReader reader(client);
            QObject::connect(&scan, &NetworkScan::deviceFound, &scan, [&] { scan.cancel(); });
            ScanSettings settings;
            settings.targets = {device};
            settings.low = settings.high = 1000u;
            settings.waitMs = 10000;
            scan.start(settings);
            runUntil([&] { return !scan.running(); });
            if (scan.devices().isEmpty())
                die(QStringLiteral("the peer did not answer Who-Is"));
            bool ok = false;
            QObject::connect(&reader, &DeviceObjectReader::finished, [&](bool done) { ok = done; });
            reader.start(device, 1000, scan.devices().first().info.maxApdu);
            runUntil([&] { return !reader.running(); });
            if (!ok)
                die(QStringLiteral("the objects were not read: ") + reader.error());
            objects = int(reader.objects().size());
        };
        BACnetAccessData rules;
        for (int i = 1; i <= 512; ++i) {
            BACnetReadRow r = newReadRule();
            r.IP_Address_Slave_ID = QStringLiteral("127.0.0.2");
            r.Object_Type = QStringLiteral("Analog Value");
            r.Instance = QString::number(i);
            r.Property = QStringLiteral("Present Value (85)");
            r.NumByte = QStringLiteral("4");
            rules.ReadRows.append(r);
            BACnetWriteRow w = newWriteRule();
            w.IP_Address_Slave_ID = r.IP_Address_Slave_ID;
            w.Object_Type = r.Object_Type;
            w.Data_Type = QStringLiteral("Real");
            w.Instance = r.Instance;
            w.Property = r.Property;
            w.NumByte = r.NumByte;
            rules.WriteRows.append(w);
        }
        bool allOk = false;
        auto verify = [&] {
            RuleVerifier verifier(client);
            verifier.start(ruleQuestions(rules, 0, 47808));
            runUntil([&] { return !verifier.running(); });
            allOk = verifier.allOk() && verifier.verdicts().size() == 1024;
        };
        const QString windowText = QString::number(window);
        std::vector<double> ours[2], floors[2];
        const int runs = std::min(g_runs, 11);
        for (int i = 0; i <= runs; ++i) {
            QElapsedTimer t;
            t.start();
            scanAndRead();
            const double scanMs = msSince(t);
            const double scanFloor = bacnetFloorMs(
                {QStringLiteral("scan"), QStringLiteral("127.0.0.2"), QStringLiteral("1000"), windowText});
            t.restart();
            verify();
            const double verifyMs = msSince(t);
            const double verifyFloor = bacnetFloorMs(
                {QStringLiteral("verify"), QStringLiteral("127.0.0.2"), QStringLiteral("512"), windowText});
            if (i == 0)
                continue;
            ours[0].push_back(scanMs);
            floors[0].push_back(scanFloor);
            ours[1].push_back(verifyMs);
            floors[1].push_back(verifyFloor);
        }
        if (objects != 1001 || !allOk)
            die(QStringLiteral("the BACnet operations did not read what the peer serves"));
        add({QStringLiteral("Scan + read a 1,000-object device (loopback)"), median(ours[0]), median(floors[0]), 1.5,
            2000});
        add({QStringLiteral("Verify 1,024 rules (loopback)"), median(ours[1]), median(floors[1]), 1.5, 2000});
        peer.terminate();
        peer.waitForFinished(3000);
        g_bacnetPeer = nullptr;
    }

    // ---- a site of many converters, and comparing two ----
    // The site of 200 (every configuration reviewed, compiled and mapped, on every core) against
    // compiling the 200 one after the other; then 50 and 100 of them, for how it grows. Each run
    // takes seconds, so fewer runs.
    if (wanted("site")) {
        std::fprintf(stderr, "a site of 200 converters...\n");
        LanguageTable lang;
        lang.resetToDefaults();
        const int runs = g_runs;
        g_runs = std::min(g_runs, 5);
        // The three sites and the 200 compiles in turns, so that a change of the machine's load
        // touches them alike.
        std::map<int, QString> projects;
        QStringList dirs200;
        for (const int count : {50, 100, 200}) {
            projects[count] = rootDir.filePath(QStringLiteral("site%1/PROJECTS").arg(count));
            const QStringList dirs = writeSite(projects[count], config, count);
            if (count == 200)
                dirs200 = dirs;
            const SiteSurvey probe = surveySite(projects[count], lang);
            // The benchmark configuration's map has conflicts of its own; the site must compile
            // every configuration and find none between them.
            const bool whole = std::all_of(probe.configurations.cbegin(), probe.configurations.cend(),
                [](const SiteConfiguration& c) { return c.compiled && !c.checkFailed; });
            if (probe.configurations.size() != count || !whole || !probe.conflicts.isEmpty())
                die(QStringLiteral("the site of %1 does not compile whole, or finds conflicts").arg(count));
        }
        const std::vector<double> ms = medianTurnsMs({[&] { (void)surveySite(projects[50], lang); },
            [&] { (void)surveySite(projects[100], lang); }, [&] { (void)surveySite(projects[200], lang); },
            [&] {
                for (const QString& dir : dirs200)
                    (void)compileConfiguration(ConfigurationFiles::inFolder(dir));
            }});
        add({QStringLiteral("Site of 200 configurations (%1 threads)").arg(QThread::idealThreadCount()), ms[2], ms[3],
            1.0, kNoTarget});
        // Linear growth: twice the converters take at most a quarter more than twice the time.
        add({QStringLiteral("  site of 100 against twice the site of 50"), ms[1], 2 * ms[0], 1.25, kNoTarget});
        add({QStringLiteral("  site of 200 against twice the site of 100"), ms[2], 2 * ms[1], 1.25, kNoTarget});

        // The two largest configurations compared (models and images) against compiling both.
        const QString a = rootDir.filePath(QStringLiteral("compare/A"));
        const QString b = rootDir.filePath(QStringLiteral("compare/B"));
        benchcfg::FullConfiguration changed = config;
        for (qsizetype i = 0; i < changed.bacnet.ReadRows.size(); i += 8)
            changed.bacnet.ReadRows[i].PollTime = QStringLiteral("2500");
        changed.dali.Devices[63].Enable = !changed.dali.Devices[63].Enable;
        for (const auto& [dir, c] : {std::pair{a, config}, std::pair{b, changed}}) {
            QDir().mkpath(dir + QStringLiteral("/bin"));
            if (const QString failure = benchcfg::writeConfiguration(dir, c); !failure.isEmpty())
                die(QStringLiteral("cannot write the comparison: ") + failure);
        }
        if (compareConfigurations(a, b, lang).count() == 0)
            die(QStringLiteral("the two configurations compare equal"));
        const auto [diffMs, compileMs] = medianPairMs([&] { (void)compareConfigurations(a, b, lang); },
            [&] {
                (void)compileConfiguration(ConfigurationFiles::inFolder(a));
                (void)compileConfiguration(ConfigurationFiles::inFolder(b));
            });
        // Both are read and checked as the windows read them, then compiled; only the records that
        // differ are decoded.
        add({QStringLiteral("Diff of the two largest configurations"), diffMs, compileMs, 3.0, kNoTarget});
        g_runs = runs;
    }

    // ---- files no configuration has, and the image pair ----
    if (wanted("files")) {
        std::fprintf(stderr, "refusing and writing files...\n");
        const QString deep = rootDir.filePath(QStringLiteral("deep.xml"));
        const QString wide = rootDir.filePath(QStringLiteral("wide.xml"));
        QByteArray attributes = "<Par_Gen";
        for (int i = 0; i < 100000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        for (const auto& [path, bytes] :
            {std::pair{deep, QByteArray("<a>").repeated(40000)}, std::pair{wide, attributes + "/>"}}) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                die(QStringLiteral("cannot write ") + path);
        }
        // Both once took from 8 to more than 60 seconds to parse; the refusal reads and scans.
        for (const auto& [name, path] : {std::pair{"Refuse a file nested 40,000 levels deep", deep},
                 std::pair{"Refuse 100,000 attributes on one element", wide}}) {
            if (XmlReader(path).finish().status != XmlLoad::Status::Unreadable)
                die(QStringLiteral("not refused: ") + path);
            add({QLatin1String(name), medianMs([&] { (void)XmlReader(path).finish(); }), kNoTarget, kNoTarget, 50});
        }
        // The scan that holds the limits costs in every encoding the readers take about what it
        // costs in UTF-8 (the floor), over a document as large as the limits let through; a
        // declared UTF-7, which once hid the markup from the scan (and 100,000 attributes took
        // the parser 20 s), is refused at its declaration.
        {
            QByteArray largest = "<r>";
            for (int i = 0; i < 249000; ++i)
                largest += "<a b=\"1\" c=\"22\"/>";
            largest += "</r>";
            QByteArray utf16("\xFF\xFE");
            const QString largestText = QString::fromLatin1(largest);
            utf16.append(reinterpret_cast<const char*>(largestText.utf16()), largestText.size() * 2);
            QByteArray utf7 = attributes + "/>";
            utf7.replace("<", "+ADw-").replace(">", "+AD4-").replace("=", "+AD0-").replace("\"", "+ACI-");
            const double utf8Ms = medianMs([&] { (void)xmlShapeFault(largest); });
            add({QStringLiteral("Scan 249,000 elements for the limits (UTF-8)"), utf8Ms, kNoTarget, kNoTarget, 50});
            const std::tuple<const char*, QByteArray, bool> encodings[] = {
                {"  the same in Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + largest, false},
                {"  the same in UTF-16", utf16, false},
                {"  100,000 attributes declared UTF-7 (refused)", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7,
                    true},
            };
            for (const auto& [name, bytes, refused] : encodings) {
                if (xmlShapeFault(bytes).isEmpty() == refused)
                    die(QStringLiteral("the scan misjudged: ") + QLatin1String(name));
                add({QLatin1String(name), medianMs([&] { (void)xmlShapeFault(bytes); }), utf8Ms, 3.0, 50});
            }
        }
        // The two images exchanged as a pair, against the two files saved one by one.
        const CompileResult images = compileConfiguration(files);
        const QString bin = rootDir.filePath(QStringLiteral("images/bin"));
        QDir().mkpath(bin);
        const auto [ms, floorMs] = medianPairMs(
            [&] {
                if (!writeImageFiles(bin, images).ok)
                    die(QStringLiteral("the images could not be written"));
            },
            [&] {
                (void)saveFileAtomically(QDir(bin).filePath(QStringLiteral("bank1.bin")), images.bank1);
                (void)saveFileAtomically(QDir(bin).filePath(QStringLiteral("bank2.bin")), images.bank2);
            });
        add({QStringLiteral("Write the image pair (bin exchanged in one step)"), ms, floorMs, 2.0, kNoTarget});
    }

    // ---- the commissioning report ----
    // Its PDF against the floor at three sizes, and with ever longer unbroken Mnemonics; the HTML
    // page of the largest one.
    if (wanted("report")) {
        std::fprintf(stderr, "the report...\n");
        LanguageTable lang;
        lang.resetToDefaults();
        const QDateTime when(QDate(2026, 3, 14), QTime(9, 30));
        ConfigurationSnapshot snapshot; // of the last configuration
        const auto documentOf = [&](const benchcfg::FullConfiguration& c, const QString& name) {
            const QString dir = rootDir.filePath(QStringLiteral("report/") + name);
            QDir().mkpath(dir);
            if (const QString failure = benchcfg::writeConfiguration(dir, c); !failure.isEmpty())
                die(QStringLiteral("cannot write the report configuration: ") + failure);
            snapshot = snapshotConfiguration(dir, lang);
            return buildReport(snapshot, lang, when);
        };
        struct Case {
            const char* name;
            double share;
            int longRules;
            int longChars;
        };
        const Case cases[] = {{"Report PDF, a quarter of the rules", 0.25, 0, 0},
            {"Report PDF, half of the rules", 0.5, 0, 0}, {"Report PDF, the largest configuration", 1.0, 0, 0},
            {"Report PDF, 32 Mnemonics of 2,000 characters", 1.0, 8, 2000},
            {"Report PDF, 32 Mnemonics of 4,000 characters", 1.0, 8, 4000},
            {"Report PDF, 32 Mnemonics of 8,000 characters", 1.0, 8, 8000}};
        std::vector<double> times;
        for (const Case& c : cases) {
            const ReportDocument doc = documentOf(reportConfiguration(config, c.share, c.longRules, c.longChars),
                QString::fromLatin1(c.name).simplified().replace(QLatin1Char(' '), QLatin1Char('_')));
            const auto [ms, floorMs] = medianPairMs([&] { (void)reportPdf(doc); }, [&] { (void)reportFloorPdf(doc); });
            add({QLatin1String(c.name), ms, floorMs, 2.0, kNoTarget});
            times.push_back(ms);
            if (c.share == 1.0 && c.longRules == 0) {
                add({QStringLiteral("  its HTML page"), medianMs([&] { (void)reportHtml(doc.model, doc.title); }),
                    kNoTarget, kNoTarget, kNoTarget});
                add({QStringLiteral("  the report built from the files read"),
                    medianMs([&] { (void)buildReport(snapshot, lang, when); }), kNoTarget, kNoTarget, kNoTarget});
            }
        }
        reportGrowth = {times[1] / times[0], times[2] / times[1], times[4] / times[3], times[5] / times[4]};
    }

    // ---- EDE import, core ----
    // Each size in a block of its own (warm-up, then the timed runs), so that no run pays for
    // freeing the memory of a larger size before it.
    struct EdeSize {
        int objects;
        QString path;
        QList<EdeObject> vars;
        std::vector<double> floorRuns, loadRuns, rowsRuns, windowRuns;
        double load = 0, rows = 0, window = 0;
    };
    std::vector<EdeSize> ede;
    if (wanted("ede")) {
        std::fprintf(stderr, "EDE import...\n");
        for (int objects : {1000, 10000, 100000}) {
            EdeSize e{objects, rootDir.filePath(QStringLiteral("ede_%1.csv").arg(objects)), {}, {}, {}, {}, {}};
            writeFile(e.path, benchcfg::edeFile(objects));
            const EdeLoad check = loadEdeFile(e.path);
            if (!check.ok() || check.objects.size() != objects)
                die(QStringLiteral("%1 listed %2 objects").arg(e.path).arg(check.objects.size()));
            e.vars = check.objects;
            ede.push_back(std::move(e));
        }
        const QString address = QStringLiteral("192.168.1.50");
        for (EdeSize& e : ede) {
            // A run of a small size repeats the operation (and reports the mean), so that every
            // run of every size spans about the same time and meets the same share of the
            // machine's other work.
            const int repeats = std::max(1, 100000 / e.objects);
            for (int i = 0; i <= g_runs; ++i) {
                double floorMs = 0, loadMs = 0, rowsMs = 0;
                for (int r = 0; r < repeats; ++r) {
                    // Floor: reading the bytes and decoding them into text, which any reader does.
                    QElapsedTimer t;
                    t.start();
                    if (decodeLanguageBytes(readFile(e.path)).isEmpty())
                        die(QStringLiteral("empty EDE file"));
                    floorMs += msSince(t);

                    t.restart();
                    (void)loadEdeFile(e.path);
                    loadMs += msSince(t);

                    // The rows an import adds, into empty read and write tables (as the window
                    // holds them).
                    Grid read(kBACnetGridRows, ReadCol::Count);
                    Grid write(kBACnetGridRows, WriteCol::Count);
                    setUpReadGrid(read);
                    setUpWriteGrid(write);
                    fillReadGrid(read, {});
                    fillWriteGrid(write, {});
                    t.restart();
                    (void)importEdeIntoGrids(read, write, e.vars, address, 0);
                    rowsMs += msSince(t);
                }
                if (i > 0) {
                    e.floorRuns.push_back(floorMs / repeats);
                    e.loadRuns.push_back(loadMs / repeats);
                    e.rowsRuns.push_back(rowsMs / repeats);
                }
            }
        }
        for (EdeSize& e : ede) {
            e.load = median(e.loadRuns);
            e.rows = median(e.rowsRuns);
            const double target = e.objects == 10000 ? 100 : kNoTarget;
            add({QStringLiteral("Load_EDE_File, %1 objects").arg(e.objects), e.load, median(e.floorRuns), kNoTarget,
                target});
            add({QStringLiteral("EDE rows into the tables, %1 objects").arg(e.objects), e.rows, kNoTarget, kNoTarget,
                target});
        }
    }

    // ---- the editor windows ----
    ScriptedMessages messages;
    ProgramStart program(programDir, &messages);
    const FolderModel& folders = program.context().folders;
    if (folders.activeConfigName != configName || folders.parGenFile != files.parGen)
        die(QStringLiteral("the program did not reopen the benchmark configuration"));
    showAndWait(&program.mainWindow());

    QStringList changed;
    for (const char* window : {"pargen", "dali", "bacnet"}) {
        if (!wanted("windows") && !wanted(window))
            continue;
        std::fprintf(stderr, "window %s...\n", window);
        QMap<QString, QByteArray> before;
        for (const QString& f : allFiles)
            before[f] = readFile(f);
        if (window == std::string_view("pargen"))
            measureWindow(
                QStringLiteral("Set Communication"), &program.setCommunication(), {files.parGen}, messages, 100);
        else if (window == std::string_view("dali"))
            measureWindow(QStringLiteral("DALI Access"), &program.daliAccess(), {files.daliAccess, files.dali2Access},
                messages, 25);
        else
            measureWindow(QStringLiteral("Set BACnet Access"), &program.setBACnetAccess(),
                {files.parGen, files.dali2Access, files.bacnetMasterAccess}, messages, 50);
        for (const QString& f : allFiles) {
            if (readFile(f) != before[f])
                changed << QFileInfo(f).fileName();
        }
    }

    // A spreadsheet's worth of rows pasted into the write table, and that paste undone.
    if (wanted("windows") || wanted("clipboard")) {
        std::fprintf(stderr, "clipboard paste and undo...\n");
        TFBACnetAccess& window = program.setBACnetAccess();
        showAndWait(&window);
        Grid source(kBACnetGridRows, WriteCol::Count);
        setUpWriteGrid(source);
        const QList<int> columns = source.shownDataColumns().mid(0, 17);
        QList<int> rows;
        for (int r = 1; r < source.rowCount(); ++r) {
            rows.append(r);
            for (int c : columns) {
                const QStringList items = source.columnItems(c);
                source.setText(r, c,
                    source.isCheckBoxColumn(c) ? QStringLiteral("Y")
                        : items.isEmpty()      ? QStringLiteral("value %1").arg(r)
                                               : items.at(r % items.size()));
            }
        }
        const QString text = copyCellsText(source, rows, columns);
        RuleTableView* table = window.writeTable();
        std::vector<double> pastes, undos;
        for (int i = 0; i <= g_runs; ++i) {
            QApplication::clipboard()->setText(text);
            table->setCurrentCell(1, 1);
            QElapsedTimer t;
            t.start();
            if (!table->pasteClipboard())
                die(QStringLiteral("the paste was refused: %1").arg(messages.texts().join(" | ")));
            drainEvents();
            const double pasteMs = msSince(t);
            t.restart();
            window.history()->undo();
            drainEvents();
            const double undoMs = msSince(t);
            if (i > 0) {
                pastes.push_back(pasteMs);
                undos.push_back(undoMs);
            }
        }
        window.reject();
        drainEvents();
        add({QStringLiteral("Paste 512 rows x 17 columns (clipboard)"), median(pastes), kNoTarget, kNoTarget, 100});
        add({QStringLiteral("  one undo of that paste"), median(undos), kNoTarget, kNoTarget, 50});
    }

    // The import window last: its largest list stays in memory until the end.
    if (!ede.empty()) {
        std::fprintf(stderr, "EDE import window...\n");
        TFImportEDEFile* importWindow = program.setBACnetAccess().importWindow();
        importWindow->setBACnetType(0);
        for (EdeSize& e : ede) {
            const int repeats = e.objects <= 1000 ? 10 : e.objects <= 10000 ? 2 : 1;
            importWindow->setEdeFile(e.path);
            for (int i = 0; i <= g_runs; ++i) {
                double ms = 0;
                for (int r = 0; r < repeats; ++r) {
                    QElapsedTimer t;
                    t.start();
                    showAndWait(importWindow);
                    ms += msSince(t);
                    if (importWindow->objects().size() != e.objects || !messages.shown.isEmpty())
                        die(QStringLiteral("the import window did not list %1 objects").arg(e.objects));
                    button(importWindow, "Btn_Cancel")->click();
                    drainEvents();
                }
                if (i > 0)
                    e.windowRuns.push_back(ms / repeats);
            }
        }
        for (EdeSize& e : ede) {
            e.window = median(e.windowRuns);
            add({QStringLiteral("EDE import window open, %1 objects").arg(e.objects), e.window, e.load, kNoTarget,
                e.objects == 10000        ? 100
                    : e.objects == 100000 ? 1.5 * kEdeWindowBefore100k
                                          : kNoTarget});
        }

        // One keystroke in the filter box of a list of 10,000 objects, from the key to the list
        // drawn: a character that narrows the list to the objects whose texts hold "5" (about a
        // third of them), and Backspace, which shows all of them again.
        const auto tenThousand
            = std::find_if(ede.begin(), ede.end(), [](const EdeSize& e) { return e.objects == 10000; });
        if (tenThousand != ede.end()) {
            importWindow->setEdeFile(tenThousand->path);
            showAndWait(importWindow);
            auto* filter = importWindow->findChild<QLineEdit*>(QStringLiteral("E_Filter"));
            if (!filter)
                die(QStringLiteral("the import window has no E_Filter"));
            filter->setFocus();
            auto keystroke = [&](int key, const QString& text) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
                QCoreApplication::sendEvent(filter, &press);
                QCoreApplication::sendEvent(filter, &release);
                QCoreApplication::processEvents();
                importWindow->repaint();
            };
            int narrowed = 0;
            const auto [narrowMs, widenMs] = medianPairMs(
                [&] {
                    keystroke(Qt::Key_5, QStringLiteral("5"));
                    narrowed = importWindow->shownCount();
                },
                [&] { keystroke(Qt::Key_Backspace, QString()); });
            if (narrowed <= 0 || narrowed >= 10000 || importWindow->shownCount() != 10000)
                die(QStringLiteral("the filter box did not narrow the list (%1 shown)").arg(narrowed));
            button(importWindow, "Btn_Cancel")->click();
            drainEvents();
            add({QStringLiteral("EDE filter keystroke, 10000 objects -> %1").arg(narrowed), narrowMs, kNoTarget,
                kNoTarget, 50});
            add({QStringLiteral("EDE filter Backspace, %1 -> 10000 objects").arg(narrowed), widenMs, kNoTarget,
                kNoTarget, 50});
        }
    }

    // ---- program start ----
    const QString startProgram = QDir(programDir).filePath(QStringLiteral("Tarvex"));
    if (wanted("start")) {
        std::fprintf(stderr, "program start...\n");
        if (!QFile::copy(QStringLiteral(BENCH_START_PROGRAM), startProgram))
            die(QStringLiteral("cannot copy the start program"));
        // The three take turns, so that a change in the machine's load touches them alike.
        std::vector<double> real, floor, textFloor;
        for (int i = 0; i <= g_runs; ++i) {
            const double f = startUpMs(QStringLiteral(BENCH_START_FLOOR));
            const double t = startUpMs(QStringLiteral(BENCH_START_FLOOR), "text");
            const double r = startUpMs(startProgram);
            if (i > 0) {
                floor.push_back(f);
                textFloor.push_back(t);
                real.push_back(r);
            }
        }
        add({QStringLiteral("Program start until the main window is shown"), median(real), median(floor), 1.5,
            kNoTarget});
        add({QStringLiteral("  the same against a window with one text line"), median(real), median(textFloor),
            kNoTarget, kNoTarget});
    }

    // ---- peak memory: each figure a child process of its own, the median of five ----
    struct Peak {
        const char* operation;
        double mb;
        double floorMb;
        double maxRatio;
    };
    std::vector<Peak> peaks;
    if (wanted("memory")) {
        std::fprintf(stderr, "peak memory...\n");
        if (!QFileInfo::exists(startProgram) && !QFile::copy(QStringLiteral(BENCH_START_PROGRAM), startProgram))
            die(QStringLiteral("cannot copy the start program"));
        auto medianPeak = [](const QString& program, const QStringList& arguments) {
            std::vector<double> runs;
            for (int i = 0; i < 5; ++i)
                runs.push_back(peakMemoryMb(program, arguments));
            return median(runs);
        };
        const QString out = rootDir.filePath(QStringLiteral("peak-bin"));
        const double streamMb = medianPeak(QStringLiteral(BENCH_STREAM_FLOOR), allFiles);
        const double compileMb = medianPeak(
            QStringLiteral(BENCH_CLI), {QStringLiteral("compile"), configDir, QStringLiteral("--out"), out});
        // Each process alone, with nothing to read: what its libraries cost before any work.
        const double cliAloneMb = medianPeak(QStringLiteral(BENCH_CLI), {QStringLiteral("--help")});
        const double streamAloneMb = medianPeak(QStringLiteral(BENCH_STREAM_FLOOR), {});
        const double windowFloorMb = medianPeak(QStringLiteral(BENCH_START_FLOOR), {});
        const double startMb = medianPeak(startProgram, {});
        const double bacnetMb = medianPeak(startProgram, {QStringLiteral("bacnet")});
        peaks = {{"tarvex-cli compile", compileMb, streamMb, 1.5},
            {"  each process alone (--help; no file)", cliAloneMb, streamAloneMb, kNoTarget},
            {"Program start, main window shown", startMb, windowFloorMb, kNoTarget},
            {"Set BACnet Access shown, 1,024 rules", bacnetMb, windowFloorMb, kNoTarget}};
    }

    printTable();
    if (!peaks.empty()) {
        std::printf("\n%-46s %10s %10s %8s  %-22s %s\n", "peak memory", "MB", "floor MB", "ratio", "target", "result");
        for (const Peak& p : peaks) {
            const double ratio = p.mb / p.floorMb;
            std::printf("%-46s %10.1f %10.1f %8.2f  %-22s %s\n", p.operation, p.mb, p.floorMb, ratio,
                std::isnan(p.maxRatio) ? "-" : qPrintable(QStringLiteral("ratio <= %1").arg(p.maxRatio)),
                std::isnan(p.maxRatio)    ? "info"
                    : ratio <= p.maxRatio ? "PASS"
                                          : "MISS");
        }
    }
    std::printf("Load average at the end: %s\n", qPrintable(loadText()));

    if (!reportGrowth.empty()) {
        // Twice the rules (or twice the characters): at most a little more than twice the time.
        std::printf("\nReport PDF growth (time at twice the text / time before; target <= 2.2):\n");
        std::printf("  rules x2: %.2f, %.2f   unbroken Mnemonics x2: %.2f, %.2f   %s\n", reportGrowth[0],
            reportGrowth[1], reportGrowth[2], reportGrowth[3],
            std::all_of(reportGrowth.begin(), reportGrowth.end(), [](double g) { return g <= 2.2; }) ? "PASS" : "MISS");
    }

    if (!ede.empty()) {
        std::printf("\nEDE import growth (time at ten times the objects / time before; target <= 11):\n");
        std::printf("%-40s %10s %10s %10s %10s %10s  %s\n", "operation", "1,000", "10,000", "100,000", "x 10k/1k",
            "x 100k/10k", "result");
        auto growth = [&](const char* name, double EdeSize::*field) {
            const double g1 = ede[1].*field / (ede[0].*field);
            const double g2 = ede[2].*field / (ede[1].*field);
            std::printf("%-40s %10.2f %10.2f %10.2f %10.2f %10.2f  %s\n", name, ede[0].*field, ede[1].*field,
                ede[2].*field, g1, g2, g1 <= 11 && g2 <= 11 ? "PASS" : "MISS");
        };
        growth("Load_EDE_File (ms)", &EdeSize::load);
        growth("EDE rows into the tables (ms)", &EdeSize::rows);
        growth("EDE import window open (ms)", &EdeSize::window);
    }

    std::printf(
        "\nFloors: compile and windows = reading their files and parsing them with QDomDocument;"
        " compile also = the streaming floor,\nreading the files and one QXmlStreamReader pass touching"
        " every attribute value and text; Load_EDE_File = reading the file and\ndecoding its text;"
        " import window = Load_EDE_File; program start = a QApplication showing one empty QWidget (or one"
        "\nwith a text line, which adds the font set-up), all as child processes, from the spawn to the"
        " first expose handled.\nPeak memory (ru_maxrss of a child process): tarvex-cli compile against"
        " the streaming floor as a process; the\nprogram and its largest window against the empty"
        " window.\nBACnet/IP = the same requests, as many in flight, sent by @bacnet-js/client's own client to the"
        " same peer\n(a device of 1,000 Analog Values of that package on 127.0.0.2), timed by the floor script from its"
        " first request to its last answer.\n");
    if (!changed.isEmpty())
        std::printf("Note: opening and saving unchanged changed these files: %s\n", qPrintable(changed.join(", ")));
    else
        std::printf("Opening and saving without edits left all four files byte for byte as written.\n");
    return 0;
}
