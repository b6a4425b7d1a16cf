#pragma once
// The program's start and its settings writes, without any window.

#include "common/xml.h"
#include "program/ProgramContext.h"

namespace tarvex {

// The start steps that need no window, in order: an empty language table; the program folders
// (MASTER, PROJECTS and LANGUAGE created where missing, failures ignored); Tarvex.xml (defaults
// when missing); the language table for the stored language; the configuration of the last run
// when its folder still exists; an empty row clipboard.
// Returns the one message the start has to show, empty when there is none: a data folder that
// cannot be created (the program starts all the same, and a portable folder stays silent), and a
// Tarvex.xml that is there but cannot be read (the program starts with the defaults).
QString startProgramState(ProgramContext& ctx, const ProgramLocation& location);
// The portable layout in programDir.
inline QString startProgramState(ProgramContext& ctx, const QString& programDir)
{
    return startProgramState(ctx, portableLocation(programDir));
}

// Save_Setting without the window: Tarvex.xml from the current settings and open configuration.
SaveResult saveProgramSettings(const ProgramContext& ctx);

// The version-check timer runs exactly while both internet options are on.
inline bool versionCheckWanted(const ProgramSettings& settings)
{
    return settings.enableInternet && settings.enableUpdate;
}

} // namespace tarvex
