#include "program/ProgramSettings.h"

#include <QDir>

namespace tarvex {

namespace {
// Text of root/group/key; nullopt when either element is missing.
std::optional<QString> groupText(const QDomElement& root, const QString& group, const QString& key)
{
    return childText(childElement(root, group), key);
}

bool groupFlag(const QDomElement& root, const QString& key)
{
    return groupText(root, QStringLiteral("lastinternet"), key).value_or(QString()) == QLatin1String("1");
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

XmlLoad::Status readSettingsFile(
    const QString& path, ProgramSettings& settings, QString& activeConfigName, QString* fault)
{
    settings = ProgramSettings();
    activeConfigName.clear();
    const XmlLoad load = loadXmlFile(path);
    if (!load.ok()) {
        if (fault && !load.missing())
            *fault = load.describe(QDir::toNativeSeparators(path));
        return load.status;
    }
    const QDomElement root = rootElement(load.doc);
    activeConfigName = groupText(root, QStringLiteral("lastproj"), QStringLiteral("projectname")).value_or(QString());
    settings.lastIPAddress = groupText(root, QStringLiteral("lastipadd"), QStringLiteral("ipaddress"))
                                 .value_or(QStringLiteral("192.168.2.205"));
    settings.language
        = groupText(root, QStringLiteral("lastlang"), QStringLiteral("language")).value_or(QStringLiteral("English"));
    settings.enableInternet = groupFlag(root, QStringLiteral("enable_internet"));
    settings.enableUpdate = groupFlag(root, QStringLiteral("enable_update"));
    settings.jumpFieldTables = groupFlag(root, QStringLiteral("enable_jump_field_tables"));
    settings.doubleClickAutoSize = groupFlag(root, QStringLiteral("Double_Click_Auto_Size"));
    return load.status;
}

SaveResult writeSettingsFile(const QString& path, const ProgramSettings& settings, const QString& activeConfigName)
{
    XmlBuilder xml(QStringLiteral("Conf_Settings"));
    const auto root = xml.root();
    xml.addTextElement(
        xml.addElement(root, QStringLiteral("lastproj")), QStringLiteral("projectname"), activeConfigName);
    xml.addTextElement(
        xml.addElement(root, QStringLiteral("lastipadd")), QStringLiteral("ipaddress"), settings.lastIPAddress);
    xml.addTextElement(xml.addElement(root, QStringLiteral("lastlang")), QStringLiteral("language"), settings.language);
    const auto internet = xml.addElement(root, QStringLiteral("lastinternet"));
    xml.addTextElement(internet, QStringLiteral("enable_internet"), flagText(settings.enableInternet));
    xml.addTextElement(internet, QStringLiteral("enable_update"), flagText(settings.enableUpdate));
    xml.addTextElement(internet, QStringLiteral("enable_jump_field_tables"), flagText(settings.jumpFieldTables));
    xml.addTextElement(internet, QStringLiteral("Double_Click_Auto_Size"), flagText(settings.doubleClickAutoSize));
    return saveXml(path, xml);
}

} // namespace tarvex
