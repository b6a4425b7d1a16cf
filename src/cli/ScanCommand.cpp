// tarvex-cli scan: the BACnet/IP devices that answer Who-Is, and the objects of one of them.

#include "cli/Cli.h"

#include "bacnet/BACnetUnits.h"
#include "bacnetip/NetworkScan.h"
#include "common/files.h"
#include "common/text.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

using namespace tarvex;
using namespace tarvex::cli;

// Searches a BACnet/IP network with Who-Is and either lists the devices found or, with --device,
// reads the objects of one. The options are checked in full before a socket is opened. One client
// is bound and used first by the scan, then by the object reader; both work through signals, and a
// local event loop makes each look like a blocking call. Results go to stdout and messages to
// stderr, so JSON output stays parsable.
const Command& command();

// Options that may be given more than once are taken out before the common parser sees them.
QStringList takeRepeated(QStringList& args, const QString& name)
{
    // Values come back in the order given, and the list passed in loses them. "--target A --json
    // --target=B" yields {A, B} and leaves only --json.
    QStringList values;
    const QString flag = QStringLiteral("--") + name;
    // The index moves on only when nothing was removed: after a removal the next argument has
    // already slid into position i.
    for (qsizetype i = 0; i < args.size();) {
        // A bare "--" ends the search, so what follows it is left as it is for parseArgs().
        if (args.at(i) == QLatin1String("--"))
            break;
        // The separate form needs a following argument. A flag that stands last has no value, so
        // it is not taken out and stays in the list for parseArgs().
        if (args.at(i) == flag && i + 1 < args.size()) {
            values << args.at(i + 1);
            args.remove(i, 2);
        } else if (args.at(i).startsWith(flag + QLatin1Char('='))) {
            // The added 1 skips the equals sign: "--target" has 8 characters, so the value starts
            // at index 9. An empty value is kept and later judged by parsePeer().
            values << args.at(i).mid(flag.size() + 1);
            args.remove(i);
        } else {
            ++i;
        }
    }
    return values;
}

// An empty result means either that the option is absent or that its value is bad; only error
// tells the two apart. error is set and not cleared here, so a caller can make several calls and
// test it once. If more than one value is bad, the last message remains.
std::optional<quint32> numberOption(
    const ParsedArgs& parsed, const QString& name, quint32 low, quint32 high, QString& error)
{
    if (!parsed.values.contains(name))
        return std::nullopt;
    const std::optional<qint64> n = parseInt64(trimBlanks(parsed.values.value(name)));
    // The comparison is made in 64 bits, so a negative number or one beyond 32 bits is refused
    // before the cast below could wrap it. "--port 70000" fails against 65535.
    if (!n || *n < low || *n > high) {
        error = QStringLiteral("--%1 must be a number from %2 to %3").arg(name).arg(low).arg(high);
        return std::nullopt;
    }
    return quint32(*n);
}

QJsonObject deviceJson(const DeviceFound& d)
{
    // The unsigned 32-bit numbers are cast to qint64 because QJsonValue has no constructor of its
    // own for them.
    QJsonObject o{{QStringLiteral("instance"), qint64(d.info.instance)},
        {QStringLiteral("address"), d.peer.host.toString()}, {QStringLiteral("port"), d.peer.port},
        {QStringLiteral("maxApdu"), qint64(d.info.maxApdu)},
        {QStringLiteral("segmentation"), segmentationName(d.info.segmentation)},
        {QStringLiteral("vendor"), qint64(d.info.vendor)}};
    // Both keys are absent, not empty, when the device has no source address. The bytes of the
    // address are written as hex pairs with colons: 0A 01 becomes "0a:01".
    if (d.source) {
        o.insert(QStringLiteral("network"), d.source->network);
        o.insert(QStringLiteral("mac"), QString::fromLatin1(d.source->address.toHex(':')));
    }
    return o;
}

QString padded(const QList<QStringList>& rows)
{
    // The widths grow as columns turn up, so the function serves both tables of this command, with
    // six and with seven columns, and needs no fixed count.
    QList<qsizetype> widths;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths.append(0);
            widths[c] = std::max(widths[c], row.at(c).size());
        }
    }
    QString text;
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row.at(c).leftJustified(widths.at(c)) + QStringLiteral("  ") : row.at(c);
        // This removes the padding left by an empty last cell. It cuts at the front as well, so
        // the first cell of a row must not be empty, or the row would slide to the left.
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

