// The pictures of each window's states, for a person to look at: a window that looks wrong is
// seen here before a user sees it.

#include "Pictures.h"

#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFAbout.h"
#include "app/gui/TFMain.h"
#include "app/gui/TFNewConfiguration.h"
#include "app/gui/TFOpenConfiguration.h"
#include "app/gui/TFOptions.h"
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "bacnetip/gui/TFScanNetwork.h"
#include "bacnetip/gui/TFVerifyRules.h"
#include "common/gui/QtMessages.h"
#include "dali/DaliGrids.h"
#include "dali/gui/TFDALI_Access.h"
#include "pargen/gui/TFParGen.h"
#include "program/ProgramSettings.h"
#include "support/BACnetRows.h"
#include "support/Configurations.h"
#include "support/DemoTable.h"
#include "support/EdeFiles.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"
#include "update/gui/TFBoot.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

namespace tarvex::screenshots {

namespace {

// Puts the program's windows into chosen states under Qt Test and saves a picture of each through
// saveWindow or savePicture. The test functions build their own program, settings or table, so
// none relies on what another left behind. Most show a window directly and set its controls; the
// language run starts the whole program and opens the dialogs from the main window's buttons. A
// list, hint or menu is a top-level window of its own, so it is painted over the grabbed window or
// saved by itself. main chooses the output folder before runWindowPictures starts the run.
const QString kEdeFixtures = QStringLiteral(TARVEX_SOURCE_DIR "/tests/bacnet/ede/");

// Clicks the tab with the mouse instead of setting the index, so the page changes by the path a
// user takes. A failed QCOMPARE marks the test as failed but returns from this helper only; the
// caller goes on with its next step.
void clickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is
// not a test: it fills the table of rows for the slot of the same name, which then runs once for
// each row.
class WindowPictures : public QObject {
    Q_OBJECT
private slots:
    void mainWindowAndConfigurations();
    void setCommunication();
    void daliAccess();
    void bacnetAccess();
    void bacnetPastedFromSpreadsheet();
    void options();
    void ruleTables();
    void updateDevice();
    void networkWindows();
    void shippedLanguages_data();
    void shippedLanguages();
    void reportAndDataArray_data();
    void reportAndDataArray();
};

// The main window without and with a configuration, New and Open Configuration.
void WindowPictures::mainWindowAndConfigurations()
{
    // Declared before the program that works in it, so it is destroyed last: the windows are gone
    // before the folder is removed.
    QTemporaryDir dir;
    for (const char* name : {"Plant North", "Plant South", "Test bench", "Warehouse 2"})
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + QString::fromLatin1(name)));
    ScriptedMessages messages;
    ProgramStart start(dir.path(), &messages);
    TFMain& main = start.mainWindow();
    main.show();
    QVERIFY(saveWindow(&main, QStringLiteral("main-none.png")));
    // The configuration is opened through the folders object, not through the window, so the main
    // window must be told to refresh its labels before the second picture.
    start.context().folders.openConfiguration(QStringLiteral("Plant South"));
    main.showConfigurationLabels();
    // Shown by hand, so the picture has this label without an update check having to run.
    find(main, QStringLiteral("LL_Update"))->show();
    QVERIFY(saveWindow(&main, QStringLiteral("main-open.png")));

    TFNewConfiguration* newWindow = &start.newConfiguration();
    newWindow->show();
    // Key clicks raise the signals of typing, such as textEdited, which setText would not.
    QTest::keyClicks(find<QLineEdit>(*newWindow, QStringLiteral("E_New_Proj")), QStringLiteral("Plant East"));
    QVERIFY(saveWindow(newWindow, QStringLiteral("new-configuration.png")));
    newWindow->hide();

    TFOpenConfiguration* openWindow = &start.openConfiguration();
    openWindow->show();
    QVERIFY(saveWindow(openWindow, QStringLiteral("open-configuration.png")));
    openWindow->resize(520, 420);
    QVERIFY(saveWindow(openWindow, QStringLiteral("open-configuration-large.png")));
    openWindow->hide();
}

