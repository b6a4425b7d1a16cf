/*
 * Reads and writes the settings file through one table of groups and keys. Reading collects the
 * texts by their position in that table and turns them into settings once the whole file has been
 * accepted; writing walks the same positions to build the file anew. The configuration's name
 * travels beside ProgramSettings as a separate argument, though it is stored in the same file.
 */
#include "program/ProgramSettings.h"

#include "common/text.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace tarvex {

namespace {

// The groups of the file and their keys, each read on its own: a group or key that is missing
// (or holds elements where text belongs) leaves its value alone.
const QString kProjectGroup = QStringLiteral("lastproj");
const QString kAddressGroup = QStringLiteral("lastipadd");
const QString kLanguageGroup = QStringLiteral("lastlang");
const QString kInternetGroup = QStringLiteral("lastinternet");
// After the groups above, so that older readers find theirs where they were: one element a
// window, named by its objectName, holding "width,height".
const QString kWindowSizesGroup = QStringLiteral("windowsizes");

// "800,600" gives 800 by 600. "800" fails the count of parts, and a part that is no number becomes
// -1 and fails the range test, as does a zero.
std::optional<QSize> sizeFromText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return std::nullopt;
    const QSize size(intOr(parts[0], -1), intOr(parts[1], -1));
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return size;
}

QString sizeText(const QSize& size)
{
    return QStringLiteral("%1,%2").arg(size.width()).arg(size.height());
}

struct SettingsKey {
    QString group;
    QString name;
};

// The position in this list is also the index into texts when reading and into keys when writing,
// so inserting or reordering entries means changing both functions. Positions 3 to 6 are the
// flags.
const std::array<SettingsKey, 7>& settingsKeys()
{
    static const std::array<SettingsKey, 7> list{{
        {kProjectGroup, QStringLiteral("projectname")},
        {kAddressGroup, QStringLiteral("ipaddress")},
        {kLanguageGroup, QStringLiteral("language")},
        {kInternetGroup, QStringLiteral("enable_internet")},
        {kInternetGroup, QStringLiteral("enable_update")},
        {kInternetGroup, QStringLiteral("enable_jump_field_tables")},
        {kInternetGroup, QStringLiteral("Double_Click_Auto_Size")},
    }};
    return list;
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

XmlLoad::Status readSettingsFile(
    const QString& path, ProgramSettings& settings, QString& activeConfigName, QString* fault)
{
    // Reset first, so the early return for a file that cannot be used leaves the defaults and not
    // the caller's former values.
    settings = ProgramSettings();
    activeConfigName.clear();
    std::array<std::optional<QString>, 7> texts;
    std::map<QString, QSize> windowSizes;
    XmlReader xml(path);
    if (xml.readRoot()) {
        QStringList groupsSeen;
        while (xml.readNextChild()) {
            const QString group = xml.name().toString();
            // A second group of this name falls through to the test below, where it matches no
            // entry of settingsKeys() and is skipped.
            if (group == kWindowSizesGroup && !groupsSeen.contains(group)) {
                groupsSeen.append(group);
                while (xml.readNextChild()) {
                    const QString window = xml.name().toString();
                    const std::optional<QString> text = xml.readText();
                    const auto size = text ? sizeFromText(*text) : std::nullopt;
                    // The first usable size of a window counts; an unusable one does not block a
                    // later element of the same name.
                    if (size && !windowSizes.count(window))
                        windowSizes.emplace(window, *size);
                }
                continue;
            }
            const auto& keys = settingsKeys();
            const bool known
                = std::any_of(keys.cbegin(), keys.cend(), [&](const SettingsKey& k) { return k.group == group; });
            if (!known || groupsSeen.contains(group)) {
                xml.skipElement(); // the first group of a name counts
                continue;
            }
            groupsSeen.append(group);
            std::array<bool, 7> keysSeen{};
            while (xml.readNextChild()) {
                const QStringView name = xml.name();
                std::size_t k = 0;
                // Group and name both have to match, so a known key in the wrong group runs to
                // keys.size() and is skipped.
                while (k < keys.size() && !(keys[k].group == group && keys[k].name == name))
                    ++k;
                if (k == keys.size() || keysSeen[k]) {
                    xml.skipElement();
                    continue;
                }
                // Marked before the text is read, so a key without usable text still takes its
                // place and a later duplicate is skipped.
                keysSeen[k] = true;
                texts[k] = xml.readText();
            }
        }
    }
    // The loops end without saying why; the status from finish() decides whether the collected
    // values are used at all.
    const XmlLoad load = xml.finish();
    if (!load.ok()) {
        if (fault && !load.missing())
            *fault = load.describe(QDir::toNativeSeparators(path));
        return load.status;
    }
    activeConfigName = texts[0].value_or(QString());
    settings.windowSizes = std::move(windowSizes);
    // These two defaults repeat the ones in ProgramSettings and have to change together with them.
    settings.lastIPAddress = texts[1].value_or(QStringLiteral("192.168.2.205"));
    settings.language = texts[2].value_or(QStringLiteral("English"));
    bool* flags[]
        = {&settings.enableInternet, &settings.enableUpdate, &settings.jumpFieldTables, &settings.doubleClickAutoSize};
    // Flag f lies at texts[3 + f], so enableUpdate, f = 1, is read from position 4. Nothing but
    // the exact text "1" switches a flag on.
    for (std::size_t f = 0; f < 4; ++f)
        *flags[f] = texts[3 + f].value_or(QString()) == QLatin1String("1");
    return load.status;
}

SaveResult writeSettingsFile(const QString& path, const ProgramSettings& settings, const QString& activeConfigName)
{
    const auto& keys = settingsKeys();
    XmlBuilder xml(QStringLiteral("Conf_Settings"));
    const auto root = xml.root();
    xml.addTextElement(xml.addElement(root, keys[0].group), keys[0].name, activeConfigName);
    xml.addTextElement(xml.addElement(root, keys[1].group), keys[1].name, settings.lastIPAddress);
    xml.addTextElement(xml.addElement(root, keys[2].group), keys[2].name, settings.language);
    // The four flags share one group element, because the reader skips a second group of the same
    // name.
    const auto internet = xml.addElement(root, kInternetGroup);
    xml.addTextElement(internet, keys[3].name, flagText(settings.enableInternet));
    xml.addTextElement(internet, keys[4].name, flagText(settings.enableUpdate));
    xml.addTextElement(internet, keys[5].name, flagText(settings.jumpFieldTables));
    xml.addTextElement(internet, keys[6].name, flagText(settings.doubleClickAutoSize));
    if (!settings.windowSizes.empty()) {
        const auto sizes = xml.addElement(root, kWindowSizesGroup);
        // std::map runs in the order of its keys, so equal sizes give the same file whatever order
        // they were stored in.
        for (const auto& [window, size] : settings.windowSizes)
            xml.addTextElement(sizes, window, sizeText(size));
    }
    return saveXml(path, xml);
}

} // namespace tarvex
