#pragma once
// The largest configuration the editors allow, every field filled with a value the checks accept,
// and EDE files of a given size, for the benchmark.

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessData.h"
#include "pargen/ParGenData.h"

#include <QByteArray>
#include <QString>

namespace benchcfg {

struct FullConfiguration {
    tarvex::ParGenData parGen;
    tarvex::DaliAccessData dali;
    tarvex::BACnetAccessData bacnet;
};

// 512 read and 512 write rules, 256 set-access rules, 250 functions, 64 devices in use.
FullConfiguration buildFullConfiguration();

// Runs the three editors' checks; an empty text when everything passes, else the first failure.
QString checkFullConfiguration(const FullConfiguration& config);

// Writes ParGen.xml, DALI_Access.xml, DALI2_Access.xml and BACnet_Master_Access.xml into dir
// with the program's own writers; an empty text on success.
QString writeConfiguration(const QString& dir, const FullConfiguration& config);

// An EDE file in the usual layout (six header lines, the "mandatory" line, the column names,
// then one line per object) holding the device object and `objects` objects of known types.
QByteArray edeFile(int objects);

} // namespace benchcfg
