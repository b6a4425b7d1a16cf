#pragma once
// A site: every configuration folder of a PROJECTS folder reviewed, compiled and mapped at once,
// and the conflicts between converters that no single configuration shows: two with one IP
// address, one BACnet device instance twice, one MS/TP MAC twice on a network, and one slave
// object written by two converters.

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

class LanguageTable;

// A BACnet object that an enabled write rule of a configuration writes.
struct SiteWrite {
    QString target; // the slave, the object and the property, for people and as the key
    int row = 0; // 1-based row of the write table
};

struct SiteConfiguration {
    enum class Status { Ok, CheckFails, Conflict };

    QString name; // the folder's name
    QString dir;
    int bacnetType = 0; // as Set BACnet Access reads it: 0 without ParGen.xml
    // As the compiled bank1.bin carries them; without images, as ParGen.xml holds them (its
    // defaults for a missing key); empty when ParGen.xml cannot be read.
    QString ipAddress; // the four bytes joined by dots
    QString deviceInstance; // BACnet_DEV_IDE for BACnet/IP, BACnet_Ser_DEV_IDE for the other types
    QString mstpMac; // BACnet_Ser_ID
    QString mstpNetwork; // BACnet_Ser_Network (no image carries it)
    // The rules each table holds (what a save writes and the compiler takes), and the devices in use.
    int readRules = 0;
    int writeRules = 0;
    int setAccessRules = 0;
    int functions = 0;
    int devicesInUse = 0;

    bool checkFailed = false; // a file cannot be read or a window's check refuses it
    bool compiled = false;
    bool mapConflict = false; // the data-array map of the configuration has a conflict
    quint32 bank1Checksum = 0; // the checksum bank1.bin carries, when compiled
    QString bank2Digest; // the first 16 hex digits of bank2.bin's SHA-256, when compiled
    // Everything worth telling, each naming its file: check failures and notes, the compiler's
    // message, the map's conflicts. The site's conflicts are not among them (SiteSurvey::conflicts).
    QStringList messages;
    QDateTime lastChange; // the newest of the four files; invalid when there is none
    QList<SiteWrite> writes; // the objects its enabled write rules write, in table order

    // Indexes into SiteSurvey::conflicts of the conflicts this configuration is part of.
    QList<int> conflicts;

    // A failure of the configuration itself comes before a conflict with others.
    Status status() const;
    QString addressText(const LanguageTable& lang) const; // the IP address; for MS/TP also MAC and network
    QString typeText(const LanguageTable& lang) const;
};

struct SiteConflict {
    enum class Kind { SameIpAddress, SameDeviceInstance, SameMstpMac, SameObjectWritten };
    Kind kind = Kind::SameIpAddress;
    QString value; // what they share
    QList<int> configurations; // indexes into the survey's list, ascending; two or more
    QStringList where; // per configuration, the rows concerned (write conflicts), else empty texts
};

struct SiteSurvey {
    QString projectsDir;
    QList<SiteConfiguration> configurations; // by name
    QList<SiteConflict> conflicts; // by kind, then by the first configuration, then by value

    // A configuration fails or two configurations conflict.
    bool failed() const;
};

// The configuration folders of projectsDir, sorted by name so that every run lists them alike.
QStringList siteConfigurationNames(const QString& projectsDir);

// One configuration read, checked, compiled and mapped in memory; nothing is written.
SiteConfiguration summarizeConfiguration(const QString& configDir, const LanguageTable& lang);

// Starts summarizing the named configurations of projectsDir on the global thread pool; result i
// is names[i] (resultAt, or resultReadyAt as each comes). lang must outlive the future.
QFuture<SiteConfiguration> startSiteSurvey(
    const QString& projectsDir, const QStringList& names, const LanguageTable& lang);

// The conflicts between the configurations, with each configuration's own list of them set.
QList<SiteConflict> findSiteConflicts(QList<SiteConfiguration>& configurations);

// The whole site, its configurations worked on in parallel, in the fixed order.
SiteSurvey surveySite(const QString& projectsDir, const LanguageTable& lang);

// "Same IP address 192.168.0.5: North, South" in the language of lang.
QString siteConflictText(
    const SiteConflict& conflict, const QList<SiteConfiguration>& configurations, const LanguageTable& lang);

} // namespace tarvex
