/*
 * Stores a verification as XML in the configuration folder and reads it back. The root element
 * carries the time, and each verdict is one child element with its fields as attributes. Saving
 * and loading share the name tables below, so a change to them affects both directions and the
 * files already saved.
 */
#include "bacnetip/VerificationFile.h"

#include "common/xml.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace tarvex {

namespace {

const QString kRoot = QStringLiteral("BACnet_Verification");
const QString kRule = QStringLiteral("rule");
constexpr QLatin1String kTime{"Time"};
// Both functions address these by position, so a new name belongs at the end; inserting one would
// shift the fields after it.
constexpr std::array<QLatin1String, 8> kAttributes{QLatin1String("Table"), QLatin1String("Row"), QLatin1String("Slave"),
    QLatin1String("Object"), QLatin1String("Property"), QLatin1String("Status"), QLatin1String("Value"),
    QLatin1String("Detail")};
// Status in the file: the same words in every language.
constexpr std::array<QLatin1String, 9> kStatusNames{QLatin1String("OK"), QLatin1String("NoAnswer"),
    QLatin1String("UnknownObject"), QLatin1String("UnknownProperty"), QLatin1String("TypeMismatch"),
    QLatin1String("NotCommandable"), QLatin1String("OutOfRange"), QLatin1String("Error"), QLatin1String("NotChecked")};

// The type is merged into the value, as in "21.5 (Real)", and loading leaves dataType empty.
// Saving a loaded verification therefore does not append the type twice.
QString valueWithType(const RuleVerdict& v)
{
    return v.dataType.isEmpty() ? v.value : QStringLiteral("%1 (%2)").arg(v.value, v.dataType);
}

} // namespace

int StoredVerification::okCount() const
{
    return int(std::count_if(
        verdicts.begin(), verdicts.end(), [](const RuleVerdict& v) { return v.status == VerifyStatus::Ok; }));
}

SaveResult saveVerification(const QString& configDir, const StoredVerification& verification)
{
    XmlBuilder xml(kRoot);
    xml.addAttribute(xml.root(), kTime, verification.when.toUTC().toString(Qt::ISODate));
    for (const RuleVerdict& v : verification.verdicts) {
        xml.addEmptyElement(xml.root(), kRule,
            {{kAttributes[0], v.table == BACnetTable::Read ? QStringLiteral("Read") : QStringLiteral("Write")},
                {kAttributes[1], QString::number(v.row)}, {kAttributes[2], v.slave}, {kAttributes[3], v.object},
                {kAttributes[4], v.property}, {kAttributes[5], kStatusNames[std::size_t(v.status)]},
                {kAttributes[6], valueWithType(v)}, {kAttributes[7], v.detail}});
    }
    return saveXml(QDir(configDir).filePath(kVerificationFileName), xml);
}

std::optional<StoredVerification> loadVerification(const QString& configDir)
{
    XmlReader xml(QDir(configDir).filePath(kVerificationFileName));
    StoredVerification stored;
    if (!xml.readRoot())
        return std::nullopt;
    stored.when = QDateTime::fromString(xml.attribute(kTime).value_or(QString()), Qt::ISODate);
    while (xml.readNextChild()) {
        if (xml.name() != kRule) {
            xml.skipElement();
            continue;
        }
        RuleVerdict v;
        // A missing or unknown table name counts as Read, and a row that is no number becomes 0;
        // neither rejects the file.
        v.table = xml.attribute(kAttributes[0]) == QLatin1String("Write") ? BACnetTable::Write : BACnetTable::Read;
        v.row = xml.attribute(kAttributes[1]).value_or(QString()).toInt();
        v.slave = xml.attribute(kAttributes[2]).value_or(QString());
        v.object = xml.attribute(kAttributes[3]).value_or(QString());
        v.property = xml.attribute(kAttributes[4]).value_or(QString());
        const QString status = xml.attribute(kAttributes[5]).value_or(QString());
        const auto found = std::find(kStatusNames.begin(), kStatusNames.end(), status);
        // The position in kStatusNames is the enumerator's number, so both must keep the same
        // order: "TypeMismatch" is found at 4, the value of VerifyStatus::TypeMismatch. An unknown
        // word becomes NotChecked, so it can never count as OK.
        v.status
            = found == kStatusNames.end() ? VerifyStatus::NotChecked : VerifyStatus(int(found - kStatusNames.begin()));
        v.value = xml.attribute(kAttributes[6]).value_or(QString());
        v.detail = xml.attribute(kAttributes[7]).value_or(QString());
        stored.verdicts.append(v);
        xml.skipElement();
    }
    // Checked after the loop because an XML error may only show up towards the end; verdicts read
    // until then are dropped rather than returned as a shorter list. A missing or malformed time
    // also voids the whole file.
    if (!xml.finish().ok() || !stored.when.isValid())
        return std::nullopt;
    return stored;
}

} // namespace tarvex
