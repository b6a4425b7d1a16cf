#pragma once
#include "program/ProgramLocation.h"

#include <QString>
#include <QStringList>

namespace tarvex {

// The program's folders and the open configuration. A configuration is open exactly when
// activeConfigDir is not empty.
struct FolderModel {
    QString programDir; // folder of the program file, or the user's data folder; no trailing separator
    QString masterDir; // programDir/MASTER
    QString projectsDir; // programDir/PROJECTS
    QString languageDir; // programDir/LANGUAGE
    QString executableDir; // folder of the program file (the update tool's second place)
    QString shippedLanguageDir; // the installed languages, when programDir is the data folder
    QString activeConfigName;
    QString activeConfigDir;

    QString parGenFile;
    QString daliAccessFile;
    QString dali2AccessFile;
    QString bacnetMasterAccessFile;

    // Sets programDir and the three folders below it; the portable layout.
    void setProgramDir(const QString& dir);
    // Sets the folders of that location.
    void setLocation(const ProgramLocation& location);
    // Creates MASTER, PROJECTS and LANGUAGE where missing; false when one is not there afterwards.
    bool createProgramFolders() const;
    // The folders whose language files the program offers: languageDir, then shippedLanguageDir.
    QStringList languageDirs() const;
    // setConfigurationFiles: recomputes the four configuration file paths from activeConfigDir.
    void setConfigurationFiles();
    // Opens the configuration of that name (activeConfigDir := projectsDir/name), or none when
    // name is empty; then setConfigurationFiles.
    void openConfiguration(const QString& name);

    bool isConfigurationOpen() const { return !activeConfigDir.isEmpty(); }
    QString settingsFile() const; // programDir/Tarvex.xml
    QString jobFile() const; // programDir/Ethernet_Update.xml
    QString binDir() const; // activeConfigDir/bin
};

} // namespace tarvex
