#pragma once
// Helpers for the fuzz targets: every reader takes a path, so the input goes through a file.

#include "lang/LanguageTable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tarvex::fuzz {

// The built-in English texts, made once for the run.
inline const LanguageTable& english()
{
    static const LanguageTable table = [] {
        LanguageTable t;
        t.resetToDefaults();
        return t;
    }();
    return table;
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// One folder for the whole run; each input is written to a file of that name in it (a name with a
// "/" in a subfolder, made when missing). The folder
// is in memory when it can be: every save syncs its file, and a disk makes that the slowest step.
inline QString writeInput(const QString& name, const QByteArray& bytes)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/tarvex-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/tarvex-fuzz-XXXXXX"));
    const QString path = QDir(dir.path()).filePath(name);
    if (name.contains(QLatin1Char('/')))
        QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

// Splits one input into several files at a separator line, for readers of a whole folder.
inline QList<QByteArray> splitInput(const QByteArray& bytes, int parts)
{
    QList<QByteArray> list = bytes.split('\x01');
    while (list.size() < parts)
        list.append(QByteArray());
    return list.mid(0, parts);
}

// A broken invariant is a finding: say which one, then stop so the fuzzer keeps the input.
inline void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

// The first rows of a table, down to (not including) the first one the writer stops at.
template <typename Row, typename Pred> QList<Row> leadingRows(const QList<Row>& rows, Pred keep)
{
    QList<Row> out;
    for (const Row& row : rows) {
        if (!keep(row))
            break;
        out.append(row);
    }
    return out;
}

} // namespace tarvex::fuzz
