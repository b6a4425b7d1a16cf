#pragma once
// Where the program keeps its folders. A program run from a folder it can write keeps MASTER,
// PROJECTS, LANGUAGE and its files beside its executable (the portable layout). An installed
// program, whose folder it cannot write, keeps them in the user's data folder and reads the
// languages shipped with it from its read-only LANGUAGE folder.

#include <QString>

namespace tarvex {

struct ProgramLocation {
    QString programDir; // holds MASTER, PROJECTS, LANGUAGE, Tarvex.xml and the update job file
    QString executableDir; // the folder of the running executable
    // The languages shipped with a program that cannot write beside itself (share/tarvex/LANGUAGE
    // of an installed one); empty in the portable layout, whose LANGUAGE folder holds them.
    QString shippedLanguageDir;
    bool inDataFolder = false; // programDir is the user's data folder
};

// The portable layout in dir: the program folder and the executable's folder are one.
ProgramLocation portableLocation(const QString& dir);

// The rule, from what was found on disk. installedLanguageDir is the share/tarvex/LANGUAGE folder
// of an installed program, empty when there is none beside the executable. An installed program
// uses the data folder even where its folder can be written (root, a prefix the user owns), so it
// never fills bin/ with configurations; so does a portable folder that cannot be written, which
// then serves its LANGUAGE folder as the shipped languages.
ProgramLocation chooseProgramLocation(const QString& executableDir, bool executableDirWritable,
    const QString& installedLanguageDir, const QString& dataDir);

// The installed languages of a program whose executable lies in executableDir: bin/ and
// share/tarvex/ keep their places of the installed tree relative to each other.
QString installedLanguageDir(const QString& executableDir);

// chooseProgramLocation with what the file system says about executableDir.
ProgramLocation locateProgram(const QString& executableDir, const QString& dataDir);

} // namespace tarvex
