#pragma once
// Runs the tarvex-cli executable (TARVEX_CLI) and collects what it said.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtTest>

struct Run {
    int code = -1;
    QString out;
    QString err;
};

inline Run cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(TARVEX_CLI), args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline void write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}
