#pragma once
// Program-wide state, owned by the program-start object for the whole run and handed to every
// window: the folder model, the settings, the language table, the row clipboard and the message
// boxes.

#include "common/messages.h"
#include "lang/LanguageTable.h"
#include "program/EditedFiles.h"
#include "program/FolderModel.h"
#include "program/ProgramSettings.h"
#include "program/RowClipboard.h"

namespace tarvex {

struct ProgramContext {
    FolderModel folders;
    ProgramSettings settings;
    LanguageTable lang;
    RowClipboard clipboard;
    Messages* messages = nullptr; // never null once the program has started
    // Tarvex.xml as the start read it, for the writes at Options and at the close.
    EditedFiles settingsFile;

    QString text(int index) const { return lang.text(index); }
};

} // namespace tarvex