// Set Communication on BACnet/IP, on MS/TP, and with the serial group collapsed.
void WindowPictures::setCommunication()
{
    TemporaryProgram program;
    program.openFolderAsConfiguration();
    TFParGen window(program.ctx);
    window.show();
    QApplication::setActiveWindow(&window);
    // The window must be exposed and its pending layout events handled before the grab, or the
    // picture could show a half-arranged window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QVERIFY(saveWindow(&window, QStringLiteral("pargen-bacnet-ip.png")));
    // Index 0 of this box is BACnet/IP and index 1 is MS/TP, the same numbers that BACnet_Type and
    // setConfiguration take elsewhere here.
    find<QComboBox>(window, QStringLiteral("CB_BACnet_Type"))->setCurrentIndex(1);
    QVERIFY(saveWindow(&window, QStringLiteral("pargen-mstp.png")));
    QTest::mouseClick(find<QToolButton>(window, QStringLiteral("Btn_Collapse_BACnet_Serial")), Qt::LeftButton);
    QVERIFY(saveWindow(&window, QStringLiteral("pargen-mstp-collapsed.png")));
    // Opens the group again, so that the small-screen pictures below start from the full set of
    // groups.
    QTest::mouseClick(find<QToolButton>(window, QStringLiteral("Btn_Expand_BACnet_Serial")), Qt::LeftButton);
    window.hide();

    // MS/TP on a 1366 x 768 screen, which has no room for the whole window: the groups scroll.
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The second screen is the 1366 x 768 one that main sets up before it creates the application.
    // With a single screen the test stops here, before at(1) could go out of range.
    QVERIFY(screens.size() > 1);
    window.setScreen(screens.at(1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    // Makes sure the window really went to the small screen; otherwise the two pictures below
    // would carry a size in their names that they do not show.
    QVERIFY(window.screen() == screens.at(1));
    find<QComboBox>(window, QStringLiteral("CB_BACnet_Type"))->setCurrentIndex(1);
    QVERIFY(saveWindow(&window, QStringLiteral("pargen-mstp-1366x768.png")));
    // A scroll bar limits its value to its maximum, so a number far past the end scrolls to the
    // bottom whatever the height of the groups.
    find<QScrollArea>(window, QStringLiteral("SA_Groups"))->verticalScrollBar()->setValue(10000);
    QVERIFY(saveWindow(&window, QStringLiteral("pargen-mstp-1366x768-scrolled.png")));
}

// The three pages of DALI Access, and the Type list of Set Access open.
void WindowPictures::daliAccess()
{
    TemporaryProgram program;
    program.openConfiguration();
    ProgramContext& ctx = program.ctx;
    // Written before the window is built on this context. The first rows are full, while the
    // second ones have an empty Val or NumBytes and an Enable of N, so blank cells and a
    // switched-off rule are in the pictures too. "1 - Hall lights" joins the number and the
    // mnemonic of the first function row.
    writeFile(ctx.folders.dali2AccessFile,
        "<DALI2_Access><DALI2_Functions_Rules>"
        "<row Function=\"Set Out\" Condition=\"When Equal to Value\" Value=\"Short Press\" Channel=\"DALI Channel 4\" "
        "Val=\"254\" Next_Function=\"2\" Mnemonic=\"Hall lights\"/>"
        "<row Function=\"Dim Up\" Condition=\"NAND Logic with Value\" Value=\"Vacant\" Channel=\"DALI Group 2\" "
        "Val=\"\" Next_Function=\"0\" Mnemonic=\"Office\"/>"
        "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Push Button\" ChannelNumber=\"5\" Instance=\"2\" "
        "Command=\"0\" TimeSend=\"1000\" TimeOut=\"5000\" Function=\"1 - Hall lights\" Position=\"10\" NumBytes=\"2\" "
        "Mnemonic=\"Entrance\"/>"
        "<row Enable=\"N\" DeviceSensor=\"Device\" Type=\"Led Lamp\" ChannelNumber=\"63\" Instance=\"0\" "
        "Command=\"144\" TimeSend=\"500\" TimeOut=\"2000\" Function=\"0 - None\" Position=\"11\" NumBytes=\"\" "
        "Mnemonic=\"Corridor\"/>"
        "</DALI2_SetAccess_Rules></DALI2_Access>");
    TFDALI_Access window(ctx);
    showAndWait(window);
    RuleTableView* devices = find<RuleTableView>(window, QStringLiteral("ACG_DALI_Device"));
    QAbstractItemModel* model = devices->model();
    // The devices are changed through the table's model, as an edit in a cell would be, and an
    // edit that the model refuses fails the test.
    QVERIFY(model->setData(devices->indexOf(1, DeviceCol::Enable), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model->setData(devices->indexOf(2, DeviceCol::Enable), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model->setData(devices->indexOf(2, DeviceCol::Recall), kRecallMinMax, Qt::EditRole));
    auto* pages = find<QTabWidget>(window, QStringLiteral("PC_DALI"));
    // The order must be that of the tabs, because the page number is also the index of the name.
    const char* names[] = {"dali-select-device.png", "dali-set-access.png", "dali-functions.png"};
    for (int page = 0; page < 3; ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        QVERIFY(saveWindow(&window, QLatin1String(names[page])));
    }
    // The loop above ended on the last page; the list editor can be seen only when its own page is
    // in front.
    pages->setCurrentIndex(TFDALI_Access::SetAccessPage);
    RuleTableView* rules = find<RuleTableView>(window, QStringLiteral("ASG"));
    rules->setCurrentCell(1, RuleCol::Type);
    rules->edit(rules->indexOf(1, RuleCol::Type));
    // Runs the event loop so that the editor is created and laid out before it is looked up by
    // name.
    QTest::qWait(50);
    auto* combo = find<QComboBox>(*rules, QStringLiteral("GridComboEditor"));
    combo->showPopup();
    QTest::qWait(50);
    // grab() draws the window and its child widgets but not the open list, which is a separate
    // top-level window. The list is therefore painted onto the picture afterwards.
    QPixmap picture = window.grab();
    QWidget* popup = combo->view()->window();
    QVERIFY(popup->isVisible());
    paintOver(picture, &window, popup);
    QVERIFY(savePicture(picture, QStringLiteral("dali-set-access-dropdown.png")));
    combo->hidePopup();
}

// Set BACnet Access: both tables, a Property hint, the EDE import, and a filtered list of
// 10,000 objects in every shipped language.
void WindowPictures::bacnetAccess()
{
    TemporaryProgram program;
    program.openConfiguration();
    ProgramContext& ctx = program.ctx;
    writeFile(ctx.folders.parGenFile, "<Par_Gen><BACnet_IP1>192</BACnet_IP1><BACnet_Type>0</BACnet_Type></Par_Gen>");
    BACnetAccessData data;
    // Three valid rows are the base, and single fields are then changed: one row gets a
    // destination, one is disabled with a group as its position, and one has a degree sign in its
    // mnemonic, a character outside ASCII.
    data.ReadRows = {validReadRow("192.168.0.20"), validReadRow("192.168.0.20"), validReadRow("192.168.0.21")};
    data.ReadRows[1].Object_Type = QStringLiteral("Binary Input");
    data.ReadRows[1].NumByte = QStringLiteral("1");
    data.ReadRows[1].Enable_Destination = QStringLiteral("Y");
    data.ReadRows[1].Destination_Network = QStringLiteral("5");
    data.ReadRows[1].Destination_Length = QStringLiteral("M4");
    data.ReadRows[1].Destination_Address = QStringLiteral("10,0,0,1");
    data.ReadRows[2].Enable = QStringLiteral("N");
    data.ReadRows[2].Position = QStringLiteral("Group 2");
    data.ReadRows[0].Mnemonic = QStringLiteral("Room temperature °C");
    data.WriteRows = {validWriteRow("192.168.0.20"), validWriteRow("192.168.0.21")};
    data.WriteRows[1].Object_Type = QStringLiteral("Binary Output");
    data.WriteRows[1].Data_Type = QStringLiteral("Enumerated");
    data.WriteRows[1].OnTimer = QStringLiteral("Y");
    data.WriteRows[1].Mnemonic = QStringLiteral("Fan");
    // The rows go through the program's own writer, so the file has the form that the program
    // gives it. A failed save ends the test before an empty table could be pictured.
    QVERIFY(saveBACnetAccess(ctx.folders.bacnetMasterAccessFile, data, 0).ok);

    TFBACnetAccess w(ctx);
    w.show();
    QCoreApplication::processEvents();
    w.resize(1305, 337);
    QCoreApplication::processEvents();
    QVERIFY(saveWindow(&w, QStringLiteral("bacnet-read.png")));

    // The hint over a Property cell, drawn onto the window picture.
    RuleTableView* read = w.readTable();
    const QModelIndex property = read->indexOf(2, ReadCol::Property);
    // visualRect is in the coordinates of the viewport, while showText expects screen coordinates.
    // The text comes from the model's tooltip role, so no hovering or waiting is needed.
    const QPoint at = read->viewport()->mapToGlobal(read->visualRect(property).center());
    QToolTip::showText(at, read->model()->data(property, Qt::ToolTipRole).toString(), read->viewport());
    QCoreApplication::processEvents();
    QPixmap picture = w.grab();
    // Qt's tooltip is a private class, so it is found by its class name among the top-level
    // widgets. Its screen position is turned into one in the window: with the window's corner at
    // 100,50 and the hint at 400,210, the hint is drawn at 300,160.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(w.mapFromGlobal(top->pos()), top->grab());
        }
    }
    // Hidden before the next pictures, which use the same window.
    QToolTip::hideText();
    QVERIFY(savePicture(picture, QStringLiteral("bacnet-hint.png")));

    find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QVERIFY(saveWindow(&w, QStringLiteral("bacnet-write.png")));

    TFImportEDEFile* import = w.importWindow();
    import->setEdeFile(kEdeFixtures + QStringLiteral("standard.csv"));
    import->setBACnetType(0);
    import->show();
    find<QLineEdit>(*import, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
    QCoreApplication::processEvents();
    QVERIFY(saveWindow(import, QStringLiteral("bacnet-import.png")));
    import->hide();

    QList<QByteArray> objects;
    // One line pattern for each kind of object. arg() replaces every %1 in the pattern, so a
    // single number fills all its places: the first line becomes "0;1;Room temp 1;Temperature
    // office 1;N;62".
    const QList<QByteArray> kinds
        = {"0;%1;Room temp %1;Temperature office %1;N;62", "2;%1;Setpoint %1;Room setpoint %1;Y;62",
            "3;%1;Window %1;Window contact office %1;N;", "1;%1;Valve %1;Heating valve office %1;Y;98",
            "19;%1;Fan stage %1;Fan coil stage office %1;Y;95", "23;%1;Heat meter %1;Heat energy office %1;N;19"};
    // The kinds take turns while the number runs from 1 to 10,000. For i = 7 the pattern is 7 % 6
    // = 1 and the number 8, which gives "2;8;Setpoint 8;Room setpoint 8;Y;62".
    for (int i = 0; i < 10000; ++i)
        objects.append(QString::fromLatin1(kinds.at(i % kinds.size())).arg(i + 1).toLatin1());
    const QString large = program.filePath(QStringLiteral("large.csv"));
    writeFile(large, edeFile(objects));
    // The empty name stands for the English texts already in the table and has to come first,
    // because nothing here brings them back once a language file is loaded. The import window
    // exists before the language changes, so Set_Lang is called in each round to renew its
    // captions.
    for (const QString& language : {QString(), QStringLiteral("Deutsch"), QStringLiteral("Italiano")}) {
        if (!language.isEmpty())
            QVERIFY(ctx.lang.loadLanguageFile(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/") + language + ".lng") > 0);
        import->Set_Lang();
        import->setEdeFile(large);
        import->show();
        find<QLineEdit>(*import, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        auto* filter = find<QLineEdit>(*import, QStringLiteral("E_Filter"));
        QTest::mouseClick(filter, Qt::LeftButton);
        // The pause of 20 ms lets events run between the keys, so the window can react to each
        // partial text. The wanted text occurs with the numbers 12, 120 to 129 and 1200 to 1299,
        // except on setpoint lines, which have no "office" in them: 122 is one of those.
        QTest::keyClicks(filter, QStringLiteral("office 12"), Qt::NoModifier, 20);
        QCoreApplication::processEvents();
        const QString name = language.isEmpty() ? QStringLiteral("English") : language;
        QVERIFY(saveWindow(import, QStringLiteral("bacnet-import-filtered-%1.png").arg(name)));
        import->hide();
    }
}

// Rows copied from a sheet that LibreOffice Calc saved, pasted into the read table.
void WindowPictures::bacnetPastedFromSpreadsheet()
{
    TemporaryProgram program;
    program.openConfiguration();
    writeFile(
        program.ctx.folders.parGenFile, "<Par_Gen><BACnet_IP1>192</BACnet_IP1><BACnet_Type>0</BACnet_Type></Par_Gen>");
    TFBACnetAccess w(program.ctx);
    w.show();
    QCoreApplication::processEvents();
    // A key press goes to the focused widget of the active window, so Ctrl+V has to wait until
    // this window is active.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QString text = QString::fromUtf8(
        readBytes(QStringLiteral(TARVEX_SOURCE_DIR "/tests/bacnet/spreadsheet/calc_read_rows.txt")));
    // For "A\nB" the line break is at 1 and mid(2) leaves "B". Without a line break indexOf gives
    // -1, mid(0) keeps the whole text and nothing is lost.
    text = text.mid(text.indexOf(QLatin1Char('\n')) + 1); // the three rows below the header
    QApplication::clipboard()->setText(shownReadColumns(text));
    RuleTableView* table = w.readTable();
    // The cell must be in view first: visualRect of a cell scrolled away lies outside the
    // viewport, and the click would miss it.
    table->scrollTo(table->indexOf(1, 0));
    // Keeps the next press from being counted with an earlier click as a double click.
    person::waitPastDoubleClick();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->indexOf(1, 0)).center());
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    w.resize(1305, 337);
    QCoreApplication::processEvents();
    QVERIFY(saveWindow(&w, QStringLiteral("bacnet-pasted-from-calc.png")));
}

// Software Options, its three pages, and About.
void WindowPictures::options()
{
    TemporaryProgram program;
    ProgramContext& ctx = program.ctx;
    QFile::copy(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/DefaultFlag.bmp"),
        QDir(ctx.folders.languageDir).filePath(QStringLiteral("DefaultFlag.bmp")));
    // Stub files with a single string each: they give the language page entries to list without
    // needing the real translations.
    for (const char* name :
        {"Deutsch", "English", "Espanol", "Francais", "Italiano", "Nederlands", "Portugues", "Svenska"})
        writeFile(QDir(ctx.folders.languageDir).filePath(QLatin1String(name) + QStringLiteral(".lng")), "STR0 = x\r\n");
    ctx.settings.enableInternet = true;
    ctx.settings.enableUpdate = true;
    TFOptions options(ctx);
    // A fixed answer takes the place of the real check, so the connection page shows the same
    // result on every run, whatever the network does. It must be set before Btn_Check_UpdateClick
    // is called.
    options.setVersionCheck([] { return true; });
    showAndWait(options);
    auto* tabs = find<QTabWidget>(options, QStringLiteral("PC_Options"));
    QVERIFY(saveWindow(&options, QStringLiteral("options-language-1.png")));
    options.Btn_NextClick();
    QVERIFY(saveWindow(&options, QStringLiteral("options-language-2.png")));
    tabs->setCurrentIndex(1);
    options.Btn_Check_UpdateClick();
    QVERIFY(saveWindow(&options, QStringLiteral("options-connection.png")));
    tabs->setCurrentIndex(2);
    QVERIFY(saveWindow(&options, QStringLiteral("options-software.png")));
    TFAbout about(ctx);
    showAndWait(about);
    QVERIFY(saveWindow(&about, QStringLiteral("options-about.png")));
}

// The rule table: an open list, a selected row, a list cell's drop button, and a wide table
// scrolled sideways with its row numbers.
void WindowPictures::ruleTables()
{
    {
        // The inner block ends the life of this table and its window before the wide table is
        // shown.
        DemoTable f;
        Grid& g = f.view->grid();
        // One colour for each column, from column 0 on; a default QColor is invalid and so names
        // no colour. QColor ignores the alpha part of a plain number, so 0xFFD8B0 is opaque.
        f.view->setColumnColors(
            {QColor(), QColor(0xFFD8B0), QColor(0xE0FAFE), QColor(0xE0FAFE), QColor(0xA8FFA8), QColor()});
        const QStringList devSen{"Device", "Sensor", "Sensor", "Device", "", "", ""};
        const QStringList types{"Switch", "Occupancy", "Light", "Dimmer", "", "", ""};
        const QStringList values{"Button Pressed", "Vacant", "12,5", "Short Press", "", "", ""};
        const QStringList names{"Hall switch", "Office presence", "Window light", "Stairs", "", "", ""};
        // Grid rows count from 1 and the lists from 0: row 3 takes entry 2, which is "Sensor",
        // "Light", "12,5" and "Window light". The lists need seven entries each, since at() does
        // not accept an index past the end.
        for (int r = 1; r <= 7; ++r) {
            // Ticks rows 1, 2 and 4. Row 3 has texts but stays off, and rows 5 to 7 start blank
            // and off.
            g.setChecked(r, 1, r != 3 && r <= 4);
            g.setText(r, 2, devSen.at(r - 1));
            g.setText(r, 3, types.at(r - 1));
            g.setText(r, 4, values.at(r - 1));
            g.setText(r, 5, names.at(r - 1));
        }
        g.setRowLocked(7, true);
        g.setChecked(7, 1, true);
        f.window.resize(600, 240);
        f.view->setCurrentCell(2, 3);
        f.view->edit(f.view->indexOf(2, 3));
        QComboBox* combo = f.comboEditor();
        QVERIFY(combo);
        combo->showPopup();
        QWidget* popup = combo->view()->window();
        // Tries again while events run, until the list is visible or the time limit of QTRY_VERIFY
        // is reached. The short wait after it gives the list time to paint.
        QTRY_VERIFY(popup->isVisible());
        QTest::qWait(50);

        // The list reaches below the window: the picture grows to hold it.
        const QPixmap shot = f.window.grab();
        const QPoint at = f.window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        // Only the height grows. With a window 240 high and a list 160 high that starts at 110,
        // the result is max(240, 110 + 160 + 4) = 274; a list that ends well inside the window
        // leaves it at 240.
        QPixmap canvas(shot.width(), std::max(shot.height(), at.y() + popup->height() + 4));
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, shot);
        painter.drawPixmap(at, popup->grab());
        // The painter has to let go of the canvas before the picture is saved.
        painter.end();
        QVERIFY(savePicture(canvas, QStringLiteral("tables-demo.png")));
        combo->hidePopup();
        f.view->setCurrentCell(2, 5); // closes the editor
        f.view->selectGridRow(4);
        QVERIFY(saveWindow(&f.window, QStringLiteral("tables-row-selected.png")));
        f.view->setCurrentCell(3, 3); // a list cell: its drop button shows
        QVERIFY(saveWindow(&f.window, QStringLiteral("tables-drop-button.png")));
    }

    // The size of the largest rule table, moved through as a user does before the picture.
    WideTable wide;
    RuleTableView& view = wide.view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The row numbers are a table view of their own, which has to follow the vertical scrolling of
    // the rule table. The moves below go through the cells, the number column and the keyboard, so
    // the picture shows whether both still line up afterwards.
    auto* numbers = find<QTableView>(view, QStringLiteral("NumberColumn"));
    view.setCurrentCell(300, 21);
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, numbers->visualRect(view.indexOf(301, 0)).center());
    view.setCurrentCell(300, 21);
    QTest::keyClick(&view, Qt::Key_Return);
    view.setCurrentCell(310, 12);
    QVERIFY(saveWindow(&view, QStringLiteral("tables-scrolled.png")));
}

// Update Device at its first opening.
void WindowPictures::updateDevice()
{
    TemporaryProgram program;
    // Opened before the window is built, because the window gets its configuration from this
    // context.
    program.openConfiguration(QStringLiteral("Hall"));
    TFBoot window(program.ctx);
    window.show();
    QVERIFY(saveWindow(&window, QStringLiteral("update-tfboot.png")));
}

// Scan Network on BACnet MS/TP (nothing to scan) and on BACnet/IP, and Verify on MS/TP.
void WindowPictures::networkWindows()
{
    TemporaryProgram program;
    program.openConfiguration(QStringLiteral("Hall"));
    TFScanNetwork scan(program.ctx);
    // The first argument is the BACnet type: 1 for MS/TP here and 0 for BACnet/IP below. The same
    // window is used for both, so the second picture also shows that it leaves the MS/TP state
    // properly when it is set again.
    scan.setConfiguration(1, 47808);
    scan.show();
    QVERIFY(saveWindow(&scan, QStringLiteral("scan-network-mstp.png")));
    scan.hide();
    scan.setConfiguration(0, 47808);
    scan.show();
    QVERIFY(saveWindow(&scan, QStringLiteral("scan-network.png")));
    TFVerifyRules verify(program.ctx);
    // An empty set of rules: the picture shows the window without any row to verify.
    verify.setRules(BACnetAccessData{}, 1, 47808);
    verify.show();
    QVERIFY(saveWindow(&verify, QStringLiteral("verify-rules-mstp.png")));
}

// The value does double duty: it is the name of the .lng file to copy and, in lower case, the
// start of each picture's name.
void WindowPictures::shippedLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Italiano") << QStringLiteral("Italiano");
    QTest::newRow("Deutsch") << QStringLiteral("Deutsch");
}

