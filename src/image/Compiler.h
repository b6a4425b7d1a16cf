#pragma once
// The configuration compiler: turns a configuration's four XML files into the two device
// images bank1.bin (general parameters) and bank2.bin (tables), and writes them.

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessFiles.h"
#include "image/ImageCodes.h"
#include "image/ImageTables.h"
#include "pargen/ParGenData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvex {

class LanguageTable;

// The four files of a configuration. An empty path or a file that does not exist counts as a
// missing file: its part of the images keeps its default content.
struct ConfigurationFiles {
    QString parGen; // ParGen.xml
    QString daliAccess; // DALI_Access.xml
    QString dali2Access; // DALI2_Access.xml
    QString bacnetMasterAccess; // BACnet_Master_Access.xml

    // The four files by their usual names inside a configuration folder.
    static ConfigurationFiles inFolder(const QString& configDir);
};

struct CompileResult {
    bool ok = false;
    QString error; // when !ok: names the file and the fault, for the user
    QByteArray bank1; // 2048 bytes when ok
    QByteArray bank2; // 57600 bytes when ok

    // What was compiled, for reports.
    int bacnetType = 0;
    int bacnetRecords = 0;
    int inputRules = 0;
    int functionRules = 0;
    qint64 dataArraySize = 0; // places of the internal data array that bank1.bin gives (0x078)
};

// Compiles the configuration. The files are only read; nothing is written. Each file must pass
// the check its editor runs on OK (checkParGen, checkDaliAccess, checkBACnetAccess), as
// tarvex-cli check runs them: the first failure is the error, with the check's message, and no
// image is made. decimalSeparator is the user's decimal separator for the function values. The
// messages come from lang, or from the built-in English texts without one (CompilerText,
// image/ImageTexts.h).
// EditorChecks::Skip leaves the checks out and compiles what the checks would refuse with the
// compiler's per-value defaults: only for readers that want the fields of such a configuration
// (dataArraySizeBeforeChecks gives the one the map needs without compiling). Step 5 and
// tarvex-cli compile run them.
enum class EditorChecks { Run, Skip };
CompileResult compileConfiguration(const ConfigurationFiles& files,
    QChar decimalSeparator = image::systemDecimalSeparator(), const LanguageTable* lang = nullptr,
    EditorChecks checks = EditorChecks::Run);

// The four files as their editors' readers give them: what the compiler compiles, so that a
// caller that has read them (the review) compiles without reading them again.
struct ConfigurationModels {
    ParGenFileRead parGen;
    DaliDevicesRead devices;
    Dali2RulesRead rules;
    BACnetAccessLoad bacnet;
};
ConfigurationModels readConfigurationFiles(const ConfigurationFiles& files);
// The same compile of models already read; files names them in the messages.
CompileResult compileConfiguration(const ConfigurationFiles& files, const ConfigurationModels& models,
    QChar decimalSeparator = image::systemDecimalSeparator(), const LanguageTable* lang = nullptr,
    EditorChecks checks = EditorChecks::Run);

// The places of the internal data array that bank1.bin gives (0x078): the highest Position + 1
// of the set-access rules a compile stores; nullopt when none of them gives a Position of 0 or
// more, and 0x078 keeps its initial 0.
std::optional<qint64> dataArraySize(const Dali2RulesRead& rules);

// The data-array size a compile of these models gives whatever the editors' checks say, for the
// map while a table is edited. The BACnet file does not count: the size does not depend on it.
// nullopt where reading stops such a compile: a ParGen.xml, DALI_Access.xml or DALI2_Access.xml
// that exists but cannot be read whole, or rules below an empty key.
std::optional<qint64> dataArraySizeBeforeChecks(const ConfigurationModels& models);

struct WriteResult {
    bool ok = false;
    // bank1.bin was replaced but bank2.bin was not: the pair on disk does not belong together.
    // Only on a file system that cannot exchange folders (replaceFilesTogether).
    bool incomplete = false;
    QString error; // when !ok, for the user
    QStringList written; // paths of the files replaced, in order
    // The pair was replaced one file after the other, not together (the bin folder is a mount
    // point, or holds one): a reader in between could have seen a new bank1.bin beside an old
    // bank2.bin.
    bool oneByOne = false;
};

// Replaces bank1.bin and bank2.bin in binDir together (replaceFilesTogether): a reader sees the
// old pair or the new one, and a failure leaves the old pair. The folder is not created: a
// missing folder is a failure, and so is a link to a folder outside binDir's parent.
WriteResult writeImageFiles(const QString& binDir, const CompileResult& images, const LanguageTable* lang = nullptr);

// Step 5 of the main window: compile, then write into binDir. Returns an empty text on success,
// else the message to show; the update must not go on then. written, when given, receives the
// images on success: what binDir now holds, for the update that sends them.
QString compileAndWriteImages(const ConfigurationFiles& files, const QString& binDir,
    QChar decimalSeparator = image::systemDecimalSeparator(), const LanguageTable* lang = nullptr,
    CompileResult* written = nullptr);

// One BACnet rule as the converter receives it in bank2.bin: what it will ask the slave (object,
// property, destination), for those that ask the same question beforehand.
image::BACnetRuleRecord compileBACnetRule(const BACnetReadRow& row, int bacnetType);
image::BACnetRuleRecord compileBACnetRule(const BACnetWriteRow& row, int bacnetType);

} // namespace tarvex
