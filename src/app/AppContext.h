#pragma once
// Program-wide state, owned by the program-start object for the whole run and handed to every
// window: the folder model, the settings, the language table, the row clipboard, the message
// boxes and the Update Device choices kept for the run.

#include "app/FolderModel.h"
#include "app/ProgramSettings.h"
#include "common/messages.h"
#include "lang/LanguageTable.h"
#include "tables/RowClipboard.h"

namespace tarvex {

struct AppContext {
    FolderModel folders;
    ProgramSettings settings;
    LanguageTable lang;
    RowClipboard clipboard;
    Messages* messages = nullptr; // never null once the program has started

    int updateOptionIndex = 0; // last choice of the Update Device option list, this run only
    bool updateReadBack = true; // last state of the Update Device "Read Back" box, this run only

    QString text(int index) const { return lang.text(index); }
};

} // namespace tarvex
