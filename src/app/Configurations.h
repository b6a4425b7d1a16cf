#pragma once
// Configurations: one folder per configuration under PROJECTS, named by the configuration.

#include "program/FolderModel.h"

#include <QString>
#include <QStringList>

namespace tarvex {

// Text indices of the New Configuration failures.
inline constexpr int kConfigNameInvalid = 105; // not one folder name, or not one the file system takes
inline constexpr int kConfigNameExists = 106;
inline constexpr int kConfigNameEmpty = 107;
inline constexpr int kConfigCannotCreate = 111; // the folder cannot be made (a read-only PROJECTS): reason follows
inline constexpr int kConfigNameIsAFile = 112; // a file (or a link) of that name is in PROJECTS

// True when name is a single folder name inside PROJECTS: not empty, not "." or "..", no "/" or
// "\" and no control characters. Anything else could reach outside PROJECTS.
bool isConfigurationName(const QString& name);

// New Configuration's OK, name as typed (not trimmed): creates PROJECTS/<name> with its bin folder
// and opens it. Returns 0 on success, else the text index of the failure (107 empty, 105 not a
// folder name, 106 the folder exists, 112 a file of that name is there, 111 the folder cannot be
// made, with the system's reason in *reason); on failure nothing is created or changed.
int createConfiguration(FolderModel& folders, const QString& name, QString* reason = nullptr);

// configurationNames: the folders in projectsDir, sorted as a person reads them: letter
// case ignored, runs of digits by their value ("plant 9" before "plant 10"); empty when the folder
// is missing or cannot be listed.
QStringList configurationNames(const QString& projectsDir);

// Why projectsDir cannot be listed (the system's reason: missing, not a folder, no permission), or
// an empty text when it can; an empty folder can.
QString configurationsFolderProblem(const QString& projectsDir);

// findConfiguration: position of name in list, spelt exactly so, else the first that differs in
// letter case only; -1 when absent.
int findConfiguration(const QStringList& list, const QString& name);

// The open configuration's folder name (activeConfigDir without projectsDir), empty when none is open.
QString openConfigurationName(const FolderModel& folders);

// Start: reopens the configuration named by activeConfigName when it is a configuration name and
// its folder exists; otherwise none is open. Then setConfigurationFiles.
void reopenLastConfiguration(FolderModel& folders);

} // namespace tarvex
