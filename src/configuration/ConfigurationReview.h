#pragma once
// A configuration folder read as the editor windows read it, with every problem named: files
// that are missing or cannot be read, and the first failure of each editor's checks on OK.
// tarvex-cli check prints it; the map, the report, the site and the diff start from it.

#include "bacnet/BACnetAccessData.h"
#include "configuration/DataArrayMap.h"
#include "dali/DaliAccessFiles.h"
#include "image/Compiler.h"
#include "pargen/ParGenData.h"
#include "program/FolderModel.h"

#include <QList>
#include <QString>

namespace tarvex {

class LanguageTable;

struct ReviewFinding {
    enum class Kind {
        Ok, // the file was read and its checks pass
        Missing, // the file does not exist: the window would show its defaults (not a failure)
        Note, // worth telling, not a failure
        Failure, // the file cannot be read whole, or the window's check refuses it
    };
    QString file; // the path
    Kind kind = Kind::Ok;
    QString text; // the reader's fault or the check's message, without the path; empty for Ok and Missing
    bool readFault = false; // a Failure of reading: the file, or a part of it, could not be read
};

struct ConfigurationReview {
    FolderModel files; // activeConfigDir and the four file paths
    ConfigurationModels models; // the four files, each read once; what a compile takes
    ParGenFileRead parGen;
    DaliAccessRead dali; // both DALI files
    BACnetAccessLoad bacnet;
    // BACnet_Type as Set BACnet Access reads it: 0 when ParGen.xml does not give it.
    int bacnetType = 0;
    bool bacnetTypeFound = false;
    // Per file, in the order ParGen.xml, DALI_Access.xml, DALI2_Access.xml,
    // BACnet_Master_Access.xml; a file may have several findings.
    QList<ReviewFinding> findings;

    bool failed() const;
    // The findings of the kinds Note and Failure.
    QList<ReviewFinding> problems() const;
    // The failures of reading: what the tables hold may be less than the files.
    QList<ReviewFinding> readFaults() const;
};

// Reads the four files of configDir and runs the checks of the three editor windows.
// Nothing is written.
ConfigurationReview reviewConfiguration(const QString& configDir, const LanguageTable& lang);

// A review with the images compiled in memory and the map of the internal data array.
struct ConfigurationSnapshot {
    ConfigurationReview review;
    CompileResult images; // nothing is written
    DataArrayMap map; // with the data-array size of the images when they compiled
};
ConfigurationSnapshot snapshotConfiguration(const QString& configDir, const LanguageTable& lang);

// The map of configDir's DALI-2 rules and data-array size, as on disk, with these BACnet tables in
// place of its BACnet file (those of Set BACnet Access, saved or not).
DataArrayMap mapWithBACnetTables(const QString& configDir, const BACnetAccessData& tables, int bacnetType);

} // namespace tarvex
