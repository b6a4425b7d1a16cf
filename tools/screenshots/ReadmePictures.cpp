// The README's pictures (docs/images): the five steps on one sample configuration,
// Office_Floor_2, a floor of offices with its desks, a corridor and a room controller.

#include "Pictures.h"

#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "app/gui/TFNewConfiguration.h"
#include "bacnet/BACnetAccessData.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "dali/DaliAccessFiles.h"
#include "dali/gui/TFDALI_Access.h"
#include "pargen/ParGenData.h"
#include "pargen/gui/TFParGen.h"
#include "program/ProgramSettings.h"
#include "site/gui/TFCompare.h"
#include "site/gui/TFSite.h"
#include "support/BACnetRows.h"
#include "support/EdeFiles.h"
#include "support/Files.h"
#include "support/ScriptedMessages.h"
#include "support/WindowDriver.h"
#include "update/gui/TFBoot.h"

#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

namespace tarvex::screenshots {

namespace {

// Serves as the folder name under PROJECTS and as the active configuration in Tarvex.xml; the two
// must agree for init() to find the sample reopened.
const QString kConfiguration = QStringLiteral("Office_Floor_2");
const QString kConverter = QStringLiteral("192.168.0.5");
const QString kRoomController = QStringLiteral("192.168.0.20");

// Fields not set here keep the defaults of ParGenData. writeFloor() starts from this too, so what
// a floor does not change, such as instance 2001, is the same on both.
ParGenData communication()
{
    ParGenData d;
    d.BACnet_EN_GAT = true;
    d.BACnet_NAME_STA = QStringLiteral("Floor2Lights");
    d.BACnet_DEV_IDE = QStringLiteral("2001");
    d.DALI_ENABLE_DALI_2 = true;
    return d;
}

// Twelve lamps; lamp 3 keeps to its minimum and maximum, lamps 8 to 11 recall them.
DaliDevices devices()
{
    // The braces start the lamps from their default values. Indexes count from 0, so 0 to 11 are
    // in use and 12 is the first free one, which compare() switches on.
    DaliDevices d{};
    for (int n = 0; n < 12; ++n)
        d[std::size_t(n)].Enable = true;
    d[3].MinMax_Value = true;
    for (int n = 8; n < 12; ++n)
        d[std::size_t(n)].ReCall_Level = kRecallMinMax;
    return d;
}

// The desks toggle and brighten with the door button; presence switches the corridor.
QList<FunctionRule> functions()
{
    // The order matters: setAccessRules() names these rows by their place, counted from 1, and
    // their last column, as in "3 - Corridor on". Moving or renaming a row here means changing the
    // text there.
    return {
        {"Toggle", "When Equal to Value", "Short Press", "DALI Group 1", "254", "0", "Desks toggle"},
        {"Dim Up", "When Equal to Value", "Long Press Repeat", "DALI Group 1", "10", "0", "Desks brighter"},
        {"Set Out", "AND Logic with Value", "Occupied", "DALI Group 2", "200", "0", "Corridor on"},
        {"Set Out", "NAND Logic with Value", "Vacant", "DALI Group 2", "0", "0", "Corridor off"},
    };
}

// Fills what differs between the sample's sensors; the command and both times are the same for
// them all. The numbers are passed as text because the rule's fields hold text.
SetAccessRule sensor(const char* type, const char* channel, const char* instance, const char* function,
    const char* position, const char* numBytes, const char* mnemonic)
{
    SetAccessRule r;
    r.DeviceSensor = QStringLiteral("Sensor");
    r.Type = QLatin1String(type);
    r.ChannelNumber = QLatin1String(channel);
    r.Instance = QLatin1String(instance);
    r.Command = QStringLiteral("0");
    r.TimeSend = QStringLiteral("500");
    r.TimeOut = QStringLiteral("5000");
    r.Function = QLatin1String(function);
    r.Position = QLatin1String(position);
    r.NumBytes = QLatin1String(numBytes);
    r.Mnemonic = QString::fromUtf8(mnemonic);
    return r;
}

// The positions are bytes of the data array and do not overlap: 0 to 3 take one byte each, and the
// light sensor's two bytes take 4 and 5. The occupancy sensor stands twice with the same channel
// and instance, once for each function it drives.
QList<SetAccessRule> setAccessRules()
{
    return {
        sensor("Push Button", "20", "0", "1 - Desks toggle", "0", "1", "Door button"),
        sensor("Push Button", "20", "1", "2 - Desks brighter", "1", "1", "Door button, hold"),
        sensor("Occupancy Sensor", "21", "0", "3 - Corridor on", "2", "1", "Corridor presence"),
        sensor("Occupancy Sensor", "21", "0", "4 - Corridor off", "3", "1", "Corridor absence"),
        sensor("Light Sensor", "22", "0", "0 - None", "4", "2", "Daylight level"),
    };
}

// What the converter reads from the room controller, at positions from 100, and the corridor's
// presence, which it writes to the controller's occupancy mode.
BACnetAccessData bacnetRules()
{
    // The lambda starts from a complete valid row, so a field not named here, such as the poll
    // time, comes from validReadRow().
    BACnetAccessData d;
    auto read
        = [](const char* type, const char* instance, const char* numByte, const char* position, const char* mnemonic) {
              BACnetReadRow r = validReadRow(kRoomController);
              r.Object_Type = QLatin1String(type);
              r.Instance = QLatin1String(instance);
              r.NumByte = QLatin1String(numByte);
              r.Position = QLatin1String(position);
              r.Mnemonic = QLatin1String(mnemonic);
              return r;
          };
    // Each position is the one before plus its bytes: 100 + 4 = 104, 104 + 4 = 108, 108 + 1 = 109.
    // The last row takes 109 to 112, so 113 is the next free place, and writeFloor() uses it.
    d.ReadRows = {read("Analog Input", "3", "4", "100", "Room temp 2.01"),
        read("Analog Input", "4", "4", "104", "Room temp 2.02"), read("Binary Input", "1", "1", "108", "Window 2.01"),
        read("Multi-State Value", "7", "4", "109", "Occupancy mode")};
    BACnetWriteRow occupancy = validWriteRow(kRoomController);
    occupancy.Object_Type = QStringLiteral("Multi-State Value");
    occupancy.Data_Type = QStringLiteral("Unsigned Int");
    occupancy.Instance = QStringLiteral("7");
    occupancy.Priority = QStringLiteral("8");
    occupancy.NumByte = QStringLiteral("1");
    // Position 2 is the byte that the "Corridor presence" rule of setAccessRules() fills; the two
    // have to move together.
    occupancy.Position = QStringLiteral("2");
    occupancy.Mnemonic = QStringLiteral("Occupancy mode");
    d.WriteRows = {occupancy};
    return d;
}

// The room controller's EDE file.
QByteArray roomController()
{
    // Four of the six objects are the points that bacnetRules() reads, under the same instances
    // and names; the setpoint and the fan stage occur only in this file. Names and instances
    // should be kept equal in both places.
    return edeFile({"0;3;Room temp 2.01;Office 2.01;N;62", "0;4;Room temp 2.02;Office 2.02;N;62",
        "3;1;Window 2.01;Window contact;N;", "2;12;Setpoint 2.01;Temperature setpoint;Y;62",
        "14;2;Fan stage 2.01;Fan coil stage;Y;", "19;7;Occupancy mode;Floor 2 mode;Y;"});
}

// Another floor of the same building: the sample with its own address, instance and controller,
// changed as the case needs it.
void writeFloor(const QDir& projects, const QString& name, const std::function<void(ParGenData&)>& communicationOf,
    const QString& controller, const std::function<void(BACnetAccessData&, DaliDevices&)>& rulesOf = {})
{
    // May be called for a configuration that init() already wrote: the folder is kept and its
    // files are written again. A failed QVERIFY in here returns from this function only, so the
    // calling slot goes on, though the test counts as failed.
    const QString config = projects.filePath(name);
    QVERIFY(QDir().mkpath(config + QStringLiteral("/bin")));
    ParGenData d = communication();
    communicationOf(d);
    BACnetAccessData bacnet = bacnetRules();
    // Both lists are readdressed because the sample's rows point at kRoomController. The field
    // takes an IP address or, for the MS/TP floors, a slave number such as "12".
    for (BACnetReadRow& r : bacnet.ReadRows)
        r.IP_Address_Slave_ID = controller;
    for (BACnetWriteRow& w : bacnet.WriteRows)
        w.IP_Address_Slave_ID = controller;
    DaliDevices lamps = devices();
    // Runs after the readdressing, so a row the callback copies already has this floor's
    // controller. Without a callback the std::function is empty and must not be called.
    if (rulesOf)
        rulesOf(bacnet, lamps);
    QVERIFY(writeParGenFile(config + QStringLiteral("/ParGen.xml"), d).ok);
    QVERIFY(saveDaliDevices(config + QStringLiteral("/DALI_Access.xml"), lamps).ok);
    // A second light sensor at the end of the data array, so that it reaches the controller's places.
    QList<SetAccessRule> rules = setAccessRules();
    // 113 follows directly on the last read row, which ends at 112. Only floors written here have
    // this rule; the sample from init() does not.
    rules.append(sensor("Light Sensor", "23", "0", "0 - None", "113", "1", "Daylight, window side"));
    QVERIFY(saveDali2Rules(config + QStringLiteral("/DALI2_Access.xml"), functions(), rules).ok);
    // The type comes from the changed settings, so the rules of an MS/TP floor are saved as such
    // and match its ParGen.xml.
    QVERIFY(saveBACnetAccess(config + QStringLiteral("/BACnet_Master_Access.xml"), bacnet, d.BACnet_Type).ok);
}

} // namespace

// Qt Test runs the slots in the order they are declared, with init() before and cleanup() after
// each one. Every picture therefore starts from a new folder and a new program, and none depends
// on an earlier one.
class ReadmePictures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mainWindow();
    void newConfiguration();
    void setCommunication();
    void daliAccess();
    void bacnetAccess();
    void dataArray();
    void updateDevice();
    void site();
    void compare();

private:
    // Members are destroyed from the last to the first, so the program goes before the messages it
    // points to and before its folder.
    std::unique_ptr<QTemporaryDir> dir_;
    ScriptedMessages messages_;
    std::unique_ptr<ProgramStart> start_;
};