// The windows whose captions the translations fill, in each shipped language, started with it:
// where a text is cut, it shows here.
void WindowPictures::shippedLanguages()
{
    QFETCH(QString, language);
    const QString configuration = QStringLiteral("Plant");
    QTemporaryDir dir;
    const QDir root(dir.path());
    // The whole folder is laid out before the program starts on it: the translation, a
    // configuration with its ParGen.xml, and a settings file that names both. mkpath also makes
    // the folders above the last one.
    QVERIFY(root.mkpath(QStringLiteral("LANGUAGE")));
    QVERIFY(root.mkpath(QStringLiteral("PROJECTS/") + configuration + QStringLiteral("/bin")));
    QVERIFY(QFile::copy(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/") + language + QStringLiteral(".lng"),
        root.filePath(QStringLiteral("LANGUAGE/") + language + QStringLiteral(".lng"))));
    writeFile(root.filePath(QStringLiteral("PROJECTS/") + configuration + QStringLiteral("/ParGen.xml")),
        "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    ProgramSettings settings;
    settings.language = language;
    settings.enableInternet = true;
    settings.enableUpdate = true;
    QVERIFY(writeSettingsFile(root.filePath(QStringLiteral("Tarvex.xml")), settings, configuration).ok);
    ScriptedMessages messages;
    ProgramStart start(dir.path(), &messages);
    TFMain& main = start.mainWindow();
    // Both windows get a fixed answer for the version check before anything is shown, so the
    // pictures do not depend on the network.
    main.setVersionCheck([] { return false; });
    start.options().setVersionCheck([] { return false; });
    // Answers for the file dialog, which would otherwise wait for a person when the import button
    // is clicked.
    start.setBACnetAccess().setFileChooser(
        [](QWidget*, const QString&, const QString&) { return kEdeFixtures + QStringLiteral("standard.csv"); });

    const QString prefix = language.toLower() + QLatin1Char('-');
    // Handles pending events first, so that a page just opened is laid out. For Deutsch and "main"
    // the file is deutsch-main.png. A picture that cannot be saved fails the test but leaves only
    // this lambda, and the remaining windows are still visited.
    auto save = [&](QWidget* w, const char* name) {
        QCoreApplication::processEvents();
        QVERIFY(saveWindow(w, prefix + QLatin1String(name) + QStringLiteral(".png")));
    };
    main.show();
    save(&main, "main");

    QDialog* dali = &start.daliAccess();
    // The steps are handed over before the click, because the click opens a modal dialog and does
    // not return until that dialog is closed. The same order holds for each dialog below.
    whileOpen(dali, [&] {
        auto* pages = find<QTabWidget>(*dali, QStringLiteral("PC_DALI"));
        const char* names[] = {"dali-select-device", "dali-set-access", "dali-functions"};
        for (int page = 0; page < 3; ++page) {
            clickTab(pages, page);
            save(dali, names[page]);
        }
        clickTab(pages, 0);
        for (const char* menuName : {"PM_MinMax", "PM_Recall"}) {
            auto* menu = find<QMenu>(*dali, QLatin1String(menuName));
            // popup() returns at once, unlike exec(), so the menu is still open when it is saved.
            // It is then hidden by hand, before the next one opens.
            menu->popup(dali->mapToGlobal(QPoint(200, 120)));
            save(menu, menuName);
            menu->hide();
        }
    });
    click(find(main, QStringLiteral("Btn_DALI_Access")));

    QDialog* access = &start.setBACnetAccess();
    QDialog* import = find<QDialog>(*access, QStringLiteral("TFImportEDEFile"));
    whileOpen(access, [&] {
        auto* pages = find<QTabWidget>(*access, QStringLiteral("PC_BACnet"));
        clickTab(pages, 0);
        save(access, "bacnet-read");
        clickTab(pages, 1);
        save(access, "bacnet-write");
        // A modal dialog inside another: the steps for the import are registered while the access
        // window is open, and the click on its import button returns once the import is closed.
        // Only then is the third tab clicked.
        whileOpen(import, [&] { save(import, "import-ede"); });
        click(find(*access, QStringLiteral("Btn_Import_CSV")));
        clickTab(pages, 2);
        save(access, "bacnet-data-array");
    });
    click(find(main, QStringLiteral("Btn_Set_BACnet_Access")));

    // The other windows, each as the main window's button opens it.
    const struct {
        QDialog* window;
        const char* button;
        const char* name;
    } dialogs[] = {
        {&start.newConfiguration(), "Btn_New", "new-configuration"},
        {&start.openConfiguration(), "Btn_Open", "open-configuration"},
        {&start.updateDevice(), "Btn_CreateBin", "update-device"},
    };
    for (const auto& d : dialogs) {
        // The lambda refers to d of this turn of the loop. That holds because the click below
        // returns only after the dialog has closed, so the steps have run by then.
        whileOpen(d.window, [&] { save(d.window, d.name); });
        click(find(main, QLatin1String(d.button)));
    }
    QDialog* options = &start.options();
    whileOpen(options, [&] {
        auto* pages = find<QTabWidget>(*options, QStringLiteral("PC_Options"));
        const char* names[] = {"options-language", "options-connection", "options-software"};
        // Bounded by the tabs present as well as by the three names: with two tabs the loop stops
        // before the third name.
        for (int page = 0; page < pages->count() && page < 3; ++page) {
            clickTab(pages, page);
            save(options, names[page]);
        }
    });
    click(find(main, QStringLiteral("Btn_Opz")));
    QDialog* parGen = &start.setCommunication();
    whileOpen(parGen, [&] {
        save(parGen, "pargen-bacnet-ip");
        find<QComboBox>(*parGen, QStringLiteral("CB_BACnet_Type"))->setCurrentIndex(1);
        save(parGen, "pargen-mstp");
    });
    click(find(main, QStringLiteral("Btn_Prm_Gen")));

    // A question as the program asks it: its buttons in the language too.
    const LanguageTable& lang = start.context().lang;
    // The button texts are fetched from the language table by this function; their order must
    // follow the fields of MessageButtonTexts.
    QtMessages boxes([&lang] {
        return MessageButtonTexts{lang.text(33), lang.text(34), lang.text(31), lang.text(32)};
    });
    // Set before the question is asked, since question() blocks. The timer fires inside the box's
    // own event loop, saves the box and rejects it, which lets question() return.
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            save(box, "question");
            box->reject();
        }
    });
    boxes.question(lang.text(424));
}

