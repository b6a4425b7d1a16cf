#pragma once
#include <QString>

namespace tarvex {

// The program's folders and the open configuration. A configuration is open exactly when
// activeConfigDir is not empty.
struct FolderModel {
    QString programDir; // folder of the program file, no trailing separator
    QString masterDir; // programDir/MASTER
    QString projectsDir; // programDir/PROJECTS
    QString languageDir; // programDir/LANGUAGE
    QString activeConfigName;
    QString activeConfigDir;

    QString parGenFile;
    QString daliAccessFile;
    QString dali2AccessFile;
    QString bacnetMasterAccessFile;

    // Sets programDir and the three folders below it.
    void setProgramDir(const QString& dir);
    // Creates MASTER, PROJECTS and LANGUAGE where missing; a failure is ignored.
    void createProgramFolders() const;
    // Set_Files: recomputes the four configuration file paths from activeConfigDir.
    void Set_Files();
    // Opens the configuration of that name (activeConfigDir := projectsDir/name), or none when
    // name is empty; then Set_Files.
    void openConfiguration(const QString& name);

    bool isConfigurationOpen() const { return !activeConfigDir.isEmpty(); }
    QString settingsFile() const; // programDir/Tarvex.xml
    QString jobFile() const; // programDir/Ethernet_Update.xml
    QString binDir() const; // activeConfigDir/bin
};

} // namespace tarvex