// A program folder whose settings reopen the sample configuration, as after a day's work on it.
void ReadmePictures::init()
{
    // The order counts: the folder, the configuration and Tarvex.xml must be on disk before
    // ProgramStart is made, because it reads them at start. The comparison at the end proves that
    // the sample was really reopened; if it fails, Qt Test skips the picture.
    dir_ = std::make_unique<QTemporaryDir>();
    const QDir root(dir_->path());
    const QString config = root.filePath(QStringLiteral("PROJECTS/") + kConfiguration);
    QVERIFY(QDir().mkpath(config + QStringLiteral("/bin")));
    QVERIFY(writeParGenFile(config + QStringLiteral("/ParGen.xml"), communication()).ok);
    QVERIFY(saveDaliDevices(config + QStringLiteral("/DALI_Access.xml"), devices()).ok);
    QVERIFY(saveDali2Rules(config + QStringLiteral("/DALI2_Access.xml"), functions(), setAccessRules()).ok);
    QVERIFY(saveBACnetAccess(config + QStringLiteral("/BACnet_Master_Access.xml"), bacnetRules(), 0).ok);
    writeFile(root.filePath(QStringLiteral("room-controller.csv")), roomController());
    ProgramSettings settings;
    settings.lastIPAddress = kConverter;
    QVERIFY(writeSettingsFile(root.filePath(QStringLiteral("Tarvex.xml")), settings, kConfiguration).ok);
    start_ = std::make_unique<ProgramStart>(dir_->path(), &messages_);
    QCOMPARE(start_->context().folders.activeConfigName, kConfiguration);
}

