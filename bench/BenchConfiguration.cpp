/*
 * Builds the benchmark's data by arithmetic on row indexes, with no randomness, so repeated calls
 * give the same input. A FullConfiguration is built, then checked, then written; the last two
 * steps return a failure as text. Its parts depend on each other: set-access rules name functions
 * built before them, half the write rows take their position from set-access rules, and checking
 * and saving the BACnet rows needs the type held in the ParGen data. The EDE text is made
 * separately, straight into bytes.
 */
#include "BenchConfiguration.h"

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetVocabulary.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "pargen/ParGenChecks.h"
#include "support/Languages.h"

#include <QDir>

namespace benchcfg {

using namespace tarvex;
using tarvex::testing::english;

namespace {

// Wraps the index round the list, so there may be more rows than choices: with 3 entries, index 7
// gives entry 1. The list must not be empty and i must not be negative. The reference points into
// the list, so callers copy the value within the same statement when the list is a temporary.
template <typename T> const T& cycle(const QList<T>& list, int i)
{
    return list.at(i % list.size());
}

QString num(qint64 n)
{
    return QString::number(n);
}

// A destination the checks accept, for each kind of destination length.
void destination(int i, QString& network, QString& length, QString& address)
{
    // Runs from 1 to 65535 and then wraps, so the network is never 0.
    network = num(1 + i % 65535);
    switch (i % 4) {
    case 0:
        length = QStringLiteral("1");
        address = num(i % 256);
        break;
    case 1:
        length = QStringLiteral("2");
        address = num(1 + i % 65535);
        break;
    case 2:
        length = QStringLiteral("6");
        address = QStringLiteral("192.168.%1.%2:47808").arg(i % 250).arg(1 + i % 250);
        break;
    default:
        length = QStringLiteral("M3");
        // Each part is cut to 0 to 255: index 7 gives 7,49,91.
        address = QStringLiteral("%1,%2,%3").arg(i % 256).arg((i * 7) % 256).arg((i * 13) % 256);
        break;
    }
}

QString slave(int i)
{
    return QStringLiteral("192.168.%1.%2").arg(1 + i / 250).arg(1 + i % 250);
}

// The data type a present value of each writable object type takes.
QString writeDataType(const QString& objectType)
{
    if (objectType.startsWith(QLatin1String("Multi-State")) || objectType == QLatin1String("Positive Integer Value"))
        return QStringLiteral("Unsigned Int");
    if (objectType == QLatin1String("Integer Value"))
        return QStringLiteral("Signed Int");
    if (objectType == QLatin1String("Large Analog Value"))
        return QStringLiteral("Double");
    if (objectType.startsWith(QLatin1String("Binary")))
        return QStringLiteral("Enumerated");
    // The fallback for every name not matched above, so a new writable type that is not a Real
    // needs a test of its own before this line.
    return QStringLiteral("Real");
}

} // namespace

FullConfiguration buildFullConfiguration()
{
    FullConfiguration c;

    ParGenData& p = c.parGen;
    p.BACnet_IP1 = QStringLiteral("10");
    p.BACnet_IP2 = QStringLiteral("20");
    p.BACnet_IP3 = QStringLiteral("30");
    p.BACnet_IP4 = QStringLiteral("40");
    p.BACnet_SM1 = QStringLiteral("255");
    p.BACnet_SM2 = QStringLiteral("255");
    p.BACnet_SM3 = QStringLiteral("0");
    p.BACnet_SM4 = QStringLiteral("0");
    p.BACnet_GAT1 = QStringLiteral("10");
    p.BACnet_GAT2 = QStringLiteral("20");
    p.BACnet_GAT3 = QStringLiteral("0");
    p.BACnet_GAT4 = QStringLiteral("1");
    p.BACnet_EN_GAT = true;
    p.BACnet_PORT = QStringLiteral("47809");
    p.BACnet_NAME_STA = QStringLiteral("converter7");
    p.BACnet_DEV_IDE = QStringLiteral("4194302");
    // Passed on to the check and the writer of the BACnet rows, which must suit this type.
    p.BACnet_Type = 0;
    p.BACnet_Ser_Baudrate = 5;
    p.BACnet_Ser_Parity = 2;
    p.BACnet_Ser_ID = QStringLiteral("12");
    p.BACnet_Ser_NAME_STA = QStringLiteral("mstp7");
    p.BACnet_Ser_Max_Master = QStringLiteral("127");
    p.BACnet_Ser_Max_Info_Frames = QStringLiteral("10");
    p.BACnet_Ser_DEV_IDE = QStringLiteral("77");
    p.BACnet_Ser_Network = QStringLiteral("5");
    p.DALI_CONSOLE_PORT = QStringLiteral("10002");
    p.DALI_DISABLE_SCAN = true;
    p.DALI_ENABLE_DALI_2 = true;

    DaliAccessData& d = c.dali;
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        d.Devices[std::size_t(n)].Enable = true;
        d.Devices[std::size_t(n)].MinMax_Value = n % 2 == 0;
        d.Devices[std::size_t(n)].ReCall_Level = cycle(daliRecallLevels(), n);
    }
    // Counts from 1 because k is also the number by which Next_Function refers to a row.
    for (int k = 1; k <= kDaliFunctionRows; ++k) {
        FunctionRule f;
        f.Function = cycle(daliFunctionNames(), k);
        if (k % 5 == 0) {
            // An event as the value, with the condition it demands.
            f.Value = QStringLiteral("Short Press");
            // The result is dereferenced at once, so the value above must be an event that
            // conditionForEvent knows.
            f.Condition = *conditionForEvent(f.Value);
        } else {
            f.Condition = cycle(daliConditions(), k);
            f.Value = num(k * 3);
        }
        f.Channel = cycle(daliChannels(), k);
        f.Val = num(k % 255);
        // Links all functions into one chain, 1 to 2 to 3 and so on; the last row's 0 names no
        // further row.
        f.Next_Function = k < kDaliFunctionRows ? num(k + 1) : QStringLiteral("0");
        f.Mnemonic = QStringLiteral("Function %1").arg(k);
        d.Functions.append(f);
    }
    // Taken only after the functions are complete, since the choices are made from them.
    const QStringList selFunct = functionChoices(d.Functions);
    for (int i = 0; i < kDaliSetAccessRows; ++i) {
        SetAccessRule r;
        r.Enable = true;
        const bool device = i % 2 == 0;
        r.DeviceSensor = device ? kDaliDevice : kDaliSensor;
        r.Type = device ? cycle(daliDeviceTypes(), i) : cycle(daliSensorTypes(), i);
        r.ChannelNumber = num(i % 64);
        r.Instance = num(i % 32);
        r.Command = num(i % 256);
        r.TimeSend = num(1000 + i);
        r.TimeOut = num(5000 + i);
        // Skips entry 0 of the choices and wraps after the last function: with 250 functions, rule
        // 249 takes entry 250 and rule 250 takes entry 1 again.
        r.Function = selFunct.at(1 + i % kDaliFunctionRows);
        // Steps of 5 give each rule its own position; the write rows below reuse this text.
        r.Position = num(i * 5);
        r.NumBytes = cycle(daliNumBytes(), i);
        r.Mnemonic = QStringLiteral("Input %1").arg(i + 1);
        d.SetAccessRules.append(r);
    }

