#pragma once
// The job file of the external update tool: what to transfer, where to and how.

#include "common/xml.h"

#include <QByteArray>
#include <QString>

namespace tarvex {

struct FolderModel;

// What the Update Device option list selects.
enum UpdateOption : int {
    kUpdateFirmwareAndConfiguration = 0,
    kUpdateFirmwareOnly = 1,
    kUpdateConfigurationOnly = 2,
};

struct UpdateJob {
    QString deviceAddress; // the device's address, as the echo reached it
    int option = kUpdateFirmwareAndConfiguration; // an index outside 1 and 2 transfers both
    bool readBack = true;
    int bacnetType = 0; // 1 (MS/TP) selects the other protection code
    QString firmwareImage; // MASTER/Sim40917.sim
    QString bank1Image; // <configuration>/bin/bank1.bin
    QString bank2Image; // <configuration>/bin/bank2.bin
};

// A job with the image paths of the program folders and the open configuration, in the
// platform's own separators (the tool gets them as they stand).
UpdateJob makeUpdateJob(
    const FolderModel& folders, const QString& deviceAddress, int option, bool readBack, int bacnetType);

// The whole job document as saved: root Ethernet_Update, no attributes, no comment; UTF-8, root
// first, no declaration.
QByteArray jobFileBytes(const UpdateJob& job);

// saveJobFile: builds the job document anew and saves it atomically to path
// (ProgramDir/Ethernet_Update.xml), replacing any earlier file.
SaveResult saveJobFile(const QString& path, const UpdateJob& job);

} // namespace tarvex