void ReadmePictures::cleanup()
{
    // No picture expects a message, so one that was shown fails the test and its text is printed
    // as the reason.
    QVERIFY2(messages_.shown.isEmpty(), qPrintable(messages_.texts().join(QLatin1Char('\n'))));
    // The program is closed before its folder is deleted.
    start_.reset();
    dir_.reset();
}

void ReadmePictures::mainWindow()
{
    TFMain& main = start_->mainWindow();
    main.show();
    QVERIFY(saveWindow(&main, QStringLiteral("main-window.png")));
}

void ReadmePictures::newConfiguration()
{
    TFNewConfiguration& window = start_->newConfiguration();
    showAndWait(window);
    // The name is typed only once the window is active; if that does not happen, the test fails
    // before a picture is taken. No button is pressed afterwards, so the window is shown with the
    // name still waiting.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(find<QLineEdit>(window, QStringLiteral("E_New_Proj")), QStringLiteral("Office_Floor_3"));
    QVERIFY(saveWindow(&window, QStringLiteral("step1-new-configuration.png")));
}

void ReadmePictures::setCommunication()
{
    TFParGen& window = start_->setCommunication();
    showAndWait(window);
    QVERIFY(saveWindow(&window, QStringLiteral("step2-set-communication.png")));
}

void ReadmePictures::daliAccess()
{
    TFDALI_Access& window = start_->daliAccess();
    showAndWait(window);
    auto* pages = find<QTabWidget>(window, QStringLiteral("PC_DALI"));
    // Indexed by the tab's place, so a tab added or moved in PC_DALI needs the same change here
    // and in the loop's bound.
    const char* names[] = {"step3-dali-devices.png", "step3-dali-set-access.png", "step3-dali-functions.png"};
    for (int page = 0; page < 3; ++page) {
        pages->setCurrentIndex(page);
        // Lets the page just chosen be laid out and painted before it is grabbed.
        QCoreApplication::processEvents();
        QVERIFY(saveWindow(&window, QLatin1String(names[page])));
    }
}

