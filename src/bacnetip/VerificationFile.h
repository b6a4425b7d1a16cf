#pragma once
// BACnet_Verification.xml in the configuration folder: the last verification of the rules against
// the live slaves, with its time, for the commissioning report.

#include "bacnetip/RuleVerify.h"
#include "common/files.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvex {

inline const QString kVerificationFileName = QStringLiteral("BACnet_Verification.xml");

struct StoredVerification {
    QDateTime when; // UTC
    QList<RuleVerdict> verdicts;

    int okCount() const;
};

// Replaces the file of configDir atomically.
SaveResult saveVerification(const QString& configDir, const StoredVerification& verification);
// The last verification saved in configDir; nothing when there is none or it cannot be read.
std::optional<StoredVerification> loadVerification(const QString& configDir);

} // namespace tarvex
