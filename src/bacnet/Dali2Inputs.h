#pragma once
// What the BACnet tables take from a configuration's DALI-2 rules: the places whose values the
// DALI-2 inputs write, which a write rule may send and an EDE import leaves free. Set BACnet
// Access and tarvex-cli table read them here, so that both follow one rule.

#include "bacnet/ImportPlacement.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

struct Dali2Inputs {
    // The Position texts of the enabled set-access rules, in file order, as readDali2Positions
    // gives them: the write table's Position list. mnemonics: the Mnemonic of each.
    QStringList positions;
    QStringList mnemonics;
    // The places those rules fill (dali2FilledPlaces): imported read rows keep off them.
    QList<DataPlaces> reservedPlaces;
    QString error; // the rules file's faults, naming the file; empty when it was read whole or is missing

    bool failed() const { return !error.isEmpty(); }
};

// The DALI-2 inputs of the rules file (DALI2_Access.xml). A missing file gives none and no error;
// one that cannot be read whole gives what could be read, with the error.
Dali2Inputs readDali2Inputs(const QString& dali2AccessFile);

} // namespace tarvex
