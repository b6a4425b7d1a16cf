/*
 * Builds the XML of four configuration files as strings, so that a case spells out the keys or
 * rules it is about and leaves the rest to preset attributes or to the readers. The rule builders
 * split a comma-separated shorthand by position; for BACnet and set-access rules, FIELD=VALUE
 * pairs then replace the presets. bacnetRowXml makes the text of one row for bacnetXml, while the
 * file builders return whole documents as UTF-8 bytes. writeConfigurationFile puts such bytes into
 * a configuration folder. Nothing here keeps state between calls.
 */
#pragma once
// Configuration files written by hand for the site and diff tests: only the keys and rules a
// case is about, everything else as the readers' defaults.

#include "support/Files.h"

#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tarvex::testing {

// ParGen.xml holding the keys given (the readers take them in any order).
inline QByteArray parGenXml(const QMap<QString, QString>& keys)
{
    QString xml = QStringLiteral("<Par_Gen>");
    // QMap iterates in key order, so the elements come out sorted by name however the case lists
    // them. Names and values go in unescaped and must already be valid XML text.
    for (auto k = keys.cbegin(); k != keys.cend(); ++k)
        xml += QStringLiteral("<%1>%2</%1>").arg(k.key(), k.value());
    return (xml + QStringLiteral("</Par_Gen>\n<!--SW_VERSION = 1.000-->\n")).toUtf8();
}

// A BACnet rule "SLAVE,OBJECT,INSTANCE,PROPERTY[,FIELD=VALUE...]"; the other attributes are those
// of a rule the checks accept (Enable "Y", 4 bytes, every 1000 ms, Device 1 to write, Device 2 to read).
inline QString bacnetRowXml(const QString& shorthand, bool write)
{
    const QStringList parts = shorthand.split(QLatin1Char(','));
    // parts.value() gives an empty string past the end, so "" still makes a row, with slave,
    // object type, instance and property all empty. The tests use such a row to end a table early.
    QMap<QString, QString> a{{"Enable", "Y"}, {"IP_Address_Slave_ID", parts.value(0)}, {"Object_Type", parts.value(1)},
        {"Instance", parts.value(2)}, {"Property", parts.value(3)}, {"NumByte", "4"}, {"Enable_Destination", "N"},
        {"Destination_Network", ""}, {"Destination_Length", ""}, {"Destination_Address", ""}, {"PollTime", "1000"},
        {"MaxError", "0"}, {"Position", write ? "Device 1" : "Device 2"}, {"StartBit", "0"}, {"Swap", "N"},
        {"ConvertFrom", "None"}, {"Mnemonic", "m"}};
    // These are set before the extras below, so a case can still override them, as Priority=8
    // does.
    if (write) {
        a.insert("Data_Type", "Real");
        a.insert("Priority", "0");
        a.insert("OnChange", "Y");
        a.insert("OnTimer", "N");
    }
    // From the fifth part on, insert() replaces a preset or adds an attribute. The value is
    // everything after the first '=', so it may hold another '=' but no comma.
    for (const QString& extra : parts.mid(4))
        a.insert(extra.section(QLatin1Char('='), 0, 0), extra.section(QLatin1Char('='), 1));
    QString xml = QStringLiteral("<row");
    for (auto k = a.cbegin(); k != a.cend(); ++k)
        xml += QStringLiteral(" %1=\"%2\"").arg(k.key(), k.value().toHtmlEscaped());
    return xml + QStringLiteral("/>");
}

// Rows keep the order of the lists, which the expected rule numbers rely on: the second entry of
// writeRows is write rule #2. Both sections are written even when their lists are empty.
inline QByteArray bacnetXml(const QStringList& readRows, const QStringList& writeRows)
{
    QString xml = QStringLiteral("<BACnet_Master_Access><BACnet_Read>");
    for (const QString& r : readRows)
        xml += bacnetRowXml(r, false);
    xml += QStringLiteral("</BACnet_Read><BACnet_Write>");
    for (const QString& w : writeRows)
        xml += bacnetRowXml(w, true);
    return (xml + QStringLiteral("</BACnet_Write></BACnet_Master_Access>\n")).toUtf8();
}

