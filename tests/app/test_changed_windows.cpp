// Windows as a person meets them in each shipped language: the result of an update and the Data
// Array page, whose longer texts must show whole (a cut text hides what went wrong).
#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "bacnet/BACnetAccessData.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "dali/DaliAccessFiles.h"
#include "program/ProgramSettings.h"
#include "support/DaliRows.h"
#include "support/Files.h"
#include "support/ScriptedMessages.h"
#include "support/UpdateStandIns.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"
#include "update/gui/TFBoot.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// One run of the program in the language, with one open configuration.
struct Program {
    // The language file and Tarvex.xml are written before ProgramStart is built on the same
    // folder, so the program meets them at its start. The configuration comes last, because it
    // needs the folders of the started program.
    Program(const QString& dir, const QString& language)
    {
        ProgramSettings settings;
        settings.language = language;
        QDir().mkpath(dir + "/LANGUAGE");
        // English runs without a file. For Deutsch, LANGUAGE/Deutsch.lng of the source tree is
        // copied under the same name into the run's own folder.
        if (language != QLatin1String("English"))
            QFile::copy(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/%1.lng").arg(language),
                QStringLiteral("%1/LANGUAGE/%2.lng").arg(dir, language));
        writeSettingsFile(dir + "/Tarvex.xml", settings, QString());
        start = std::make_unique<ProgramStart>(dir, &messages);
        createConfiguration(start->context().folders, QStringLiteral("Plant"));
    }
    const FolderModel& folders() { return start->context().folders; }

    // Declared before start and so destroyed after it: ProgramStart is given the address of
    // messages.
    ScriptedMessages messages;
    std::unique_ptr<ProgramStart> start;
};

// When TARVEX_WINDOW_PICTURES names a folder: the window as it stands, for a person to look at.
void picture(QWidget& window, const QString& name)
{
    // An unset or empty variable skips the picture. The result of save is not looked at: a picture
    // that cannot be written does not fail a test.
    const QString folder = qEnvironmentVariable("TARVEX_WINDOW_PICTURES");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + name);
}

// The text wrapped into the width fits the height.
bool fits(const QFontMetrics& metrics, const QString& text, int width, int height)
{
    // The height of 100000 leaves the layout free to grow downwards, so the result is the height
    // the text needs at this width. If three wrapped lines come to 45 pixels, a height of 45
    // passes and 44 fails.
    return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() <= height;
}

void languages()
{
    // The column name must be the one the tests give to QFETCH. Each row is named after its
    // language, so a failure tells which one it was.
    QTest::addColumn<QString>("language");
    for (const char* language : {"English", "Italiano", "Deutsch"})
        QTest::newRow(language) << language;
}

} // namespace

class TestChangedWindows : public QObject {
    Q_OBJECT
private slots:
    void updateResultShowsWhole_data() { languages(); }
    void updateResultShowsWhole();
    void dataArrayTextsShowWhole_data() { languages(); }
    void dataArrayTextsShowWhole();
};

void TestChangedWindows::updateResultShowsWhole()
{
    QFETCH(QString, language);
    QTemporaryDir dir;
    Program p(dir.path(), language);
    writeFile(p.folders().masterDir + QStringLiteral("/Sim40917.sim"), "firmware");
    // The tool is a script that writes one line to each output stream and ends with code 3. The
    // checks below look for that 3 in the result and for both lines in the output box.
    QVERIFY(!writeUpdateTool(dir.path(), "echo 'Bank 1: 2048 bytes sent'\necho 'Bank 2: no answer' >&2\nexit 3\n")
                 .isEmpty());
    FakeTiming timing;
    ScriptedEcho echo(&timing);
    TFBoot& boot = p.start->updateDevice();
    boot.setEchoClient(&echo);
    boot.setCheckTiming(&timing);
    showAndWait(boot);
    click(find(boot, QStringLiteral("Btn_Update")));
    // A failed update is told in the window itself, so no message box may have appeared.
    QVERIFY2(p.messages.shown.isEmpty(), qPrintable(p.messages.texts().join('\n')));
    auto* result = find<QLabel>(boot, QStringLiteral("L_Update_Result"));
    QVERIFY(result->isVisible());
    QVERIFY(result->text().contains(QLatin1String("3")));
    // The label's real width and height count, which is why the window is shown first.
    QVERIFY(fits(result->fontMetrics(), result->text(), result->width(), result->height()));
    auto* label = find<QLabel>(boot, QStringLiteral("L_Update_Output"));
    QVERIFY(fits(label->fontMetrics(), label->text(), label->width(), label->height()));
    // Both streams land in one box, each line with its line break, and the comparison is exact.
    QCOMPARE(find<QPlainTextEdit>(boot, QStringLiteral("M_Update_Output"))->toPlainText(),
        QStringLiteral("Bank 1: 2048 bytes sent\nBank 2: no answer\n"));
    picture(boot, QStringLiteral("29-update-result-%1.png").arg(language));
    boot.done(QDialog::Rejected);
}

