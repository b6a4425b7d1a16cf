#include "update/UpdateJob.h"

#include "program/FolderModel.h"

#include <QDir>

namespace tarvex {

namespace {

enum class Transfer { Firmware, Bank1, Bank2 };

void addText(QDomDocument& doc, QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement e = doc.createElement(name);
    // A character XML cannot carry would make the whole job file unreadable for the tool.
    if (!text.isEmpty())
        e.appendChild(doc.createTextNode(xmlSafe(text)));
    parent.appendChild(e);
}

void addOperation(QDomDocument& doc, QDomElement& operations, const UpdateJob& job, Transfer kind)
{
    const bool firmware = kind == Transfer::Firmware;
    const QString fileName = firmware ? job.firmwareImage : kind == Transfer::Bank1 ? job.bank1Image : job.bank2Image;
    const QString start = firmware ? QStringLiteral("0x8000")
        : kind == Transfer::Bank1  ? QStringLiteral("0x07000")
                                   : QStringLiteral("0x80000");
    // Only the last operation of a job sends the device back to its application.
    const bool goToApp = firmware ? job.option == kUpdateFirmwareOnly : kind == Transfer::Bank2;

    QDomElement op = doc.createElement(QStringLiteral("Operation"));
    operations.appendChild(op);
    addText(doc, op, QStringLiteral("Ope_Protection_Enabled"), QString());
    addText(doc, op, QStringLiteral("Ope_GoToBoot_Before"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_GoToApp_Before"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_IP_Address"), QString());
    addText(doc, op, QStringLiteral("Ope_Port"), QStringLiteral("2008"));
    addText(doc, op, QStringLiteral("Ope_Port_Sec"), QStringLiteral("2007"));
    addText(doc, op, QStringLiteral("Ope_Erase_Memory"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_FileName"), fileName);
    addText(doc, op, QStringLiteral("Ope_Start_Address"), start);
    addText(doc, op, QStringLiteral("Ope_Memory_Type"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_Bank_Type"), firmware ? QStringLiteral("1") : QStringLiteral("2"));
    addText(doc, op, QStringLiteral("Ope_Read_Back"), job.readBack ? QStringLiteral("1") : QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_Write_CSS"), firmware ? QStringLiteral("1") : QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_Address_CSS"), QStringLiteral("0x07A00"));
    addText(doc, op, QStringLiteral("Ope_Command_CSS"), QStringLiteral("0x02"));
    addText(doc, op, QStringLiteral("Ope_Write_Internal_Data"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_WID_Address"), QStringLiteral("0x07810"));
    addText(doc, op, QStringLiteral("Ope_WID_Command"), QStringLiteral("0x02"));
    addText(doc, op, QStringLiteral("Ope_WID_Data"), QStringLiteral("0x00, 0x00, 0x00, 0x01"));
    addText(doc, op, QStringLiteral("Ope_GoToApp_After"), goToApp ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

UpdateJob makeUpdateJob(
    const FolderModel& folders, const QString& deviceAddress, int option, bool readBack, int bacnetType)
{
    UpdateJob job;
    job.deviceAddress = deviceAddress;
    job.option = option;
    job.readBack = readBack;
    job.bacnetType = bacnetType;
    job.firmwareImage = QDir::toNativeSeparators(folders.masterDir + QStringLiteral("/Sim40917.sim"));
    const QString bin = folders.activeConfigDir + QStringLiteral("/bin/");
    job.bank1Image = QDir::toNativeSeparators(bin + QStringLiteral("bank1.bin"));
    job.bank2Image = QDir::toNativeSeparators(bin + QStringLiteral("bank2.bin"));
    return job;
}

QDomDocument jobDocument(const UpdateJob& job)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Ethernet_Update"));
    doc.appendChild(root);
    addText(doc, root, QStringLiteral("Version"), QStringLiteral("1000"));
    addText(doc, root, QStringLiteral("Title"), QStringLiteral("Velmora - SW40917 Ethernet Update"));
    addText(doc, root, QStringLiteral("IP_Address_Dev"), job.deviceAddress);
    addText(doc, root, QStringLiteral("Application_Port"), QStringLiteral("10000"));
    addText(doc, root, QStringLiteral("Boot_Port"), QStringLiteral("2008"));
    addText(doc, root, QStringLiteral("Boot_Port_Sec"), QStringLiteral("2007"));
    addText(doc, root, QStringLiteral("Address_Protection"), QStringLiteral("0x07800"));

    QDomElement protections = doc.createElement(QStringLiteral("Protections"));
    root.appendChild(protections);
    addText(doc, protections, QStringLiteral("Protection"),
        job.bacnetType == 1 ? QStringLiteral("0x160") : QStringLiteral("0x15F"));

    QDomElement operations = doc.createElement(QStringLiteral("Operations"));
    root.appendChild(operations);
    if (job.option != kUpdateConfigurationOnly)
        addOperation(doc, operations, job, Transfer::Firmware);
    if (job.option != kUpdateFirmwareOnly) {
        addOperation(doc, operations, job, Transfer::Bank1);
        addOperation(doc, operations, job, Transfer::Bank2);
    }
    return doc;
}

QByteArray jobFileBytes(const UpdateJob& job)
{
    return jobDocument(job).toByteArray(1);
}

SaveResult Compile_XML_Parameter_New_Boot(const QString& path, const UpdateJob& job)
{
    return saveFileAtomically(path, jobFileBytes(job));
}

} // namespace tarvex
