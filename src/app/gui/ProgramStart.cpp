#include "app/gui/ProgramStart.h"

#include "app/gui/TFMain.h"
#include "app/gui/TFNewConfiguration.h"
#include "app/gui/TFOpenConfiguration.h"
#include "app/VersionCheck.h"
#include "app/gui/TFAbout.h"
#include "app/gui/TFOptions.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "common/gui/QtMessages.h"
#include "dali/gui/TFDALI_Access.h"
#include "image/Compiler.h"
#include "pargen/ParGenData.h"
#include "pargen/gui/TFParGen.h"
#include "update/gui/TFBoot.h"

namespace tarvex {

template <class Window>
Window* ProgramStart::createWindow()
{
    return new Window(ctx_, main_.get());
}

template <class Window>
void ProgramStart::followLanguage(Window* window)
{
    main_->registerLanguageClient([window] { window->Set_Lang(); });
}

ProgramStart::ProgramStart(const QString& programDir, Messages* messages)
{
    if (!messages) {
        ownMessages_ = std::make_unique<QtMessages>();
        messages = ownMessages_.get();
    }
    ctx_.messages = messages;

    // The main window first: its FormCreate fills the language table the other windows read.
    main_ = std::make_unique<TFMain>(ctx_, programDir);

    // Every other window, once, in the order of creation: New Configuration, Open Configuration,
    // About, Software Options, Set Communication, DALI Access, Update Device, Set BACnet Access,
    // Import BACnet EDE File.
    newConfiguration_ = createWindow<TFNewConfiguration>();
    openConfiguration_ = createWindow<TFOpenConfiguration>();
    about_ = createWindow<TFAbout>();
    options_ = createWindow<TFOptions>();
    parGen_ = createWindow<TFParGen>();
    daliAccess_ = createWindow<TFDALI_Access>();
    boot_ = createWindow<TFBoot>();
    bacnetAccess_ = createWindow<TFBACnetAccess>(); // creates its EDE import window

    // Change_Language: the main window, then New Configuration, Open Configuration, Software
    // Options, Update Device, Set Communication, DALI Access, in this order. Set BACnet Access and
    // the EDE import keep the language of the start.
    followLanguage(newConfiguration_);
    followLanguage(openConfiguration_);
    followLanguage(options_);
    followLanguage(boot_);
    followLanguage(parGen_);
    followLanguage(daliAccess_);

    // What the main window's buttons open (its on... hooks and versionCheck).
    main_->setConfigurationWindows(newConfiguration_, openConfiguration_);
    main_->versionCheck = &checkForNewVersion;
    main_->onInfo = [this] { about_->exec(); };
    options_->setChangeLanguage([this] { main_->Change_Language(); });
    main_->onOptions = [this] {
        if (options_->exec() == QDialog::Accepted)
            main_->optionsAccepted();
    };
    main_->onSetCommunication = [this] { parGen_->exec(); };
    main_->onDaliAccess = [this] { daliAccess_->exec(); };
    main_->onSetBACnetAccess = [this] { bacnetAccess_->exec(); };
    main_->onUpdateDevice = [this] { Update_Device(); };
}

int ProgramStart::Get_Type_BACnet() const
{
    return readBACnetType(ctx_.folders.parGenFile).type;
}

void ProgramStart::Update_Device()
{
    const FolderModel& f = ctx_.folders;
    const QString failure = Update_Device_Compile(
        ConfigurationFiles{f.parGenFile, f.daliAccessFile, f.dali2AccessFile, f.bacnetMasterAccessFile}, f.binDir());
    if (!failure.isEmpty()) {
        ctx_.messages->error(failure);
        return;
    }
    boot_->setBACnetType(Get_Type_BACnet());
    boot_->setFormType(1);
    boot_->exec();
}

// The main window deletes the windows it owns, while ctx_ still exists.
ProgramStart::~ProgramStart() = default;

} // namespace tarvex
