// The commands are listed by hand in the README, the manual page, the architecture page and its
// picture; each listing must name every command that tarvex-cli registers, so none drifts.

#include "CliRun.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The command names of "tarvex-cli --help": the first word of each line under "Commands:".
QStringList registeredCommands()
{
    const Run run = cli({QStringLiteral("--help")});
    QStringList names;
    bool inList = false;
    for (const QString& line : run.out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Commands:"))) {
            inList = true;
            continue;
        }
        if (!inList)
            continue;
        if (!line.startsWith(QLatin1String("  ")))
            break;
        names.append(line.simplified().section(QLatin1Char(' '), 0, 0));
    }
    return names;
}

QString sourceText(const QString& path)
{
    return QString::fromUtf8(readBytes(QStringLiteral(TARVEX_SOURCE_DIR "/") + path));
}

// The first line of text that contains marker.
QString lineWith(const QString& text, const QString& marker)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(marker))
            return line;
    }
    return {};
}

} // namespace

class TestCliDocs : public QObject {
    Q_OBJECT
private slots:
    void everyListingNamesEveryCommand_data();
    void everyListingNamesEveryCommand();
};

void TestCliDocs::everyListingNamesEveryCommand_data()
{
    QTest::addColumn<QString>("file");
    // Where the listing is: the whole file, or the one line that holds the marker.
    QTest::addColumn<QString>("marker");
    // How the listing names a command; %1 is its name.
    QTest::addColumn<QString>("pattern");
    QTest::newRow("README: the command in bold where it is told") << "README.md"
                                                                  << ""
                                                                  << "\\*\\*%1\\*\\*";
    QTest::newRow("manual page: its synopsis") << "packaging/tarvex-cli.1"
                                               << ""
                                               << "^\\.B tarvex-cli %1$";
    QTest::newRow("manual page: its commands") << "packaging/tarvex-cli.1"
                                               << ""
                                               << "^\\.BI \"%1 ";
    QTest::newRow("architecture page: the cli row") << "docs/architecture.md"
                                                    << "| `src/cli/` |"
                                                    << "\\b%1\\b";
    QTest::newRow("architecture picture: the cli box") << "tools/architecture/main.cpp"
                                                       << "core(\"tarvex-cli:"
                                                       << "\\b%1\\b";
}

void TestCliDocs::everyListingNamesEveryCommand()
{
    QFETCH(QString, file);
    QFETCH(QString, marker);
    QFETCH(QString, pattern);
    const QStringList commands = registeredCommands();
    QVERIFY2(commands.contains(QStringLiteral("check")) && commands.size() >= 5, qPrintable(commands.join(' ')));
    const QString text = sourceText(file);
    const QString listing = marker.isEmpty() ? text : lineWith(text, marker);
    QVERIFY2(!listing.isEmpty(), qPrintable(file + ": no listing"));
    QStringList missing;
    for (const QString& name : commands) {
        const QRegularExpression named(
            pattern.arg(QRegularExpression::escape(name)), QRegularExpression::MultilineOption);
        if (!named.match(listing).hasMatch())
            missing.append(name);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(file + " does not name: " + missing.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestCliDocs)
#include "test_cli_docs.moc"