void TestChangedWindows::dataArrayTextsShowWhole()
{
    QFETCH(QString, language);
    QTemporaryDir dir;
    Program p(dir.path(), language);
    const FolderModel& f = p.folders();
    writeFile(f.parGenFile, "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    // A button at 0, a two-byte sensor at 3 (one place past the size: a note), a read row onto
    // the button (a conflict), the import's read rows after the DALI-2 places (no conflict).
    SetAccessRule button = validSetAccessRule();
    button.Position = QStringLiteral("0");
    button.NumBytes = QStringLiteral("1");
    button.Mnemonic = QStringLiteral("Door button");
    SetAccessRule sensor = validSetAccessRule();
    sensor.Position = QStringLiteral("3");
    sensor.Mnemonic = QStringLiteral("Daylight lux");
    QVERIFY(saveDali2Rules(f.dali2AccessFile, validFunctions(), {button, sensor}).ok);
    BACnetAccessData rules;
    // Four bytes from place 5 fill 5 to 8, so the row at 9 starts on the next free place and
    // touches nothing. The row at 0 shares the button's only byte, which makes the single conflict
    // counted below.
    for (const auto& [position, bytes] : {std::pair{"5", "4"}, std::pair{"9", "1"}, std::pair{"0", "1"}}) {
        BACnetReadRow r;
        r.IP_Address_Slave_ID = QStringLiteral("10.0.0.5");
        r.Object_Type = QStringLiteral("Analog Input");
        r.Instance = QStringLiteral("1");
        r.NumByte = QLatin1String(bytes);
        r.Position = QLatin1String(position);
        r.Mnemonic = QStringLiteral("Room temperature");
        rules.ReadRows.append(r);
    }
    // The window is given no rules directly, so the files must be written before it is opened. The
    // 0 is the same BACnet type as in the file written above.
    QVERIFY(saveBACnetAccess(f.bacnetMasterAccessFile, rules, 0).ok);

    TFBACnetAccess& w = p.start->setBACnetAccess();
    showAndWait(w);
    clickTab(w.pages(), 2);
    auto* table = find<QTableView>(w, QStringLiteral("ACG_DataArray"));
    QTRY_VERIFY(table->isVisible());
    const int conflictColumn = 3;
    int conflicts = 0;
    int notes = 0;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex cell = table->model()->index(row, conflictColumn);
        const QString text = cell.data().toString();
        if (text.isEmpty())
            continue;
        // The conditional picks the counter itself and the increment acts on it: a text on a cell
        // with a background is a conflict, one without is a note.
        ++(cell.data(Qt::BackgroundRole).isValid() ? conflicts : notes);
        const QRect room = table->visualRect(cell);
        // The text must wrap in 8 pixels less than the cell: a cell 200 wide leaves 192.
        QVERIFY2(fits(table->fontMetrics(), text, room.width() - 8, room.height()), qPrintable(text));
    }
    QCOMPARE(conflicts, 1); // place 0: the button and a read row
    QCOMPARE(notes, 1);
    picture(w, QStringLiteral("29-data-array-%1.png").arg(language));

    // The write Position list names each DALI-2 place.
    w.pages()->setCurrentIndex(1);
    RuleTableView* writes = w.writeTable();
    auto* list = qobject_cast<QComboBox*>(openCellEditor(writes, writes->indexOf(1, WriteCol::Position)));
    QVERIFY(list);
    QTRY_VERIFY(list->view()->isVisible());
    list->view()->scrollToBottom();
    QCOMPARE(list->itemText(list->count() - 1), QStringLiteral("3 - Daylight lux"));
    // The open list is a window of its own, so a picture of w would leave it out.
    picture(*list->view()->window(), QStringLiteral("29-write-position-%1.png").arg(language));
    QTest::keyClick(list->view(), Qt::Key_Escape);
    w.done(QDialog::Rejected);
}

QTEST_MAIN(TestChangedWindows)
#include "test_changed_windows.moc"
