#pragma once
// The language files of the LANGUAGE folder as the Language page of Software Options shows
// them: a sorted list cut into pages of six slots. An installed program lists the user's
// LANGUAGE folder and the languages installed with it; a user file of the same name wins.

#include <QString>
#include <QStringList>

namespace tarvex {

struct LanguageSlot {
    QString name; // the file name without ".lng"
    QString picturePath; // <name>.bmp, else DefaultFlag.bmp, else empty (no picture); each
        // looked for in the folders in their order
};

class LanguageList {
public:
    static constexpr int kSlotsPerPage = 6;

    // SL_Languages: every plain file <name>.lng in languageDir (no folders, links, hidden,
    // read-only or special files), sorted by name ignoring letter case.
    void load(const QString& languageDir);
    // The same over several folders, the user's first; a name is listed once.
    void load(const QStringList& languageDirs);

    const QStringList& files() const { return files_; }
    int count() const { return int(files_.size()); }
    // (count + 5) / 6; 0 for an empty folder.
    int pageCount() const { return (count() + kSlotsPerPage - 1) / kSlotsPerPage; }
    // The list entry shown in slot (1..6) of page (from 1): (page - 1) * 6 + slot - 1,
    // or -1 when the slot is empty.
    int entryIndex(int page, int slot) const;
    // The language of that slot; false when the slot is empty.
    bool slotAt(int page, int slot, LanguageSlot& out) const;

private:
    QStringList dirs_;
    QStringList files_;
};

} // namespace tarvex
