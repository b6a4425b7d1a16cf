#pragma once
// Runs the tarvex-cli executable (TARVEX_CLI) and collects what it said.

#include "support/Files.h"
#include "support/Programs.h"

#include <QStringList>

using Run = tarvex::testing::ProgramRun;
using tarvex::testing::readBytes;
using tarvex::testing::writeFile;

inline Run cli(const QStringList& args)
{
    return tarvex::testing::runProgram(QStringLiteral(TARVEX_CLI), args);
}