void ReadmePictures::bacnetAccess()
{
    TFBACnetAccess& window = start_->setBACnetAccess();
    showAndWait(window);
    QVERIFY(saveWindow(&window, QStringLiteral("step4-set-bacnet-access.png")));

    // The import window belongs to the BACnet window and is only borrowed. It gets its file and
    // type before it is shown.
    TFImportEDEFile* import = window.importWindow();
    import->setEdeFile(QDir(dir_->path()).filePath(QStringLiteral("room-controller.csv")));
    import->setBACnetType(0);
    showAndWait(*import);
    import->resize(980, 500); // the six objects need no more
    QTest::keyClicks(find<QLineEdit>(*import, QStringLiteral("E_ID_IP")), kRoomController);
    QVERIFY(saveWindow(import, QStringLiteral("step4-import-ede.png")));
    import->hide();
}

// A configuration of its own, whose map shows a conflict.
void ReadmePictures::dataArray()
{
    // The empty second name means that no picture of the main window is made. The scene does not
    // use the program that init() started.
    pictureReportScene(QStringLiteral("English"), QString(), QStringLiteral("step4-data-array.png"));
}

void ReadmePictures::updateDevice()
{
    TFBoot& window = start_->updateDevice();
    showAndWait(window);
    QVERIFY(saveWindow(&window, QStringLiteral("step5-update-device.png")));
}

