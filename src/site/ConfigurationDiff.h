#pragma once
// Two configurations compared as models, not as XML text: the communication settings key by key,
// the DALI devices by short address, the rules matched by what they are, and the records of the
// two images as the dump decodes them.

#include "image/ImageDump.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tarvex {

class LanguageTable;
struct ConfigurationReview;

struct FieldChange {
    QString field; // the attribute or dump label; empty for a communication key (the item)
    QString before; // in the first configuration (A)
    QString after; // in the second (B)
};

struct ItemDifference {
    enum class Kind { Added, Removed, Changed }; // added: only in B; removed: only in A
    Kind kind = Kind::Changed;
    QString item; // what the item is: a key, "short address 5", a rule by its identity, a record
    int rowA = 0; // the rule's row in A and in B, 0 where it is not (and for items without rows)
    int rowB = 0;
    QList<FieldChange> changes; // for Changed
};

struct DiffGroup {
    enum class Part { Communication, DaliDevices, SetAccessRules, Functions, ReadRules, WriteRules, Images };
    Part part = Part::Communication;
    QList<ItemDifference> items;
};

struct ConfigurationDiff {
    QString a; // the two folders (or, for images, the folder they came from)
    QString b;
    QList<DiffGroup> groups; // the parts compared, in the order of Part
    QString imagesProblem; // why the images could not be compared; empty when they were

    int count() const; // differences in all groups
    bool same() const { return count() == 0 && imagesProblem.isEmpty(); }
};

// The six model groups of two configurations as their reviews read them.
QList<DiffGroup> diffModels(const ConfigurationReview& a, const ConfigurationReview& b);

// Records matched by their place; the fields of a record by their labels.
QList<ItemDifference> diffImageRecords(const QList<image::ImageRecord>& a, const QList<image::ImageRecord>& b);

// Configuration A against configuration B: the models, then the images both compile to in memory.
ConfigurationDiff compareConfigurations(const QString& dirA, const QString& dirB, const LanguageTable& lang);

// The images a configuration compiles to (A) against bank1.bin and bank2.bin in imagesDir (B),
// for instance images read back from a device.
ConfigurationDiff compareWithImages(const QString& configDir, const QString& imagesDir, const LanguageTable& lang);

// For people: one heading per group with differences, one line per item; "No difference" alone.
QString diffText(const ConfigurationDiff& diff, const LanguageTable& lang);
// For programs: stable English keys.
QJsonObject diffJson(const ConfigurationDiff& diff);

// The heading of a group and the word of a kind, in the language of lang.
QString diffGroupTitle(DiffGroup::Part part, const LanguageTable& lang);
QString diffKindText(ItemDifference::Kind kind, const LanguageTable& lang);
// One change: "PollTime "1000" -> "2000"" (model values quoted, so that blanks show).
QString fieldChangeText(const FieldChange& change, DiffGroup::Part part);
// "Analog Input (0) 3, ... (rows 2 and 4)", then the changes: "PollTime "1000" -> "2000"".
QString itemDifferenceText(const ItemDifference& item, DiffGroup::Part part, const LanguageTable& lang);

} // namespace tarvex
