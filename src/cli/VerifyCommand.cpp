// tarvex-cli verify: every enabled BACnet rule of a configuration read from its slave.

#include "cli/Cli.h"

#include "bacnet/BACnetAccessData.h"
#include "bacnetip/RuleVerify.h"
#include "common/text.h"
#include "image/Compiler.h"
#include "pargen/ParGenData.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

using namespace tarvex;
using namespace tarvex::cli;

// The enabled rules are turned into questions, sent over UDP to the slaves, and the verdicts
// printed as text or JSON. run() is one sequence: read the configuration, check the options, build
// the questions, bind the client, let a local event loop run until the verifier has finished, then
// print. The order matters around the network: the options are set before bind(), and the finished
// signal is connected before start().
const Command& command();

QString tableName(BACnetTable table)
{
    return table == BACnetTable::Read ? QStringLiteral("Read") : QStringLiteral("Write");
}

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(
        args, {QStringLiteral("json")}, {QStringLiteral("port"), QStringLiteral("timeout"), QStringLiteral("retries")});
    // Later code takes the first positional word without a test, so this check must have refused a
    // command line without a folder.
    if (const std::optional<int> done = requireConfigFolder(parsed, io, command()))
        return *done;
    const bool json = parsed.flags.contains(QStringLiteral("json"));
    const ConfigurationFiles files = ConfigurationFiles::inFolder(parsed.positional.first());

    const ParGenFileRead parGen = readParGenFile(files.parGen);
    if (parGen.failed()) {
        io.err << "tarvex-cli verify: " << parGen.error << '\n';
        return kExitFailure;
    }
    const int bacnetType = parGen.bacnetType.type;
    // Only type 0 goes on; any other type ends here before a port is opened.
    if (bacnetType != 0) {
        io.err << "tarvex-cli verify: the configuration is not BACnet/IP; "
                  "MS/TP slaves cannot be reached from a PC\n";
        return kExitFailure;
    }
    // An absent option gives the fallback, a number within the inclusive bounds gives itself, and
    // anything else gives an empty optional. With bounds 0 and 10, "10" is accepted while "11" and
    // "abc" are not. The fallback is not range-checked, so callers must pass a valid one.
    auto number = [&](const QString& name, qint64 low, qint64 high, qint64 fallback) -> std::optional<qint64> {
        if (!parsed.values.contains(name))
            return fallback;
        const std::optional<qint64> n = parseInt64(trimBlanks(parsed.values.value(name)));
        if (!n || *n < low || *n > high)
            return std::nullopt;
        return n;
    };
    // 47808 is the standard BACnet/IP port and stands in when the stored text is no number. The
    // range test in the next statement covers numbers that are no port: a stored 70000 also
    // becomes 47808.
    const qint64 configuredPort = intOr(trimBlanks(parGen.data.BACnet_PORT), 47808);
    const std::optional<qint64> port = number(
        QStringLiteral("port"), 1, 65535, configuredPort >= 1 && configuredPort <= 65535 ? configuredPort : 47808);
    const std::optional<qint64> timeout = number(QStringLiteral("timeout"), 1, 60000, 1000);
    const std::optional<qint64> retries = number(QStringLiteral("retries"), 0, 10, 2);
    // The tests ask whether the optionals hold a value, not whether it is zero, so --retries 0
    // passes.
    if (!port || !timeout || !retries)
        return usageError(
            io, command(), QStringLiteral("--port must be 1 to 65535, --timeout 1 to 60000 ms, --retries 0 to 10"));

    const BACnetAccessLoad rules = loadBACnetAccess(files.bacnetMasterAccess);
    // Only these two states stop the command. That is less strict than the table import, which
    // writes the rules back; here they are only read.
    if (rules.status == XmlLoad::Status::Unreadable || rules.status == XmlLoad::Status::Malformed) {
        io.err << "tarvex-cli verify: " << rules.problem(files.bacnetMasterAccess) << '\n';
        return kExitFailure;
    }
    // The narrowing to quint16 loses nothing because the port is already limited to 1 to 65535.
    const QList<RuleQuestion> questions = ruleQuestions(rules.data, bacnetType, quint16(*port));

    BACnetClient client;
    BACnetClient::Options options;
    options.timeoutMs = int(*timeout);
    options.retries = int(*retries);
    client.setOptions(options);
    const BACnetClient::Bound bound = client.bind(quint16(*port));
    if (!bound.ok) {
        io.err << "tarvex-cli verify: no UDP port could be opened: " << bound.error << '\n';
        return kExitFailure;
    }
    // With a fallback only the local port changes: the questions were built before the bind and
    // keep the requested port. With --json the note is left out.
    if (bound.fallback && !json)
        io.err << "tarvex-cli verify: port " << *port << " is taken; listening on port " << bound.port << '\n';

    QEventLoop loop;
    RuleVerifier verifier(client);
    // The queued connection delivers quit() through the event loop. A direct call made before
    // exec() would have no effect, and the loop would then wait for a signal already sent.
    QObject::connect(&verifier, &RuleVerifier::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    verifier.start(questions);
    // If the verifier is done when start() returns, for example with nothing to ask, entering the
    // loop would serve no purpose.
    if (verifier.running())
        loop.exec();
    const QList<RuleVerdict>& verdicts = verifier.verdicts();

    if (json) {
        QJsonArray list;
        for (const RuleVerdict& v : verdicts) {
            QJsonObject o{{QStringLiteral("table"), tableName(v.table)}, {QStringLiteral("row"), v.row},
                {QStringLiteral("slave"), v.slave}, {QStringLiteral("object"), v.object},
                {QStringLiteral("property"), v.property}, {QStringLiteral("status"), verifyStatusText(v.status)}};
            // value and dataType appear together or not at all. An OK rule has them even when the
            // value is empty; a failed one only when a value was read, so readers of the JSON must
            // treat them as optional.
            if (!v.value.isEmpty() || v.status == VerifyStatus::Ok) {
                o.insert(QStringLiteral("value"), v.value);
                o.insert(QStringLiteral("dataType"), v.dataType);
            }
            if (!v.detail.isEmpty())
                o.insert(QStringLiteral("detail"), v.detail);
            list.append(o);
        }
        io.out << QJsonDocument(QJsonObject{{QStringLiteral("ok"), verifier.allOk()}, {QStringLiteral("rules"), list}})
                      .toJson();
    } else if (verdicts.isEmpty()) {
        io.out << "no enabled rule to verify\n";
    } else {
        for (const RuleVerdict& v : verdicts) {
            // The last arg() call fills %3 to %6 in one pass, so a percent sign with a digit
            // inside a slave or object text is not taken for a placeholder.
            QString line = QStringLiteral("%1 %2  %3  %4  %5  %6")
                               .arg(tableName(v.table))
                               .arg(v.row)
                               .arg(v.slave, v.object, trimBlanks(v.property), verifyStatusText(v.status));
            // A failed rule shows its detail, if there is one, but not a value that was read; that
            // appears only in the JSON.
            if (v.status == VerifyStatus::Ok)
                line += QStringLiteral(": %1 (%2)").arg(v.value, v.dataType);
            else if (!v.detail.isEmpty())
                line += QStringLiteral(": %1").arg(v.detail);
            io.out << line << '\n';
        }
        const auto ok = std::count_if(
            verdicts.begin(), verdicts.end(), [](const RuleVerdict& v) { return v.status == VerifyStatus::Ok; });
        io.out << ok << " of " << verdicts.size() << " rules OK\n";
    }
    // The JSON field "ok" comes from the same call, so it agrees with the exit code.
    return verifier.allOk() ? kExitOk : kExitFailure;
}

const Command& command()
{
    // One object for the whole run of the program, shared by the registration and the usage
    // helpers.
    static const Command c{QStringLiteral("verify"),
        QStringLiteral("verify CONFIG_DIR [--port P] [--timeout MS] [--retries N] [--json]"),
        QStringLiteral("read every enabled BACnet rule's property from its slave"),
        QStringLiteral("For every enabled read and write rule of the configuration, reads the rule's\n"
                       "property from its slave, as the converter will ask for it (routed rules with\n"
                       "their destination network and address), and reports one of: OK with the value\n"
                       "and its data type; no answer; unknown object; unknown property; data type or\n"
                       "size does not fit (the rule's Data Type or NByte); not commandable (a write\n"
                       "rule's object has no priority array); value out of range (it does not fit\n"
                       "into the rule's NByte); error (another Error, a Reject or an Abort, named).\n"
                       "The slaves are asked on --port, by default the configuration's BACnet port.\n"
                       "Nothing is written to any device. Exit code 0 when every rule is OK, else 1."),
        &run};
    return c;
}

// Adds the command during static initialisation, building it through command() so that no order
// among global objects matters.
const Registration registration(command());

} // namespace
