/*
 * Describes one run of the external update tool and writes it as an XML document. makeUpdateJob
 * gathers the choices and image paths, jobFileBytes turns them into text through JobFile, with one
 * Operation element per image to transfer, and saveJobFile puts the result on disk. The document
 * is built by hand, line by line, so element order and spacing follow directly from the order of
 * the calls.
 */
#include "update/UpdateJob.h"

#include "program/FolderModel.h"

#include <QDir>

namespace tarvex {

namespace {

enum class Transfer { Firmware, Bank1, Bank2 };

// The update tool's file in the bytes that tool has always been given: one blank of indent per
// level, an element given no text as <name/>, and in a text only "&" and "<" escaped (">" after
// "]]"), a carriage return as &#xd; so that it reads back as written; blanks stand as they are.
class JobFile {
public:
    // Each open needs a close with the same name: nothing checks the pairing, and depth_ sets the
    // indent of all that follows. Names go out unescaped, so they must be valid XML names.
    void open(const char* name)
    {
        indent();
        bytes_ += '<' + QByteArray(name) + ">\n";
        ++depth_;
    }
    void close(const char* name)
    {
        // Lowered before the indent is written, so the end tag lines up with its start tag.
        --depth_;
        indent();
        bytes_ += "</" + QByteArray(name) + ">\n";
    }
    void text(const char* name, const QString& value)
    {
        indent();
        if (value.isEmpty()) {
            bytes_ += '<' + QByteArray(name) + "/>\n";
            return;
        }
        // A character XML cannot carry would make the whole job file unreadable for the tool.
        const QString safe = xmlSafe(value);
        // One pass over the characters keeps the added "&" of an entity from being escaped again.
        // The test for ">" looks at the output so far: "a]]>b" becomes "a]]&gt;b", while "a>b"
        // stays as it is. A bare carriage return would be read back as a line feed by an XML
        // parser.
        QString escaped;
        escaped.reserve(safe.size());
        for (const QChar c : safe) {
            if (c == QLatin1Char('<'))
                escaped += QLatin1String("&lt;");
            else if (c == QLatin1Char('&'))
                escaped += QLatin1String("&amp;");
            else if (c == QLatin1Char('>') && escaped.endsWith(QLatin1String("]]")))
                escaped += QLatin1String("&gt;");
            else if (c == QLatin1Char('\r'))
                escaped += QLatin1String("&#xd;");
            else
                escaped += c;
        }
        bytes_ += '<' + QByteArray(name) + '>' + escaped.toUtf8() + "</" + QByteArray(name) + ">\n";
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    void indent() { bytes_.append(depth_, ' '); }

    QByteArray bytes_;
    int depth_ = 0;
};

// Writes the block for one image; what differs between firmware and banks is worked out first, the
// rest is fixed. Ope_GoToApp_After is 1 in one block per job: with firmware only it is the
// firmware's, otherwise that of bank 2, while firmware and bank 1 get 0. This relies on
// jobFileBytes adding bank 2 last.
void addOperation(JobFile& xml, const UpdateJob& job, Transfer kind)
{
    const bool firmware = kind == Transfer::Firmware;
    const QString fileName = firmware ? job.firmwareImage : kind == Transfer::Bank1 ? job.bank1Image : job.bank2Image;
    // Addresses are kept as text, so their leading zeros reach the tool exactly as written here.
    const QString start = firmware ? QStringLiteral("0x8000")
        : kind == Transfer::Bank1  ? QStringLiteral("0x07000")
                                   : QStringLiteral("0x80000");
    // Only the last operation of a job sends the device back to its application.
    const bool goToApp = firmware ? job.option == kUpdateFirmwareOnly : kind == Transfer::Bank2;

    xml.open("Operation");
    xml.text("Ope_Protection_Enabled", QString());
    xml.text("Ope_GoToBoot_Before", QStringLiteral("0"));
    xml.text("Ope_GoToApp_Before", QStringLiteral("0"));
    xml.text("Ope_IP_Address", QString());
    xml.text("Ope_Port", QStringLiteral("2008"));
    xml.text("Ope_Port_Sec", QStringLiteral("2007"));
    xml.text("Ope_Erase_Memory", QStringLiteral("0"));
    xml.text("Ope_FileName", fileName);
    xml.text("Ope_Start_Address", start);
    xml.text("Ope_Memory_Type", QStringLiteral("0"));
    xml.text("Ope_Bank_Type", firmware ? QStringLiteral("1") : QStringLiteral("2"));
    xml.text("Ope_Read_Back", job.readBack ? QStringLiteral("1") : QStringLiteral("0"));
    xml.text("Ope_Write_CSS", firmware ? QStringLiteral("1") : QStringLiteral("0"));
    xml.text("Ope_Address_CSS", QStringLiteral("0x07A00"));
    xml.text("Ope_Command_CSS", QStringLiteral("0x02"));
    xml.text("Ope_Write_Internal_Data", QStringLiteral("0"));
    xml.text("Ope_WID_Address", QStringLiteral("0x07810"));
    xml.text("Ope_WID_Command", QStringLiteral("0x02"));
    xml.text("Ope_WID_Data", QStringLiteral("0x00, 0x00, 0x00, 0x01"));
    xml.text("Ope_GoToApp_After", goToApp ? QStringLiteral("1") : QStringLiteral("0"));
    xml.close("Operation");
}

} // namespace

// Only fills in the job: the images are not looked for, and option is taken unchecked.
UpdateJob makeUpdateJob(
    const FolderModel& folders, const QString& deviceAddress, int option, bool readBack, int bacnetType)
{
    UpdateJob job;
    job.deviceAddress = deviceAddress;
    job.option = option;
    job.readBack = readBack;
    job.bacnetType = bacnetType;
    // Converted after joining, so folder and file name end up with the same separators: on Windows
    // "C:/cfg" leads to "C:\cfg\bin\bank1.bin" for the first bank.
    job.firmwareImage = QDir::toNativeSeparators(folders.masterDir + QStringLiteral("/Sim40917.sim"));
    const QString bin = folders.activeConfigDir + QStringLiteral("/bin/");
    job.bank1Image = QDir::toNativeSeparators(bin + QStringLiteral("bank1.bin"));
    job.bank2Image = QDir::toNativeSeparators(bin + QStringLiteral("bank2.bin"));
    return job;
}

QByteArray jobFileBytes(const UpdateJob& job)
{
    JobFile xml;
    xml.open("Ethernet_Update");
    xml.text("Version", QStringLiteral("1000"));
    xml.text("Title", QStringLiteral("Velmora - SW40917 Ethernet Update"));
    xml.text("IP_Address_Dev", job.deviceAddress);
    xml.text("Application_Port", QStringLiteral("10000"));
    // Both boot ports appear again in each Operation as Ope_Port and Ope_Port_Sec; a change here
    // alone would make the document disagree with itself.
    xml.text("Boot_Port", QStringLiteral("2008"));
    xml.text("Boot_Port_Sec", QStringLiteral("2007"));
    xml.text("Address_Protection", QStringLiteral("0x07800"));
    xml.open("Protections");
    xml.text("Protection", job.bacnetType == 1 ? QStringLiteral("0x160") : QStringLiteral("0x15F"));
    xml.close("Protections");
    xml.open("Operations");
    // Both tests exclude one option instead of naming the wanted ones, so 0 and an unknown value
    // such as 7 give all three operations, 1 gives the firmware alone and 2 the two banks.
    if (job.option != kUpdateConfigurationOnly)
        addOperation(xml, job, Transfer::Firmware);
    if (job.option != kUpdateFirmwareOnly) {
        addOperation(xml, job, Transfer::Bank1);
        addOperation(xml, job, Transfer::Bank2);
    }
    xml.close("Operations");
    xml.close("Ethernet_Update");
    return xml.bytes();
}

SaveResult saveJobFile(const QString& path, const UpdateJob& job)
{
    return saveFileAtomically(path, jobFileBytes(job));
}

} // namespace tarvex
