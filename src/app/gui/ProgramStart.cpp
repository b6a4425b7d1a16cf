#include "app/gui/ProgramStart.h"

#include "app/AppTexts.h"
#include "app/Configurations.h"
#include "app/VersionCheck.h"
#include "app/gui/TFAbout.h"
#include "app/gui/TFMain.h"
#include "app/gui/TFNewConfiguration.h"
#include "app/gui/TFOpenConfiguration.h"
#include "app/gui/TFOptions.h"
#include "bacnet/BACnetChecks.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnetip/gui/TFScanNetwork.h"
#include "bacnetip/gui/TFVerifyRules.h"
#include "common/gui/QtMessages.h"
#include "common/text.h"
#include "configuration/ConfigurationReview.h"
#include "configuration/ConfigurationTexts.h"
#include "configuration/DataArrayMap.h"
#include "dali/gui/TFDALI_Access.h"
#include "image/Compiler.h"
#include "image/ImageDump.h"
#include "pargen/ParGenData.h"
#include "pargen/gui/TFParGen.h"
#include "report/gui/DataArrayPage.h"
#include "site/gui/TFCompare.h"
#include "site/gui/TFSite.h"
#include "update/gui/TFBoot.h"

#include <QEvent>
#include <QWindow>

#include <functional>

namespace tarvex {

template <class Window> Window* ProgramStart::createWindow()
{
    return new Window(ctx_, main_.get());
}

void ProgramStart::followLanguage(ProgramDialog* window)
{
    QObject::connect(main_.get(), &TFMain::languageChanged, window, &ProgramDialog::Set_Lang);
}

namespace {
// Runs an action once, after the first paint of a window.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWindow* window, std::function<void()> action)
        : QObject(window)
        , window_(window)
        , action_(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            // Queued: the expose paints the window first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    action_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWindow* window_;
    std::function<void()> action_;
};
} // namespace

ProgramStart::ProgramStart(const QString& programDir, Messages* messages, Windows windows)
    : ProgramStart(portableLocation(programDir), messages, windows)
{ }

ProgramStart::ProgramStart(const ProgramLocation& location, Messages* messages, Windows windows)
{
    if (!messages) {
        // The buttons in the language of the moment, like the message itself.
        ownMessages_ = std::make_unique<QtMessages>([this] {
            using namespace MessageBoxText;
            return MessageButtonTexts{ctx_.text(Ok), ctx_.text(Cancel), ctx_.text(Yes), ctx_.text(No)};
        });
        messages = ownMessages_.get();
    }
    ctx_.messages = messages;

    // The main window first: its FormCreate fills the language table the other windows read.
    main_ = std::make_unique<TFMain>(ctx_, location);

    // Every other window, once, in the order of creation: New Configuration, Open Configuration,
    // then (createWindows) About, Software Options, Set Communication, DALI Access, Update Device,
    // Set BACnet Access, Import BACnet EDE File.
    newConfiguration_ = createWindow<TFNewConfiguration>();
    openConfiguration_ = createWindow<TFOpenConfiguration>();
    main_->setConfigurationWindows(newConfiguration_, openConfiguration_);

    // Change_Language: the main window, then New Configuration, Open Configuration, Software
    // Options, Update Device, Set Communication, DALI Access, Set BACnet Access with its EDE import,
    // in this order (the last five are added by createWindows).
    followLanguage(newConfiguration_);
    followLanguage(openConfiguration_);

    // What the main window's buttons open; a button pressed before the windows exist builds them.
    TFMain* main = main_.get();
    main->setVersionCheck(&checkForNewVersion);
    QObject::connect(main, &TFMain::infoRequested, main, [this] { about().exec(); });
    QObject::connect(main, &TFMain::optionsRequested, main, [this] {
        if (options().exec() == QDialog::Accepted)
            main_->optionsAccepted();
    });
    QObject::connect(main, &TFMain::setCommunicationRequested, main, [this] { setCommunication().exec(); });
    QObject::connect(main, &TFMain::daliAccessRequested, main, [this] { daliAccess().exec(); });
    QObject::connect(main, &TFMain::setBACnetAccessRequested, main, [this] { setBACnetAccess().exec(); });
    QObject::connect(main, &TFMain::updateDeviceRequested, main, [this] { Update_Device(); });
    // The Site window opens the configuration the user double-clicks.
    QObject::connect(main, &TFMain::siteRequested, main, [this] {
        if (site().exec() == QDialog::Accepted && !site_->chosenConfiguration().isEmpty())
            main_->openConfigurationNamed(site_->chosenConfiguration());
    });
    QObject::connect(openConfiguration_, &TFOpenConfiguration::compareRequested, main, [this](const QString& name) {
        compare().setConfigurations(openConfigurationName(ctx_.folders), name);
        compare_->exec();
    });

    deferWindows_ = windows == Windows::AfterFirstShow;
    if (!deferWindows_)
        createWindows();
}

void ProgramStart::createWindows()
{
    if (about_)
        return;
    about_ = createWindow<TFAbout>();
    options_ = createWindow<TFOptions>();
    parGen_ = createWindow<TFParGen>();
    parGen_->setRulesWithUnfitAddress([this](int bacnetType) {
        return rulesWithUnfitAddress(loadBACnetAccess(ctx_.folders.bacnetMasterAccessFile).data, bacnetType);
    });
    daliAccess_ = createWindow<TFDALI_Access>();
    daliAccess_->setDali2Enabled([this] {
        const ParGenFileRead parGen = readParGenFile(ctx_.folders.parGenFile);
        // As check reads it: only a ParGen.xml that was read turns DALI 2 off.
        return parGen.status != XmlLoad::Status::Ok || parGen.data.DALI_ENABLE_DALI_2;
    });
    boot_ = createWindow<TFBoot>();
    bacnetAccess_ = createWindow<TFBACnetAccess>(); // creates its EDE import window
    // The Data array page shows the tables as they stand when the user turns to it.
    auto* dataArray = new DataArrayPage(ctx_);
    bacnetAccess_->addPage(dataArray,
        [this, dataArray] { dataArray->showTables(bacnetAccess_->Get_Data(), bacnetAccess_->bacnetType()); });
    bacnetAccess_->setConflictQuestion([this](const BACnetAccessData& tables) {
        const QString warning = dataArrayConflictWarning(
            mapWithBACnetTables(ctx_.folders.activeConfigDir, tables, bacnetAccess_->bacnetType()), ctx_.lang);
        return warning.isEmpty() ? warning : warning + QStringLiteral("\n\n") + ctx_.lang.text(MapText::SaveAnyway);
    });

    followLanguage(options_);
    followLanguage(boot_);
    followLanguage(parGen_);
    followLanguage(daliAccess_);
    // Set BACnet Access (with its EDE import window) and its Data array page follow too, so no
    // window keeps the language of the start.
    followLanguage(bacnetAccess_);
    // The site and the comparison, with the windows they open from.
    site_ = createWindow<TFSite>();
    compare_ = new TFCompare(ctx_, openConfiguration_);
    followLanguage(site_);
    followLanguage(compare_);

    // Scan Network and Verify stand over Set BACnet Access: the objects read go into its EDE
    // import, a double-clicked result to its rule.
    scanNetwork_ = new TFScanNetwork(ctx_, bacnetAccess_);
    verifyRules_ = new TFVerifyRules(ctx_, bacnetAccess_);
    followLanguage(scanNetwork_);
    followLanguage(verifyRules_);
    auto bacnetPort = [this] {
        const qint32 port = intOr(trimBlanks(readParGenFile(ctx_.folders.parGenFile).data.BACnet_PORT), 47808);
        return quint16(port >= 1 && port <= 65535 ? port : 47808);
    };
    QObject::connect(bacnetAccess_, &TFBACnetAccess::scanNetworkRequested, bacnetAccess_, [this, bacnetPort] {
        scanNetwork_->setConfiguration(bacnetAccess_->bacnetType(), bacnetPort());
        if (scanNetwork_->exec() == QDialog::Accepted)
            bacnetAccess_->importEdeFile(scanNetwork_->edeFile(), scanNetwork_->deviceAddress());
    });
    QObject::connect(bacnetAccess_, &TFBACnetAccess::verifyRequested, bacnetAccess_, [this, bacnetPort] {
        verifyRules_->setRules(bacnetAccess_->Get_Data(), bacnetAccess_->bacnetType(), bacnetPort());
        if (verifyRules_->exec() == QDialog::Accepted && verifyRules_->chosenRule())
            bacnetAccess_->goToRule(verifyRules_->chosenRule()->first, verifyRules_->chosenRule()->second);
    });
    QObject::connect(main_.get(), &TFMain::languageChanged, dataArray, &DataArrayPage::Set_Lang);
    QObject::connect(options_, &TFOptions::languageChosen, main_.get(), &TFMain::Change_Language);
}

void ProgramStart::showMainWindow()
{
    main_->show();
    if (deferWindows_ && !about_ && main_->windowHandle())
        new AfterFirstPaint(main_->windowHandle(), [this] { createWindows(); });
}

int ProgramStart::Get_Type_BACnet() const
{
    return readBACnetType(ctx_.folders.parGenFile).type;
}

void ProgramStart::Update_Device()
{
    const FolderModel& f = ctx_.folders;
    // Rules that conflict in the internal data array make a device that does not do what they
    // say: ask before anything is written.
    const QString conflicts = dataArrayConflictWarning(
        mapWithBACnetTables(f.activeConfigDir, loadBACnetAccess(f.bacnetMasterAccessFile).data, Get_Type_BACnet()),
        ctx_.lang);
    if (!conflicts.isEmpty()
        && !ctx_.messages->question(conflicts + QStringLiteral("\n\n") + ctx_.lang.text(MapText::UpdateAnyway)))
        return;
    CompileResult images;
    const QString failure = compileAndWriteImages(
        ConfigurationFiles{f.parGenFile, f.daliAccessFile, f.dali2AccessFile, f.bacnetMasterAccessFile}, f.binDir(),
        image::systemDecimalSeparator(), &ctx_.lang, &images);
    if (!failure.isEmpty()) {
        ctx_.messages->error(failure);
        return;
    }
    TFBoot& boot = updateDevice();
    // The job and the question go by the images just written, not by a second reading of
    // ParGen.xml: without that file the image keeps an address of its own, which is not the one
    // Set Communication starts from.
    boot.setBACnetType(images.bacnetType);
    boot.setConfiguration(f.activeConfigName, image::bank1ConverterAddress(images.bank1));
    boot.setFormType(TFBoot::FormType::Ethernet);
    boot.exec();
}

// The main window deletes the windows it owns, while ctx_ still exists.
ProgramStart::~ProgramStart() = default;

} // namespace tarvex
