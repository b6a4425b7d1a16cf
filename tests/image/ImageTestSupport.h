/*
 * Builds configuration files as text and runs the image compiler on them, so a test can state its
 * input as a few changed attributes and its expected image as hex text. An attribute list starts
 * from one of the ready-made rules, takes its changes in with(), then goes through row() or rows()
 * into the lists of bacnetFile() or dali2File(). Config puts that text into a temporary folder and
 * compiles the folder. emptyBank1() gives the bank to compare with when the folder holds no files.
 */
#pragma once
// Small helpers for the image tests: hand-written bytes, rule rows and a configuration folder.

#include "image/Compiler.h"
#include "support/Files.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace imagetest {

// "14 01 A8 C0" -> the four bytes.
inline QByteArray hx(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One run of bytes at its place in the bank; what no run covers stays zero. The last run of the
// table below is the plain sum of the bytes before it, 5343 = 0x14DF stored low byte first, so a
// change to another run has to go in there as well.
struct Span {
    int offset;
    const char* bytes;
};

// bank1.bin of a configuration without files: the initial record, the four table addresses and
// the checksum 5343.
inline const Span kEmptyBank1[] = {
    {0x000, "48 E8 01 00"}, // 125000
    {0x004, "48 E8 01 00"}, // 125000
    {0x00C, "80 25 00 00"}, // 9600
    {0x010, "08 00"}, {0x028, "C0 A8 02 CD"}, // 192.168.2.205
    {0x02C, "FF FF FF 00"}, {0x030, "FF FF FF FF"}, {0x034, "10 27"}, // 10000
    {0x036, "11 27"}, // 10001
    {0x038, "11 27"}, // console port 10001
    {0x0FC, "00 00 08 00"}, // 0x80000
    {0x194, "00 96 00 00"}, // 38400
    {0x1AF, "01"}, {0x1B4, "08 08 08 08 08 08 08 08"}, {0x1CC, "57 0E"}, // 3671
    {0x1D4, "50 C3"}, // 50000
    {0x1D6, "51 C3"}, {0x1D8, "52 C3"}, {0x1DE, "00 02"}, // 512
    {0x5FC, "00 E0 08 00"}, // 0x8E000
    {0x62C, "00 C0 08 00"}, // 0x8C000
    {0x640, "00 D4 08 00"}, // 0x8D400
    {0x768, "70 17 00 00"}, // 6000
    {0x76C, "64 00 00 00"}, // 100
    {0x7FC, "DF 14 00 00"}, // checksum 5343
};

inline QByteArray emptyBank1()
{
    QByteArray b(2048, '\0');
    for (const Span& s : kEmptyBank1) {
        const QByteArray bytes = hx(s.bytes);
        // As many bytes are taken out as are put in, so the bank keeps its 2048 bytes and later
        // offsets stay right.
        b.replace(s.offset, bytes.size(), bytes);
    }
    return b;
}

using Attrs = QList<QPair<QString, QString>>;

// base with overrides applied: "Name=value" replaces or adds an attribute, "-Name" removes it.
inline Attrs with(Attrs base, const QStringList& overrides)
{
    // The overrides act in their order on a copy of the list. "Position=" leaves the attribute
    // there with an empty value and "-Position" takes it out, two cases the compiler can treat
    // differently; a new name goes to the end.
    for (const QString& o : overrides) {
        if (o.startsWith(QLatin1Char('-'))) {
            base.removeIf([&](const auto& a) { return a.first == o.mid(1); });
            continue;
        }
        const qsizetype eq = o.indexOf(QLatin1Char('='));
        const QString name = o.left(eq);
        const QString value = o.mid(eq + 1);
        bool replaced = false;
        for (auto& a : base) {
            if (a.first == name) {
                a.second = value;
                replaced = true;
            }
        }
        if (!replaced)
            base.append({name, value});
    }
    return base;
}

inline QString row(const Attrs& attrs, const QString& element = QStringLiteral("row"))
{
    // Values are escaped, so quotes, ampersands and angle brackets in them keep the element
    // well-formed. Attribute names and the element name go in as given.
    QString s = QLatin1Char('<') + element;
    for (const auto& [name, value] : attrs)
        s += QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
    return s + QStringLiteral("/>");
}

inline QString rows(const QList<Attrs>& list)
{
    QString s;
    for (const Attrs& a : list)
        s += row(a);
    return s;
}

inline QString bacnetFile(const QString& readRows, const QString& writeRows)
{
    // Both texts are filled in by one arg call, so a percent sign with a digit inside the rows is
    // not taken for a placeholder.
    return QStringLiteral("<BACnet_Master_Access><BACnet_Read>%1</BACnet_Read><BACnet_Write>%2</BACnet_Write>"
                          "</BACnet_Master_Access><!--SW_VERSION = 1.000-->")
        .arg(readRows, writeRows);
}

inline QString dali2File(const QString& functionRows, const QString& setAccessRows)
{
    return QStringLiteral("<DALI2_Access><DALI2_Functions_Rules>%1</DALI2_Functions_Rules>"
                          "<DALI2_SetAccess_Rules>%2</DALI2_SetAccess_Rules></DALI2_Access><!--SW_VERSION = 1.000-->")
        .arg(functionRows, setAccessRows);
}

// The example read rule: 192.168.1.20, Analog Input 3, Present Value, 4 bytes, poll 1000, Device 5.
inline Attrs readRow()
{
    return {{"Enable", "Y"}, {"IP_Address_Slave_ID", "192.168.1.20"}, {"Object_Type", "Analog Input"},
        {"Instance", "3"}, {"Property", "Present Value (85)"}, {"NumByte", "4"}, {"Enable_Destination", "N"},
        {"Destination_Network", "1"}, {"Destination_Length", "1"}, {"Destination_Address", ""}, {"PollTime", "1000"},
        {"MaxError", "0"}, {"Position", "Device 5"}, {"StartBit", "0"}, {"Swap", "N"}, {"ConvertFrom", "None"},
        {"Mnemonic", "Room 1"}};
}

inline Attrs writeRow()
{
    // OnTimer is N here, so the PollTime of 500 reaches the image only when a case turns the timer
    // on.
    return {{"Enable", "Y"}, {"IP_Address_Slave_ID", "192.168.1.20"}, {"Object_Type", "Analog Value"},
        {"Data_Type", "Real"}, {"Instance", "7"}, {"Property", "Present Value (85)"}, {"Priority", "8"},
        {"NumByte", "4"}, {"Enable_Destination", "N"}, {"Destination_Network", "1"}, {"Destination_Length", "1"},
        {"Destination_Address", ""}, {"OnChange", "N"}, {"OnTimer", "N"}, {"PollTime", "500"}, {"MaxError", "0"},
        {"Position", "Device 5"}, {"StartBit", "0"}, {"Swap", "N"}, {"ConvertFrom", "None"}, {"Mnemonic", "Out"}};
}

// A sensor rule: Push Button, channel 5, instance 2, two bytes, position 10, function 3.
inline Attrs sensorRule()
{
    return {{"Enable", "Y"}, {"DeviceSensor", "Sensor"}, {"Type", "Push Button"}, {"ChannelNumber", "5"},
        {"Instance", "2"}, {"Command", "7"}, {"TimeSend", "1000"}, {"TimeOut", "5000"}, {"Function", "3 - Kitchen"},
        {"Position", "10"}, {"NumBytes", "2"}, {"Mnemonic", "PB"}};
}

inline Attrs functionRule()
{
    return {{"Function", "Set Out"}, {"Condition", "When Equal to Value"}, {"Value", "Short Press"},
        {"Channel", "DALI Channel 5"}, {"Val", "200"}, {"Next_Function", "2"}, {"Mnemonic", "F1"}};
}

// A configuration folder with a bin folder inside.
class Config : public tarvex::testing::TemporaryConfiguration {
public:
    void write(const QString& name, const QString& content) const
    {
        // The base class must be named: this method hides the base's write, and an unqualified
        // call would turn the bytes back into text and call itself without end.
        TemporaryConfiguration::write(name, content.toUtf8());
    }
    void writeBytes(const QString& name, const QByteArray& content) const
    {
        TemporaryConfiguration::write(name, content);
    }
    // The file list is built again at each call, so a test can rewrite a file between two
    // compiles. No language table is passed, which leaves the messages in English.
    tarvex::CompileResult compile(
        QChar separator = QLatin1Char('.'), tarvex::EditorChecks checks = tarvex::EditorChecks::Run) const
    {
        return tarvex::compileConfiguration(tarvex::ConfigurationFiles::inFolder(path()), separator, nullptr, checks);
    }
    // The compiler's own reading of texts a hand-edited file may hold and the checks refuse.
    tarvex::CompileResult compileUnchecked() const { return compile(QLatin1Char('.'), tarvex::EditorChecks::Skip); }
};

} // namespace imagetest