QString dataTypeText(const ScannedObject& o)
{
    // Without a tag the type is unknown; the cell or JSON value is then an empty string.
    if (!o.presentValueTag)
        return QString();
    // The position in the list is the BACnet application tag number, so the order must not change:
    // 4 is Real, 9 is Enumerated, 12 is Object ID. A tag of 13 or more falls outside the list and
    // is shown as Constructed.
    static const QStringList names{QStringLiteral("Null"), QStringLiteral("Boolean"), QStringLiteral("Unsigned Int"),
        QStringLiteral("Signed Int"), QStringLiteral("Real"), QStringLiteral("Double"), QStringLiteral("Octet String"),
        QStringLiteral("Character String"), QStringLiteral("Bit String"), QStringLiteral("Enumerated"),
        QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Object ID")};
    return *o.presentValueTag < names.size() ? names.at(*o.presentValueTag) : QStringLiteral("Constructed");
}

int run(const QStringList& given, Io& io)
{
    // A copy is needed because takeRepeated() removes what it finds, and the arguments given are
    // const.
    QStringList args = given;
    const QStringList targetTexts = takeRepeated(args, QStringLiteral("target"));
    const QStringList broadcastTexts = takeRepeated(args, QStringLiteral("broadcast"));
    const ParsedArgs parsed = parseArgs(args, {QStringLiteral("json")},
        {QStringLiteral("range"), QStringLiteral("wait"), QStringLiteral("port"), QStringLiteral("device"),
            QStringLiteral("ede"), QStringLiteral("timeout"), QStringLiteral("retries")});
    if (const std::optional<int> done = helpOrOptionError(parsed, io, command()))
        return *done;
    if (!parsed.positional.isEmpty())
        return usageError(io, command(), QStringLiteral("unexpected argument %1").arg(parsed.positional.first()));
    const bool json = parsed.flags.contains(QStringLiteral("json"));

    QString error;
    // A bad value also falls back to the default here, but it is never used: the single test of
    // error after the five calls ends the run first. This port is both the local one to bind and
    // the one used for addresses given without a port.
    const quint16 port = quint16(numberOption(parsed, QStringLiteral("port"), 1, 65535, error).value_or(47808));
    const int waitMs = int(numberOption(parsed, QStringLiteral("wait"), 0, 600000, error).value_or(3000));
    // The upper limit is one below kMaxInstance, whereas --range accepts kMaxInstance itself.
    // There is no default, as an empty device selects the listing of all devices below.
    const std::optional<quint32> device = numberOption(parsed, QStringLiteral("device"), 0, kMaxInstance - 1, error);
    const int timeoutMs = int(numberOption(parsed, QStringLiteral("timeout"), 1, 60000, error).value_or(1000));
    const int retries = int(numberOption(parsed, QStringLiteral("retries"), 0, 10, error).value_or(2));
    if (!error.isEmpty())
        return usageError(io, command(), error);
    ScanSettings settings;
    settings.waitMs = waitMs;
    for (const QString& text : targetTexts) {
        const std::optional<BACnetPeer> peer = parsePeer(text, port);
        if (!peer)
            return usageError(io, command(), QStringLiteral("--target %1 is not ADDR or ADDR:PORT").arg(text));
        settings.targets << *peer;
    }
    for (const QString& text : broadcastTexts) {
        const std::optional<BACnetPeer> peer = parsePeer(text, port);
        if (!peer)
            return usageError(io, command(), QStringLiteral("--broadcast %1 is not an IPv4 address").arg(text));
        settings.broadcasts << *peer;
    }
    if (parsed.values.contains(QStringLiteral("range"))) {
        const QStringList parts = parsed.values.value(QStringLiteral("range")).split(QLatin1Char('-'));
        // Exactly two parts are needed: "100-200" gives 100 and 200. "5" has one part and "-1-5"
        // has three, the first of them empty, so both leave low and high unset and are refused
        // below.
        const std::optional<qint64> low = parts.size() == 2 ? parseInt64(trimBlanks(parts.at(0))) : std::nullopt;
        const std::optional<qint64> high = parts.size() == 2 ? parseInt64(trimBlanks(parts.at(1))) : std::nullopt;
        if (!low || !high || *low < 0 || *high < *low || *high > kMaxInstance)
            return usageError(
                io, command(), QStringLiteral("--range must be LOW-HIGH with 0 <= LOW <= HIGH <= 4194303"));
        settings.low = quint32(*low);
        settings.high = quint32(*high);
    }
    // Tested before the network is touched: an EDE file describes the objects of one device, and
    // only --device reads objects.
    if (parsed.values.contains(QStringLiteral("ede")) && !device)
        return usageError(io, command(), QStringLiteral("--ede needs --device"));
    // This comes after --range and overwrites it, so only the instance asked for is searched:
    // "--range 1-50 --device 7" asks for 7 to 7.
    if (device) {
        settings.low = *device;
        settings.high = *device;
    }
    // The general broadcast is a fallback only. One --target or --broadcast is enough to suppress
    // it, so a directed scan does not reach the whole local network.
    if (settings.targets.isEmpty() && settings.broadcasts.isEmpty())
        settings.broadcasts << BACnetPeer{QHostAddress(QHostAddress::Broadcast), port};

    // Declared before the scan and the reader, which both work through it, so that it is destroyed
    // after them.
    BACnetClient client;
    BACnetClient::Options options;
    options.timeoutMs = timeoutMs;
    options.retries = retries;
    client.setOptions(options);
    const BACnetClient::Bound bound = client.bind(port);
    if (!bound.ok) {
        io.err << "tarvex-cli scan: no UDP port could be opened: " << bound.error << '\n';
        return kExitFailure;
    }
    // A fallback port is not a failure: the scan goes on, and the notice goes to stderr where it
    // cannot spoil JSON output.
    if (bound.fallback)
        io.err << "tarvex-cli scan: port " << port << " is taken; listening on port " << bound.port
               << ", so only answers sent to this program directly arrive\n";

    // The loop is used twice, once for the scan and once for the reader. Only a finished signal
    // quits it, so each exec() below returns when its own step is over; with --device that holds
    // after cancel() too.
    QEventLoop loop;
    NetworkScan scan(client);
    QObject::connect(&scan, &NetworkScan::finished, &loop, [&loop] { loop.quit(); });
    if (device) {
        // The one device asked for: the scan ends at its answer.
        QObject::connect(&scan, &NetworkScan::deviceFound, &scan, [&scan] { scan.cancel(); });
    }
    // The connections above must be in place before this call, since the signals they wait for can
    // come once the scan is started.
    scan.start(settings);
    loop.exec();
    const QList<DeviceFound> devices = scan.devices();

    // The listing branch returns in each case, so the code after it can rely on device holding a
    // value.
    if (!device) {
        if (json) {
            QJsonArray list;
            for (const DeviceFound& d : devices)
                list.append(deviceJson(d));
            io.out << QJsonDocument(list).toJson();
        } else if (!devices.isEmpty()) {
            // The Network cell joins network number and address, such as "5 / 0a:01", and is empty
            // for a device without a source address.
            QList<QStringList> rows{{QStringLiteral("Instance"), QStringLiteral("Address"), QStringLiteral("Max APDU"),
                QStringLiteral("Segmentation"), QStringLiteral("Vendor"), QStringLiteral("Network")}};
            for (const DeviceFound& d : devices)
                rows.append({QString::number(d.info.instance), d.peer.text(), QString::number(d.info.maxApdu),
                    segmentationName(d.info.segmentation), QString::number(d.info.vendor),
                    d.source ? QStringLiteral("%1 / %2")
                                   .arg(d.source->network)
                                   .arg(QString::fromLatin1(d.source->address.toHex(':')))
                             : QString()});
            io.out << padded(rows);
        }
        // With --json an empty array has already been printed at this point; the text form has
        // printed nothing. Both then end with the message and the failure code.
        if (devices.isEmpty()) {
            io.err << "tarvex-cli scan: no device answered\n";
            return kExitFailure;
        }
        return kExitOk;
    }

    if (devices.isEmpty()) {
        io.err << "tarvex-cli scan: device " << *device << " did not answer\n";
        return kExitFailure;
    }
    // A reference into devices, which is const and lives to the end of run(), so it stays valid
    // through the second loop and the output.
    const DeviceFound& found = devices.first();
    DeviceObjectReader reader(client);
    // Stays false unless the reader reports success. The lambda captures it by reference and runs
    // inside exec(), so its value is settled when the loop returns.
    bool ok = false;
    QObject::connect(&reader, &DeviceObjectReader::finished, &loop, [&](bool done) {
        ok = done;
        loop.quit();
    });
    // The reader gets the address, the APDU limit and the source from the device's own answer, not
    // from the command line, so its requests go to where the device was found.
    reader.start(found.peer, found.info.instance, found.info.maxApdu, found.source);
    loop.exec();
    if (!ok) {
        io.err << "tarvex-cli scan: the objects of device " << *device << " could not be read: " << reader.error()
               << '\n';
        return kExitFailure;
    }
    const QList<ScannedObject>& objects = reader.objects();
    // The EDE file is written in addition to the listing and before it. If it cannot be saved, the
    // run ends with nothing on stdout, so a printed listing means that the file, when asked for,
    // was stored.
    if (parsed.values.contains(QStringLiteral("ede"))) {
        const QString path = parsed.values.value(QStringLiteral("ede"));
        const SaveResult saved = saveFileAtomically(
            path, edeFileBytes(QStringLiteral("Device %1").arg(found.info.instance), found.info.instance, objects));
        if (!saved.ok) {
            io.err << "tarvex-cli scan: " << QDir::toNativeSeparators(path) << ": " << saved.error << '\n';
            return kExitFailure;
        }
    }
    if (json) {
        QJsonArray list;
        for (const ScannedObject& o : objects) {
            QJsonObject entry{{QStringLiteral("objectType"), qint64(o.id.type)},
                {QStringLiteral("objectTypeName"), objectTypeName(o.id.type)},
                {QStringLiteral("instance"), qint64(o.id.instance)}, {QStringLiteral("name"), o.name},
                {QStringLiteral("description"), o.description}, {QStringLiteral("commandable"), o.commandable},
                {QStringLiteral("dataType"), dataTypeText(o)}};
            // The unit is optional: the number and its name appear together or not at all. The
            // table shows an empty cell in that case.
            if (o.units) {
                entry.insert(QStringLiteral("units"), qint64(*o.units));
                entry.insert(QStringLiteral("unit"), bacnetUnitName(int(*o.units)));
            }
            list.append(entry);
        }
        // The document starts from the same keys as an entry of the device list and gains the
        // objects, so with --device the result is one JSON object and not an array.
        QJsonObject doc = deviceJson(found);
        doc.insert(QStringLiteral("listedByIndex"), reader.listedByIndex());
        doc.insert(QStringLiteral("objects"), list);
        io.out << QJsonDocument(doc).toJson();
    } else {
        QList<QStringList> rows{
            {QStringLiteral("Type"), QStringLiteral("Instance"), QStringLiteral("Name"), QStringLiteral("Unit"),
                QStringLiteral("Data Type"), QStringLiteral("Commandable"), QStringLiteral("Description")}};
        // The cells must follow the order of the seven headings above; padded() aligns by position
        // and checks no names.
        for (const ScannedObject& o : objects)
            rows.append({objectTypeName(o.id.type), QString::number(o.id.instance), o.name,
                o.units ? bacnetUnitName(int(*o.units)) : QString(), dataTypeText(o),
                o.commandable ? QStringLiteral("Y") : QStringLiteral("N"), o.description});
        io.out << padded(rows);
    }
    return kExitOk;
}

const Command& command()
{
    // The defaults quoted in this text are written out by hand and stand a second time in run(),
    // as 3000, 47808, 1000 and 2. A change to one needs the other.
    static const Command c{QStringLiteral("scan"),
        QStringLiteral("scan [--target ADDR[:PORT]]... [--broadcast ADDR]... [--range LOW-HIGH] [--wait MS]\n"
                       "       [--port P] [--device N [--ede OUT.csv]] [--timeout MS] [--retries N] [--json]"),
        QStringLiteral("find BACnet/IP devices, or read the objects of one"),
        QStringLiteral("Sends Who-Is to each --target (directly) and each --broadcast address, or, with\n"
                       "neither, to the broadcast address 255.255.255.255, and lists every device that\n"
                       "answers within --wait milliseconds (3000): instance, address, maximum APDU,\n"
                       "segmentation and vendor number. --range asks only devices with an instance\n"
                       "from LOW to HIGH. It listens on --port (47808) so that broadcast answers are\n"
                       "heard; when that port is taken it listens on a free one and says so.\n\n"
                       "  --device N   read the objects of device N instead: its object list (whole, or\n"
                       "               item by item where the device cannot send it whole), then each\n"
                       "               object's name, description, units, data type of the present\n"
                       "               value and whether it is commandable\n"
                       "  --ede FILE   with --device, also write the objects as a standard EDE file\n"
                       "  --timeout MS, --retries N   per request (1000 ms, 2 retries)\n"
                       "  --json       the same as a JSON document\n\n"
                       "Only Who-Is and ReadProperty requests are sent: nothing is ever written to a\n"
                       "device. Exit code 1 when no device (or not device N) answered."),
        &run};
    return c;
}

const Registration registration(command());

} // namespace