// A set-access rule "TYPE,CHANNEL,INSTANCE,POSITION[,FIELD=VALUE...]" of a sensor, and a
// function "FUNCTION,CONDITION,VALUE,CHANNEL,VAL".
inline QByteArray dali2Xml(const QStringList& rules, const QStringList& functions)
{
    QString xml = QStringLiteral("<DALI2_Access><DALI2_Functions_Rules>");
    for (const QString& f : functions) {
        const QStringList p = f.split(QLatin1Char(','));
        xml += QStringLiteral("<row Function=\"%1\" Condition=\"%2\" Value=\"%3\" Channel=\"%4\" Val=\"%5\" "
                              "Next_Function=\"0\" Mnemonic=\"f\"/>")
                   .arg(p.value(0), p.value(1), p.value(2), p.value(3), p.value(4));
    }
    xml += QStringLiteral("</DALI2_Functions_Rules><DALI2_SetAccess_Rules>");
    for (const QString& r : rules) {
        const QStringList p = r.split(QLatin1Char(','));
        QMap<QString, QString> a{{"Enable", "Y"}, {"DeviceSensor", "Sensor"}, {"Type", p.value(0)},
            {"ChannelNumber", p.value(1)}, {"Instance", p.value(2)}, {"Command", "0"}, {"TimeSend", "1000"},
            {"TimeOut", "5000"}, {"Function", "0 - None"}, {"Position", p.value(3)}, {"NumBytes", "1"},
            {"Mnemonic", "s"}};
        // As in bacnetRowXml, extras come last so that they win over the presets.
        for (const QString& extra : p.mid(4))
            a.insert(extra.section(QLatin1Char('='), 0, 0), extra.section(QLatin1Char('='), 1));
        xml += QStringLiteral("<row");
        for (auto k = a.cbegin(); k != a.cend(); ++k)
            xml += QStringLiteral(" %1=\"%2\"").arg(k.key(), k.value());
        xml += QStringLiteral("/>");
    }
    return (xml + QStringLiteral("</DALI2_SetAccess_Rules></DALI2_Access>\n")).toUtf8();
}

// DALI_Access.xml with the addresses given in use ("5" or "5,minmax" or "5,recall=...").
inline QByteArray daliXml(const QStringList& devices)
{
    QString xml = QStringLiteral("<DALI_Access>");
    for (const QString& d : devices) {
        const QStringList p = d.split(QLatin1Char(','));
        const QString n = p.value(0);
        xml += QStringLiteral("<DALI_ID_DEVICE_%1>1</DALI_ID_DEVICE_%1>").arg(n);
        // An option that is neither of the two is dropped without notice. For "9,recall=None",
        // mid(7) skips the seven characters of "recall=" and leaves "None".
        for (const QString& option : p.mid(1)) {
            if (option == QLatin1String("minmax"))
                xml += QStringLiteral("<DALI_ID_DEVICE_%1_MIN_MAN_VALUE>1</DALI_ID_DEVICE_%1_MIN_MAN_VALUE>").arg(n);
            else if (option.startsWith(QLatin1String("recall=")))
                xml += QStringLiteral("<DALI_ID_DEVICE_%1_RECALL_LEVEL>%2</DALI_ID_DEVICE_%1_RECALL_LEVEL>")
                           .arg(n, option.mid(7));
        }
    }
    return (xml + QStringLiteral("</DALI_Access>\n")).toUtf8();
}

// mkpath also creates the missing parent, so one call makes the folder and its bin subfolder. The
// file itself lands beside bin, not in it.
inline void writeConfigurationFile(const QString& dir, const char* name, const QByteArray& bytes)
{
    QDir().mkpath(dir + QStringLiteral("/bin"));
    writeFile(QDir(dir).filePath(QLatin1String(name)), bytes);
}

} // namespace tarvex::testing