// The building: three office floors, the basement and the roof on one MS/TP line, the garage
// not yet set up. Floor 3 was copied from floor 2 and kept its instance; the roof got the
// basement's MAC.
void ReadmePictures::site()
{
    const QDir projects(start_->context().folders.projectsDir);
    // Written again without a change, so that floor 2 also gets the extra light sensor of
    // writeFloor() and stays comparable with the others.
    writeFloor(
        projects, kConfiguration, [](ParGenData&) {}, kRoomController);
    writeFloor(
        projects, QStringLiteral("Office_Floor_1"),
        [](ParGenData& d) {
            d.BACnet_IP4 = QStringLiteral("4");
            d.BACnet_DEV_IDE = QStringLiteral("2000");
        },
        QStringLiteral("192.168.0.21"));
    // Only the address changes. The instance stays at the 2001 of communication(), the same as
    // floor 2, and that is the conflict to be shown.
    writeFloor(
        projects, QStringLiteral("Office_Floor_3"), [](ParGenData& d) { d.BACnet_IP4 = QStringLiteral("6"); },
        QStringLiteral("192.168.0.22"));
    // Makes the change for an MS/TP floor. The inner lambda outlives this call, so it copies the
    // pointers; they must point to string literals, as they do below.
    const auto mstp = [](const char* ip, const char* mac, const char* instance) {
        return [=](ParGenData& d) {
            d.BACnet_Type = 1;
            d.BACnet_IP4 = QLatin1String(ip);
            d.BACnet_Ser_ID = QLatin1String(mac);
            d.BACnet_Ser_Network = QStringLiteral("10");
            d.BACnet_Ser_DEV_IDE = QLatin1String(instance);
        };
    };
    // Both calls pass MAC "3" on network 10 with different instances, so the MAC is the only clash
    // between the two.
    writeFloor(projects, QStringLiteral("Basement"), mstp("7", "3", "2100"), QStringLiteral("12"));
    writeFloor(projects, QStringLiteral("Roof"), mstp("8", "3", "2200"), QStringLiteral("13"));
    writeFloor(
        projects, QStringLiteral("Garage"),
        [](ParGenData& d) {
            d.BACnet_IP4 = QStringLiteral("9");
            d.BACnet_DEV_IDE = QStringLiteral("2300");
            d.BACnet_PORT = QStringLiteral("10000");
        },
        QStringLiteral("192.168.0.23"));

    TFSite& window = start_->site();
    showAndWait(window);
    // The window works on after it is shown. This keeps handling events until it is done and fails
    // after 30 seconds; a picture taken sooner could show an unfinished list.
    QTRY_VERIFY_WITH_TIMEOUT(!window.working(), 30000);
    auto* list = find<QTableWidget>(window, QStringLiteral("Grid_Site"));
    // Row 4 is the fifth of the six configurations, counted from 0; adding or renaming one can put
    // another in that place. The rectangle is in viewport coordinates, so the click has to go to
    // the viewport and not to the table.
    const QRect status = list->visualRect(list->model()->index(4, TFSite::StatusColumn));
    click(list->viewport(), status.center());
    QVERIFY(saveWindow(&window, QStringLiteral("site.png")));
    window.hide();
}

// Floor 3 against floor 2, open: another address, a lamp more, a controller of its own and a
// point more.
void ReadmePictures::compare()
{
    const QDir projects(start_->context().folders.projectsDir);
    // Floor 2 goes through writeFloor() as well; otherwise the extra light sensor would appear as
    // one more difference.
    writeFloor(
        projects, kConfiguration, [](ParGenData&) {}, kRoomController);
    writeFloor(
        projects, QStringLiteral("Office_Floor_3"),
        [](ParGenData& d) {
            d.BACnet_IP4 = QStringLiteral("6");
            d.BACnet_DEV_IDE = QStringLiteral("2003");
        },
        kRoomController,
        [](BACnetAccessData& bacnet, DaliDevices& lamps) {
            // Index 12 is the first lamp that devices() leaves off, which makes 13 lamps against
            // 12.
            lamps[12].Enable = true;
            bacnet.ReadRows[1].PollTime = QStringLiteral("5000");
            // A copy of the "Window 2.01" row, so the object type, size and controller stay the
            // same and only the fields set below differ. The indexes follow the row order in
            // bacnetRules().
            BACnetReadRow window = bacnet.ReadRows[2];
            window.Instance = QStringLiteral("2");
            window.Position = QStringLiteral("110");
            window.Mnemonic = QStringLiteral("Window 3.02");
            bacnet.ReadRows.append(window);
        });
    TFCompare& window = start_->compare();
    // Both names are folders under PROJECTS, so they are set after the floors are written.
    window.setConfigurations(kConfiguration, QStringLiteral("Office_Floor_3"));
    showAndWait(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.working(), 30000);
    QVERIFY(saveWindow(&window, QStringLiteral("compare.png")));
    window.hide();
}

int runReadmePictures(int argc, char** argv)
{
    // qExec() returns the number of failed slots, hence 0 when all went well. It makes no
    // application object, so the caller must have one before these windows open. The arguments can
    // name single slots to run just those pictures.
    ReadmePictures pictures;
    return QTest::qExec(&pictures, argc, argv);
}

} // namespace tarvex::screenshots

#include "ReadmePictures.moc"
