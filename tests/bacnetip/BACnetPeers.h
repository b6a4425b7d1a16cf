#pragma once
// Third-party BACnet/IP devices for the tests: peer/peer.js on @bacnet-js/client, one node
// process per 127.0.0.x:47808, started and stopped by the test that needs them.

#include <QDir>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarvex::testing {

inline QString edeFixture(const QString& name)
{
    return QDir(QStringLiteral(TARVEX_SOURCE_DIR "/tests/bacnet/ede")).filePath(name);
}

class BACnetPeers {
public:
    BACnetPeers() = default;
    BACnetPeers(const BACnetPeers&) = delete;
    BACnetPeers& operator=(const BACnetPeers&) = delete;
    ~BACnetPeers() { stopAll(); }

    // Starts a device at address:47808 (args: --device N --ede FILE ...) and waits until it
    // listens. Empty on success, else why not: the test fails with that.
    QString start(const QString& address, const QStringList& args)
    {
        if (QString(QStringLiteral(TARVEX_NODE)).isEmpty())
            return QStringLiteral("node was not found when the build was configured: the BACnet peers cannot run");
        if (!QDir(QStringLiteral(TARVEX_PEER_MODULES "/@bacnet-js/client")).exists())
            return QStringLiteral("@bacnet-js/client is not installed in " TARVEX_PEER_MODULES);
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(TARVEX_PEER_MODULES));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(TARVEX_NODE),
            QStringList{QStringLiteral(TARVEX_PEER_SCRIPT), QStringLiteral("--address"), address} + args);
        if (!process->waitForStarted(5000))
            return QStringLiteral("node did not start: ") + process->errorString();
        QByteArray said;
        while (!said.contains("listening")) {
            if (!process->waitForReadyRead(10000)) {
                const QString why = QString::fromUtf8(said + process->readAllStandardError());
                process->kill();
                process->waitForFinished();
                return QStringLiteral("the peer at %1 did not start listening: %2").arg(address, why);
            }
            said += process->readAllStandardOutput();
        }
        processes_.push_back(std::move(process));
        return {};
    }

    void stopAll()
    {
        for (auto& p : processes_) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished();
            }
        }
        processes_.clear();
    }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

} // namespace tarvex::testing