// Plain literals will do for the QString column, as Qt Test turns a const char* into a QString for
// it.
void WindowPictures::reportAndDataArray_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Deutsch") << "Deutsch";
}

// The main window with its Report button, and the Data array page of Set BACnet Access.
void WindowPictures::reportAndDataArray()
{
    QFETCH(QString, language);
    pictureReportScene(language, QStringLiteral("main-report-%1.png").arg(language),
        QStringLiteral("data-array-%1.png").arg(language));
}

// Builds a program with a sample configuration in a temporary folder, saves the main window, then
// opens Set BACnet Access and saves its third page. An empty mainPicture leaves out the first
// picture. The checks are Qt Test macros, so it has to be called while a test runs, and a failed
// one returns from here only.
void pictureReportScene(const QString& language, const QString& mainPicture, const QString& dataArrayPicture)
{
    QTemporaryDir dir;
    ProgramSettings settings;
    settings.language = language;
    // QFile::copy does not create folders, so LANGUAGE has to exist before the translation is
    // copied into it. English needs no file.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("LANGUAGE"))));
    if (language != "English")
        QFile::copy(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/%1.lng").arg(language),
            QStringLiteral("%1/LANGUAGE/%2.lng").arg(dir.path(), language));
    QVERIFY(writeSettingsFile(dir.filePath(QStringLiteral("Tarvex.xml")), settings, QString()).ok);
    ScriptedMessages messages;
    ProgramStart start(dir.path(), &messages);
    createConfiguration(start.context().folders, QStringLiteral("Office_Floor_2"));
    writeSharedPlaceConfiguration(start.context().folders);
    TFMain& main = start.mainWindow();
    // The configuration was created after the program had started with none in its settings, so
    // the labels are refreshed by hand before the window is shown.
    main.showConfigurationLabels();
    main.show();
    if (!mainPicture.isEmpty())
        QVERIFY(saveWindow(&main, mainPicture));
    TFBACnetAccess& window = start.setBACnetAccess();
    // Registered before exec(), which blocks until the window is closed. The tab is clicked at the
    // centre of its rectangle, after a pause of 30 ms.
    whileOpen(&window, [&] {
        QTabBar* bar = window.pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center(), 30);
        QVERIFY(saveWindow(&window, dataArrayPicture));
    });
    window.exec();
}

// Needs the QApplication that main creates first. The result is the number of failed tests, 0 when
// all passed, and main adds it to that of the README pictures. main passes an argument count of 1,
// so Qt Test does not see --windows and its folder as options of its own.
int runWindowPictures(int argc, char** argv)
{
    WindowPictures pictures;
    return QTest::qExec(&pictures, argc, argv);
}

} // namespace tarvex::screenshots

#include "WindowPictures.moc"
