/*
 * Runs five checks, each filling its model from a fresh Texts over the same input. ParGen,
 * settings, DALI-2 and BACnet data are written, read back and compared with an expected copy whose
 * texts went through xmlSafe, then written once more from what was read. For the DALI-2 and BACnet
 * tables the expected copy holds only the leading rows that the writer stores. The update job is
 * walked with XmlReader and its image paths are compared instead.
 */
#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessFiles.h"
#include "fuzz_support.h"
#include "pargen/ParGenData.h"
#include "program/ProgramSettings.h"
#include "update/UpdateJob.h"

// The writers get models with arbitrary texts, as typed or pasted: what they save must read back
// as the model, less only the characters XML cannot carry, and saving what was read must give
// the same file again.

namespace {

using namespace tarvex;
using fuzz::require;

// The input's texts: the first byte picks UTF-8 or UTF-16 (which can hold lone surrogates),
// "|" separates the texts.
class Texts {
public:
    explicit Texts(const QByteArray& bytes)
    {
        // An empty input leaves no texts: next() then gives empty strings, count() gives 0 and
        // flag() gives false, so the checks still run on an empty model.
        if (bytes.isEmpty())
            return;
        const QByteArray rest = bytes.mid(1);
        // The low bit that selects UTF-16 is also the first bit flag() hands out, so the first
        // flag of each check is true exactly for UTF-16 input. An odd last byte is dropped by the
        // division.
        const QString all = (bytes.at(0) & 1)
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(rest.constData()), rest.size() / 2)
            : QString::fromUtf8(rest);
        // Splitting gives at least one entry, even for an empty string, so the modulo in next()
        // and count() never divides by zero after this.
        texts_ = all.split(QLatin1Char('|'));
        seed_ = uchar(bytes.at(0));
    }
    // Starts over when the texts run out: with three texts the fourth call returns the first
    // again.
    QString next() { return texts_.isEmpty() ? QString() : texts_.at(at_++ % texts_.size()); }
    // Cycles through the eight bits of the first byte, so the ninth flag repeats the first.
    bool flag() { return (seed_ >> (bits_++ % 8)) & 1; }
    // Uses up one text and takes its length: for a count of 3, length 5 gives 5 % 4 - 1 = 0 and
    // length 4 gives -1.
    int choice(int count) { return int(next().size() % (count + 1)) - 1; } // -1 .. count-1
    // Uses up nothing and depends only on the number of texts: 8 texts with a most of 6 give 8 % 7
    // = 1. Repeated calls agree, so both tables of a check get the same number of rows.
    int count(int most) { return texts_.isEmpty() ? 0 : int(texts_.size() % (most + 1)); }

private:
    QStringList texts_;
    qsizetype at_ = 0;
    int bits_ = 0;
    uint seed_ = 0;
};