    const QStringList readTypes = readObjectTypeNames();
    const QStringList writeTypes = writeObjectTypeNames();
    const QStringList readPositions = readPositionNames();
    const QStringList writePositions = devicePositionNames();
    for (int i = 0; i < kBACnetMaxRows; ++i) {
        BACnetReadRow r;
        // Rows stay enabled in both tables: the compile benchmark stops unless it counts 1024
        // BACnet records.
        r.Enable = QStringLiteral("Y");
        r.IP_Address_Slave_ID = slave(i);
        r.Object_Type = cycle(readTypes, i);
        r.Instance = num(i * 11);
        // One row in seven, starting with 3, 10 and 17, reads the status flags instead of the
        // present value.
        r.Property = i % 7 == 3 ? QStringLiteral("Status Flags (111)") : presentValueName();
        r.NumByte = QStringLiteral("4");
        r.Enable_Destination = QStringLiteral("Y");
        destination(i, r.Destination_Network, r.Destination_Length, r.Destination_Address);
        r.PollTime = num(500 + i);
        r.MaxError = num(i % 10);
        r.Position = cycle(readPositions, i);
        r.StartBit = num(i % 8);
        r.Swap = i % 2 ? QStringLiteral("Y") : QStringLiteral("N");
        r.ConvertFrom = cycle(readConvertNames(), i);
        r.Mnemonic = QStringLiteral("Read rule %1").arg(i + 1);
        c.bacnet.ReadRows.append(r);

        BACnetWriteRow w;
        w.Enable = QStringLiteral("Y");
        w.IP_Address_Slave_ID = slave(i);
        w.Object_Type = cycle(writeTypes, i);
        // Needs Object_Type set first, and NumByte below is chosen from this result in turn.
        w.Data_Type = writeDataType(w.Object_Type);
        w.Instance = num(i * 13);
        w.Property = presentValueName();
        w.Priority = num(1 + i % 16);
        w.NumByte = w.Data_Type == QLatin1String("Double") ? QStringLiteral("8") : QStringLiteral("4");
        w.Enable_Destination = QStringLiteral("Y");
        // Shifted by one, so the read and write rows of one index get different kinds of
        // destination: in row 0 the read length is 1 and the write length 2.
        destination(i + 1, w.Destination_Network, w.Destination_Length, w.Destination_Address);
        w.OnChange = QStringLiteral("Y");
        w.OnTimer = QStringLiteral("Y");
        w.PollTime = num(2000 + i);
        w.MaxError = num(i % 5);
        // Half the rows go to a device, half to a DALI-2 set-access position.
        w.Position = i % 2 ? cycle(writePositions, i) : d.SetAccessRules.at(i % kDaliSetAccessRows).Position;
        w.StartBit = num(i % 8);
        w.Swap = i % 2 ? QStringLiteral("N") : QStringLiteral("Y");
        w.ConvertFrom = cycle(writeConvertNames(), i);
        w.Mnemonic = QStringLiteral("Write rule %1").arg(i + 1);
        c.bacnet.WriteRows.append(w);
    }
    return c;
}

