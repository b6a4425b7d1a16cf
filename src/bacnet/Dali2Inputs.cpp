#include "bacnet/Dali2Inputs.h"

#include "dali/DaliAccessFiles.h"

namespace tarvex {

Dali2Inputs readDali2Inputs(const QString& dali2AccessFile)
{
    const Dali2PositionsRead read = readDali2Positions(dali2AccessFile);
    return {read.positions, read.mnemonics, dali2FilledPlaces(read.positions, read.numBytes), read.error};
}

} // namespace tarvex