// What a text element reads back as: the text less what XML cannot carry, blanks and line ends
// (CR included) as they stand.
QString textElementValue(const QString& text)
{
    return xmlSafe(text);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Works on its own copy of the row, so the caller's model keeps the raw texts. Row must offer
// kFieldCount and a field(i) that can be assigned to.
template <typename Row> Row safeRow(Row row)
{
    for (int i = 0; i < Row::kFieldCount; ++i)
        row.field(i) = xmlSafe(row.field(i));
    return row;
}

void checkParGen(Texts& t)
{
    ParGenData d;
    // This list and the one for expected below must name the same fields; one missing from the
    // second would be compared with its uncleaned text.
    for (QString* s : {&d.BACnet_IP1, &d.BACnet_IP4, &d.BACnet_SM2, &d.BACnet_GAT3, &d.BACnet_PORT, &d.BACnet_NAME_STA,
             &d.BACnet_DEV_IDE, &d.BACnet_Ser_ID, &d.BACnet_Ser_NAME_STA, &d.BACnet_Ser_Network, &d.DALI_CONSOLE_PORT})
        *s = t.next();
    d.BACnet_EN_GAT = t.flag();
    d.DALI_ENABLE_DALI_2 = t.flag();
    // The three choices include -1, and since only texts are cleaned in expected, that -1 has to
    // survive the file unchanged.
    d.BACnet_Type = t.choice(kBACnetTypeCount);
    d.BACnet_Ser_Baudrate = t.choice(kBaudrateCount);
    d.BACnet_Ser_Parity = t.choice(kParityCount);
    ParGenData expected = d;
    for (QString* s : {&expected.BACnet_IP1, &expected.BACnet_IP4, &expected.BACnet_SM2, &expected.BACnet_GAT3,
             &expected.BACnet_PORT, &expected.BACnet_NAME_STA, &expected.BACnet_DEV_IDE, &expected.BACnet_Ser_ID,
             &expected.BACnet_Ser_NAME_STA, &expected.BACnet_Ser_Network, &expected.DALI_CONSOLE_PORT})
        *s = textElementValue(*s);

    const QString path = fuzz::writeInput(QStringLiteral("ParGen.xml"), QByteArray());
    require(writeParGenFile(path, d).ok, "ParGen.xml could not be saved");
    const ParGenFileRead back = readParGenFile(path);
    require(back.status == XmlLoad::Status::Ok, "the saved ParGen.xml does not read");
    require(back.data == expected, "ParGen.xml does not read back as saved");
    // Compares the data of the second round, not the bytes of the file as checkDali2 does.
    require(writeParGenFile(path, back.data).ok && readParGenFile(path).data == back.data,
        "ParGen.xml saved again reads differently");
}

void checkSettings(Texts& t)
{
    ProgramSettings s;
    s.lastIPAddress = t.next();
    s.language = t.next();
    s.enableInternet = t.flag();
    s.doubleClickAutoSize = t.flag();
    // The name is not part of ProgramSettings; it is written and read beside it, so it is compared
    // separately.
    const QString name = t.next();
    ProgramSettings expected = s;
    expected.lastIPAddress = textElementValue(s.lastIPAddress);
    expected.language = textElementValue(s.language);

    const QString path = fuzz::writeInput(QStringLiteral("Tarvex.xml"), QByteArray());
    require(writeSettingsFile(path, s, name).ok, "Tarvex.xml could not be saved");
    ProgramSettings back;
    QString backName;
    readSettingsFile(path, back, backName);
    require(back == expected && backName == textElementValue(name), "Tarvex.xml does not read back as saved");
    require(writeSettingsFile(path, back, backName).ok, "Tarvex.xml could not be saved again");
    // Fresh objects receive the second reading, so no value from the first can stand in for one
    // the file failed to deliver.
    ProgramSettings again;
    QString againName;
    readSettingsFile(path, again, againName);
    require(again == back && againName == backName, "Tarvex.xml saved again reads differently");
}

void checkDali2(Texts& t)
{
    QList<FunctionRule> functions;
    QList<SetAccessRule> rules;
    // A brace list evaluates its items left to right, so the seven texts are taken in a fixed
    // order and an input always builds the same rows.
    for (int i = t.count(6); i > 0; --i)
        functions.append({t.next(), t.next(), t.next(), t.next(), t.next(), t.next(), t.next()});
    for (int i = t.count(6); i > 0; --i) {
        SetAccessRule r;
        r.Enable = t.flag();
        for (QString* s : {&r.DeviceSensor, &r.Type, &r.ChannelNumber, &r.Instance, &r.Command, &r.TimeSend, &r.TimeOut,
                 &r.Function, &r.Position, &r.NumBytes, &r.Mnemonic})
            *s = t.next();
        rules.append(r);
    }
    QList<FunctionRule> expectedFunctions;
    // The count is taken on the raw rows, the same ones the writer gets. The loop variable is a
    // copy, so cleaning it leaves functions untouched for the save below.
    for (FunctionRule f : functions.mid(0, storedFunctionCount(functions))) {
        for (QString* s : {&f.Function, &f.Condition, &f.Value, &f.Channel, &f.Val, &f.Next_Function, &f.Mnemonic})
            *s = xmlSafe(*s);
        expectedFunctions.append(f);
    }
    QList<SetAccessRule> expectedRules;
    for (SetAccessRule r : rules.mid(0, storedSetAccessCount(rules))) {
        for (QString* s : {&r.DeviceSensor, &r.Type, &r.ChannelNumber, &r.Instance, &r.Command, &r.TimeSend, &r.TimeOut,
                 &r.Function, &r.Position, &r.NumBytes, &r.Mnemonic})
            *s = xmlSafe(*s);
        expectedRules.append(r);
    }

    const QString path = fuzz::writeInput(QStringLiteral("DALI2_Access.xml"), QByteArray());
    require(saveDali2Rules(path, functions, rules).ok, "DALI2_Access.xml could not be saved");
    // Kept now because the second save goes to the same path and overwrites the file.
    const QByteArray first = fileBytes(path);
    const Dali2RulesRead back = loadDali2Rules(path);
    require(back.status == XmlLoad::Status::Ok && !back.failed(), "the saved DALI2_Access.xml does not read");
    require(back.functions == expectedFunctions, "the function rules do not read back as saved");
    require(back.rules == expectedRules, "the set-access rules do not read back as saved");
    // Stricter than comparing rows: writing what was read must give the same bytes, so a file does
    // not change by being opened and saved.
    require(saveDali2Rules(path, back.functions, back.rules).ok && fileBytes(path) == first,
        "DALI2_Access.xml saved again differs");
}

// Works on bytes in memory and needs no file. The raw rows are built once and written for both
// types.
void checkBACnet(Texts& t)
{
    BACnetAccessData data;
    for (int i = t.count(6); i > 0; --i) {
        BACnetReadRow r;
        for (int f = 0; f < BACnetReadRow::kFieldCount; ++f)
            r.field(f) = t.next();
        data.ReadRows.append(r);
    }
    for (int i = t.count(6); i > 0; --i) {
        BACnetWriteRow w;
        for (int f = 0; f < BACnetWriteRow::kFieldCount; ++f)
            w.field(f) = t.next();
        data.WriteRows.append(w);
    }
    for (const int bacnetType : {0, 2}) {
        // Whether a row has a key depends on the BACnet type, so the expected rows are worked out
        // anew for each type and may differ in number.
        const auto keyed = [bacnetType](const auto& row) { return hasKey(row, bacnetType); };
        BACnetAccessData expected;
        for (const BACnetReadRow& r : fuzz::leadingRows(data.ReadRows, keyed))
            expected.ReadRows.append(safeRow(r));
        for (const BACnetWriteRow& w : fuzz::leadingRows(data.WriteRows, keyed))
            expected.WriteRows.append(safeRow(w));
        const QByteArray first = bacnetAccessBytes(data, bacnetType);
        const BACnetAccessLoad back = parseBACnetAccess(first);
        require(back.status == XmlLoad::Status::Ok && back.clean(), "the saved BACnet file does not read cleanly");
        require(back.data == expected, "the BACnet rows do not read back as saved");
        require(bacnetAccessBytes(back.data, bacnetType) == first, "the BACnet file saved again differs");
    }
}

// The job file has no reader here; the update tool reads it, so it must be well-formed and carry
// the image paths.
void checkJob(Texts& t)
{
    UpdateJob job;
    job.deviceAddress = t.next();
    // Gives -1 to 2, so a job without a valid choice is tried too.
    job.option = t.choice(3);
    job.firmwareImage = t.next();
    job.bank1Image = t.next();
    job.bank2Image = t.next();
    XmlReader xml(jobFileBytes(job));
    QStringList names;
    if (xml.readRoot()) {
        while (xml.readNextChild()) {
            // Elements not looked into must be skipped whole, or the next readNextChild() would
            // not continue with their siblings.
            if (xml.name() != QLatin1String("Operations")) {
                xml.skipElement();
                continue;
            }
            while (xml.readNextChild()) { // each Operation
                // Declared per operation, so an operation without Ope_FileName adds an empty name
                // and still counts in the size comparison.
                QString name;
                while (xml.readNextChild()) {
                    if (xml.name() == QLatin1String("Ope_FileName"))
                        name = xml.readText().value_or(QString());
                    else
                        xml.skipElement();
                }
                names.append(name);
            }
        }
    }
    // If the root could not be read, the walk is passed over and the error has to show here,
    // before the names are compared.
    require(xml.finish().ok(), "the job file is not well-formed");
    QStringList expected;
    // A job for the configuration only expects the two bank images, one for the firmware only
    // expects just the firmware, and any other option, -1 included, expects all three with the
    // firmware first.
    if (job.option != kUpdateConfigurationOnly)
        expected.append(job.firmwareImage);
    if (job.option != kUpdateFirmwareOnly)
        expected << job.bank1Image << job.bank2Image;
    // The sizes must match before the loop, which indexes expected by the positions of names.
    require(names.size() == expected.size(), "the job file has the wrong operations");
    for (qsizetype i = 0; i < names.size(); ++i) {
        require(names.at(i) == xmlSafe(expected.at(i)), "the job file does not carry an image path as given");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = tarvex::fuzz::bytesOf(data, size);
    for (void (*check)(Texts&) : {checkParGen, checkSettings, checkDali2, checkBACnet, checkJob}) {
        // A new Texts for each check starts again at the first text and flag, so the model a check
        // builds does not depend on the checks run before it.
        Texts texts(bytes);
        check(texts);
    }
    return 0;
}