QString checkFullConfiguration(const FullConfiguration& config)
{
    // A result that tests true holds a failure. The checks stop at the first one, and the prefix
    // tells which editor's data it came from.
    if (const CheckResult parGen = checkParGen(config.parGen, english()))
        return QStringLiteral("ParGen: ") + parGen->message;
    if (const CheckResult dali = checkDaliAccess(config.dali, english()))
        return QStringLiteral("DALI: ") + dali->message;
    if (const CheckResult bacnet = checkBACnetAccess(config.bacnet, config.parGen.BACnet_Type, english()))
        return QStringLiteral("BACnet: ") + bacnet->message;
    return QString();
}

QString writeConfiguration(const QString& dir, const FullConfiguration& config)
{
    // Does not check the configuration itself. A failure ends the writing at once, and files
    // written before it are left in place.
    const QDir folder(dir);
    const SaveResult parGen = writeParGenFile(folder.filePath(QStringLiteral("ParGen.xml")), config.parGen);
    if (!parGen.ok)
        return parGen.error;
    // One call saves both DALI files, so one error text covers the pair.
    const DaliAccessSave dali = saveDaliAccess(folder.filePath(QStringLiteral("DALI_Access.xml")),
        folder.filePath(QStringLiteral("DALI2_Access.xml")), config.dali);
    if (!dali.ok)
        return dali.error;
    const SaveResult bacnet = saveBACnetAccess(
        folder.filePath(QStringLiteral("BACnet_Master_Access.xml")), config.bacnet, config.parGen.BACnet_Type);
    if (!bacnet.ok)
        return bacnet.error;
    return QString();
}

QByteArray edeFile(int objects)
{
    QByteArray out;
    // An estimate of 110 bytes per object plus the header, to avoid repeated regrowth; a longer
    // text would still fit by growing.
    out.reserve(qsizetype(objects) * 110 + 1024);
    out += "#Engineering-Data-Exchange - B.I.G.-EU\r\n"
           "PROJECT_NAME;Benchmark plant\r\n"
           "VERSION_OF_REFERENCEFILE;1\r\n"
           "TIMESTAMP_OF_LAST_CHANGE;2024-01-01\r\n"
           "AUTHOR_OF_LAST_CHANGE;bench\r\n"
           "VERSION_OF_LAYOUT;2.1\r\n"
           "#mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;optional;optional;optional;"
           "optional;optional;optional;optional;optional;optional\r\n"
           "# keyname;device obj.-instance;object-name;object-type;object-instance;description;"
           "present-value-default;min-present-value;max-present-value;settable;supports COV;hi-limit;"
           "low-limit;state-text-reference;unit-code;vendor-specific-address\r\n"
           "DEV_1001;1001;Controller 1001;8;1001;Device object;;;;;;;;;;\r\n";
    const QList<EdeObjectTypeInfo>& types = edeObjectTypes();
    for (int i = 0; i < objects; ++i) {
        // Types take turns while the instance keeps counting, so each object has its own number.
        const EdeObjectTypeInfo& t = types.at(i % types.size());
        // Outputs and values are settable, inputs are not.
        const bool settable = t.edeType != 0 && t.edeType != 3 && t.edeType != 13 && t.edeType != 23;
        // The fields must follow the column names above, empty ones included: after the
        // description come default 0, range 0 to 100, settable, COV, limits 90 and 10, no state
        // text, unit 62 and no address. Object 501 is described as "Room 1 sensor".
        out += "OBJ_" + QByteArray::number(i) + ";1001;Point " + QByteArray::number(i) + ";"
            + QByteArray::number(t.edeType) + ";" + QByteArray::number(i) + ";Room " + QByteArray::number(i % 500)
            + " sensor;0;0;100;" + (settable ? "Y" : "N") + ";Y;90;10;;62;\r\n";
    }
    return out;
}

} // namespace benchcfg
