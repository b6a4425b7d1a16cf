#pragma once
// The program: the shared state and every window, created once for one program folder.

#include "program/ProgramContext.h"

#include <memory>

namespace tarvex {

class ProgramDialog;
class TFMain;
class TFNewConfiguration;
class TFOpenConfiguration;
class TFAbout;
class TFOptions;
class TFParGen;
class TFDALI_Access;
class TFBoot;
class TFBACnetAccess;
class TFSite;
class TFCompare;
class TFScanNetwork;
class TFVerifyRules;

class ProgramStart {
public:
    // When the editor windows are built: at once (tests), or right after the main window's first
    // paint, so that the program shows itself before it builds its large tables (the program).
    enum class Windows { AtOnce, AfterFirstShow };

    // Builds the program for programDir. The message boxes are Qt's unless messages is given
    // (tests answer them); messages must outlive this object.
    explicit ProgramStart(const QString& programDir, Messages* messages = nullptr, Windows windows = Windows::AtOnce);
    // The same for a program whose folders are at location (the portable folder, or the data
    // folder of an installed program).
    explicit ProgramStart(
        const ProgramLocation& location, Messages* messages = nullptr, Windows windows = Windows::AtOnce);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    ProgramContext& context() { return ctx_; }
    TFMain& mainWindow() { return *main_; }
    TFNewConfiguration& newConfiguration() { return *newConfiguration_; }
    TFOpenConfiguration& openConfiguration() { return *openConfiguration_; }
    TFAbout& about() { return (createWindows(), *about_); }
    TFOptions& options() { return (createWindows(), *options_); }
    TFParGen& setCommunication() { return (createWindows(), *parGen_); }
    TFDALI_Access& daliAccess() { return (createWindows(), *daliAccess_); }
    TFBoot& updateDevice() { return (createWindows(), *boot_); }
    TFBACnetAccess& setBACnetAccess() { return (createWindows(), *bacnetAccess_); }
    TFSite& site() { return (createWindows(), *site_); }
    TFCompare& compare() { return (createWindows(), *compare_); }
    // The BACnet/IP windows that Scan Network and Verify of Set BACnet Access open.
    TFScanNetwork& scanNetwork() { return (createWindows(), *scanNetwork_); }
    TFVerifyRules& verifyRules() { return (createWindows(), *verifyRules_); }

    // Shows the main window (with Windows::AfterFirstShow, the other windows follow its first paint).
    void showMainWindow();
    // Builds the windows after Open Configuration, in their order; does nothing the second time.
    void createWindows();

    // Update_Device, Step 5: compiles the open configuration, writes its images, reads its BACnet
    // type and opens the Update Device window. A compilation or write failure shows one error and
    // stops there.
    void Update_Device();
    // Get_Type_BACnet: the BACnet type of the open configuration, 0 when it cannot be read.
    int Get_Type_BACnet() const;

private:
    // A window of the program: created once, owned by the main window, reading ctx_.
    template <class Window> Window* createWindow();
    // Adds the window's Set_Lang to Change_Language, after those added before.
    void followLanguage(ProgramDialog* window);

    ProgramContext ctx_;
    std::unique_ptr<Messages> ownMessages_;
    std::unique_ptr<TFMain> main_;
    bool deferWindows_ = false;
    TFNewConfiguration* newConfiguration_ = nullptr;
    TFOpenConfiguration* openConfiguration_ = nullptr;
    TFAbout* about_ = nullptr;
    TFOptions* options_ = nullptr;
    TFParGen* parGen_ = nullptr;
    TFDALI_Access* daliAccess_ = nullptr;
    TFBoot* boot_ = nullptr;
    TFBACnetAccess* bacnetAccess_ = nullptr;
    TFSite* site_ = nullptr;
    TFCompare* compare_ = nullptr;
    TFScanNetwork* scanNetwork_ = nullptr;
    TFVerifyRules* verifyRules_ = nullptr;
};

} // namespace tarvex
