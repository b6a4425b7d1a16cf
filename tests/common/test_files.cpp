// Reading only regular files of sane size and shape; writing never through a link out of the
// folder; replacing the files of a folder together; removing what killed saves left.

#include "common/files.h"
#include "common/xml.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Gives false if the path is already taken, since mkfifo replaces nothing.
bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// The permission bits alone, the file type masked off; 0 if the path cannot be examined. lstat
// looks at a link itself, not at its target.
mode_t mode(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Two equal numbers within one file system mean the same file, not a copy of it, which is how the
// tests tell a hard link from new content. The result is 0 if the path cannot be examined.
ino_t inode(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QStringList entries(const QString& folder)
{
    // Hidden brings in the temporary names, which start with a dot, and System brings in FIFOs and
    // dangling links; without them a leftover would go unnoticed. Sorting respects case, so
    // "ParGen.xml" comes before "bin".
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Should a reader block on a FIFO after all, this opens its other end after a few seconds, so
// the read ends (and the test fails) instead of hanging the suite.
class FifoWatchdog {
public:
    explicit FifoWatchdog(QStringList fifos)
        : fifos_(std::move(fifos))
        , thread_([this] {
            // 300 steps of 10 ms leave the reader about three seconds, and a test that ends
            // earlier is not held up, since done_ is looked at on each step.
            for (int i = 0; i < 300 && !done_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!done_) {
                for (const QString& fifo : fifos_) {
                    // With O_NONBLOCK, opening a FIFO for writing fails at once while nobody reads
                    // from it, so the watchdog cannot block itself. If a reader is waiting, open
                    // succeeds, and the close that follows gives that reader the end of the file.
                    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
                // The round is repeated until the test is over, because a reader may open a FIFO
                // again after being released.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        })
    { }
    ~FifoWatchdog()
    {
        // The flag has to be set before the join; otherwise the thread would go on looping and
        // join would never return.
        done_ = true;
        thread_.join();
    }

private:
    // Members are initialised in this order. The thread has to stay last, because it uses the list
    // and the flag as soon as it starts.
    QStringList fifos_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// nested(2) gives <a><a></a></a>: as many levels as the number says, all on one line.
QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

// withAttributes(2) gives <row a0="1" a1="1"/>. The names are numbered because an element may not
// carry the same attribute twice.
QByteArray withAttributes(int count)
{
    QByteArray e = "<row";
    for (int i = 0; i < count; ++i)
        e += " a" + QByteArray::number(i) + "=\"1\"";
    return e + "/>";
}

// The pair most of the folder tests write. Its contents differ from each old content in the tests,
// so a file left unreplaced shows up.
const QList<FolderFile> kNewPair = {{QStringLiteral("bank1.bin"), "new one"}, {QStringLiteral("bank2.bin"), "new two"}};

} // namespace

// Each test builds its files in a QTemporaryDir of its own, which is removed when the function
// returns, also after a failed check. The expected lists of folder entries are complete, so a
// stray temporary file fails a test as well.
class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void sizeLimit();
    void missingFiles();
    void xmlShape_data();
    void xmlShape();
    void xmlShapeLimitsInAll_data();
    void xmlShapeLimitsInAll();
    void xmlEncodings_data();
    void xmlEncodings();
    void saveThroughLinks_data();
    void saveThroughLinks();
    void saveIntoLinkedFolder();
    void saveKeepsModeAndRemovesLeftovers();
    void replaceTogetherRefusesLinksOut_data();
    void replaceTogetherRefusesLinksOut();
    void replaceTogetherCarriesFilesAndLinks();
    void replaceTogetherCarriesSubfolders();
    void replaceTogetherRemovesLeftovers();
};

void TestFiles::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo"
                          << "is a named pipe (FIFO), not a regular file";
    QTest::newRow("link to a FIFO") << "link to fifo"
                                    << "is a named pipe (FIFO), not a regular file";
    QTest::newRow("/dev/zero") << "zero"
                               << "is a device, not a regular file";
    QTest::newRow("link to /dev/zero") << "link to zero"
                                       << "is a device, not a regular file";
    QTest::newRow("folder") << "folder"
                            << "is a folder, not a file";
}

// Each is refused at once, with its reason; the XML loader, the language table and the EDE reader
// all take the same way in.
void TestFiles::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    // Made in every row, as the target for the row that links to a FIFO; the path under test is a
    // separate entry.
    const QString fifo = tmp.filePath(QStringLiteral("fifo"));
    QVERIFY(makeFifo(fifo));
    const QString path
        = kind == QLatin1String("zero") ? QStringLiteral("/dev/zero") : tmp.filePath(QStringLiteral("ParGen.xml"));
    if (kind == QLatin1String("zero"))
        QVERIFY(QFileInfo::exists(path));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(makeFifo(path));
    else if (kind == QLatin1String("link to fifo"))
        QVERIFY(QFile::link(fifo, path));
    else if (kind == QLatin1String("link to zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else
        QVERIFY(QDir().mkpath(path));
    // Declared after the temporary folder and therefore destroyed before it, so the thread has
    // ended by the time the FIFOs are removed. It has to run before the first read below, which is
    // the call that could block.
    const FifoWatchdog watchdog({fifo, path});

    const FileRead read = readRegularFile(path);
    QCOMPARE(read.status, FileRead::Status::Unreadable);
    QCOMPARE(read.error, reason);
    QVERIFY(read.bytes.isEmpty());

    // The reader goes by path here, so the same refusal has to reach the XML side with its reason
    // unchanged and without a line or column.
    const XmlLoad load = XmlReader(path).finish();
    QCOMPARE(load.status, XmlLoad::Status::Unreadable);
    QCOMPARE(load.describe(path), path + QStringLiteral(": ") + reason);
}

void TestFiles::sizeLimit()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("f"));
    QVERIFY(writeFile(path, "0123456789"));
    // The limit itself is still allowed: ten bytes pass with a limit of 10 and are refused with 9.
    QCOMPARE(readRegularFile(path, 10).bytes, QByteArray("0123456789"));
    const FileRead over = readRegularFile(path, 9);
    QCOMPARE(over.status, FileRead::Status::TooLarge);
    // The size reported is that of the file, not the limit, and no partial content comes with it.
    QCOMPARE(over.size, 10);
    QVERIFY(over.bytes.isEmpty());

    // A sparse file one byte over the limit of every reader: refused without being read.
    const QString big = tmp.filePath(QStringLiteral("big.xml"));
    QFile file(big);
    // resize sets the length without writing data, so the test needs hardly any disk space for a
    // file of more than 64 MB.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kMaxInputFileBytes + 1));
    file.close();
    const XmlLoad load = XmlReader(big).finish();
    // XmlLoad reports a file that is too large as Unreadable and tells the reason in its error
    // text.
    QCOMPARE(load.status, XmlLoad::Status::Unreadable);
    QCOMPARE(load.error, QStringLiteral("the file is larger than 64 MB"));
}

void TestFiles::missingFiles()
{
    QTemporaryDir tmp;
    QCOMPARE(readRegularFile(tmp.filePath(QStringLiteral("none"))).status, FileRead::Status::Missing);
    // An empty path is treated like a file that is not there, not as an error of its own.
    QCOMPARE(readRegularFile(QString()).status, FileRead::Status::Missing);
    const QString dangling = tmp.filePath(QStringLiteral("dangling"));
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("gone")), dangling));
    // The link exists but its target does not. What counts is the target, so the result is Missing
    // and not Unreadable.
    QCOMPARE(readRegularFile(dangling).status, FileRead::Status::Missing);
    QCOMPARE(XmlReader(dangling).finish().status, XmlLoad::Status::Missing);
    // A path through a file, not a folder.
    const QString file = tmp.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(file, "x"));
    QCOMPARE(readRegularFile(file + QStringLiteral("/below")).status, FileRead::Status::Missing);
}

void TestFiles::xmlShape_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault"); // empty: the document parses

    // 64 levels are the last depth allowed and 65 the first refused, so these two rows fix the
    // limit from both sides.
    QTest::newRow("64 levels") << nested(64) << "";
    QTest::newRow("65 levels") << nested(65) << "line 1: elements nested more than 64 levels deep";
    QTest::newRow("40,000 levels") << nested(40000) << "line 1: elements nested more than 64 levels deep";
    QTest::newRow("fault on its line") << "<r>\n<a>\n" + nested(64) + "</a></r>"
                                       << "line 3: elements nested more than 64 levels deep";
    // The root and 63 nested elements make exactly 64 levels. If a single <a/> were counted as
    // left open, the document would be refused.
    QTest::newRow("self-closed elements nest nothing") << "<r>" + QByteArray("<a/>").repeated(100) + nested(63) + "</r>"
                                                       << "";
    QTest::newRow("128 attributes") << withAttributes(128) << "";
    QTest::newRow("129 attributes") << "<r>\n" + withAttributes(129) + "</r>"
                                    << "line 2: an element with more than 128 attributes";
    QTest::newRow("100,000 attributes") << withAttributes(100000) << "line 1: an element with more than 128 attributes";
    // A ">" inside quotes does not end the tag, and "/>" inside quotes does not close the element.
    // With the root, the depth is exactly 64, so one miscounted level would show.
    QTest::newRow("markup inside values counts not") << "<r a=\"=>=>=\" b='/>'>" + nested(63) + "</r>"
                                                     << "";
    // The same margin of zero: the root and 63 levels reach the limit, so each <a> counted from
    // the instruction or the CDATA section would pass it. The two <!DOCTYPE texts must not be
    // taken for a declaration either.
    QTest::newRow("markup inside comments, CDATA and instructions counts not")
        << "<?pi <a><a>?><!-- <!DOCTYPE <a b=c> --><r><![CDATA[<a><!DOCTYPE x>]]>" + nested(63) + "</r>"
        << "";
    // Refused as soon as the declaration is met, before the entity it defines can be used.
    QTest::newRow("document type declaration")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>")
        << "line 2: a document type declaration, which no configuration file has";
    const QString deepText = QString::fromLatin1(nested(65));
    // FF FE marks UTF-16 with the low byte first. The units are copied as they lie in memory, so
    // the mark is right on a little-endian machine.
    QByteArray utf16("\xFF\xFE");
    // QString::size counts 16-bit units, hence twice as many bytes.
    utf16.append(reinterpret_cast<const char*>(deepText.utf16()), deepText.size() * 2);
    QTest::newRow("UTF-16, 65 levels") << utf16 << "line 1: elements nested more than 64 levels deep";
    // U+013D, U+013E and U+0122 end in the bytes of "=", ">" and a quote: letters, no markup.
    QString letters = QStringLiteral("<r");
    // Each attribute has one real "=" and one letter that ends in its byte. Looking at low bytes
    // alone would find 200 of them, above the limit of 128, while the element really has 100
    // attributes. The counter %1 keeps the names distinct.
    for (int i = 0; i < 100; ++i)
        letters += QStringLiteral(" a\u013D%1=\"\u013E\u0122\"").arg(i);
    letters += QStringLiteral(">") + QString::fromLatin1(nested(63)) + QStringLiteral("</r>");
    QByteArray utf16Letters("\xFF\xFE");
    utf16Letters.append(reinterpret_cast<const char*>(letters.utf16()), letters.size() * 2);
    QTest::newRow("UTF-16, letters whose low byte is markup") << utf16Letters << "";
}

// Refused before any parse, with where; within the limits the document parses.
void TestFiles::xmlShape()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("DALI2_Access.xml"));
    QVERIFY(writeFile(path, bytes));
    const XmlLoad load = XmlReader(path).finish();
    if (fault.isEmpty()) {
        // The description is shown on failure, so an unexpected refusal tells its reason.
        QVERIFY2(load.ok(), qPrintable(load.describe(path)));
        return;
    }
    QCOMPARE(load.status, XmlLoad::Status::Unreadable);
    // Just the beginning is compared; the message may go on after the part given in the table.
    QVERIFY2(load.error.startsWith(fault), qPrintable(load.error));
    QVERIFY(load.describe(path).startsWith(path + QStringLiteral(": ") + fault));
    // The same bytes without a file: the limits hold for both ways of giving a document to the
    // reader.
    QCOMPARE(XmlReader(bytes).finish().status, XmlLoad::Status::Unreadable);
}

void TestFiles::xmlShapeLimitsInAll_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");
    // The root counts too: 250,000 children and the root make one more than the limit.
    QTest::newRow("250,001 elements") << "<r>" + QByteArray("<a/>").repeated(250000) + "</r>"
                                      << "more than 250000 elements";
    QByteArray many = "<r>";
    // 10,000 elements with 100 attributes each make exactly 1,000,000, and the last element adds
    // the one too many. Each element stays below 128, and the 10,002 elements stay far below
    // 250,000, so no other limit can answer first.
    for (int i = 0; i < 10000; ++i)
        many += withAttributes(100);
    QTest::newRow("1,000,001 attributes") << many + "<a b=\"1\"/></r>"
                                          << "more than 1000000 attributes";
}

void TestFiles::xmlShapeLimitsInAll()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    // The check is called directly on the bytes, so no parser has to go through these large
    // documents.
    QVERIFY2(xmlShapeFault(bytes).startsWith(fault), qPrintable(xmlShapeFault(bytes)));
}

namespace {

// The markup characters as UTF-7 writes them, so that no byte "<", ">", "=" or quote is left.
QByteArray asUtf7(const QByteArray& markup)
{
    QByteArray out = markup;
    // The order of the replacements does not matter, since none of the inserted sequences contains
    // a character replaced later. For example, "<r>" becomes "+ADw-r+AD4-".
    out.replace("<", "+ADw-").replace(">", "+AD4-").replace("=", "+AD0-").replace("\"", "+ACI-");
    return out;
}

// Two bytes for each unit, in the byte order of the machine, with the little-endian mark in front
// if wanted.
QByteArray asUtf16(const QString& text, bool bom = true)
{
    QByteArray bytes = bom ? QByteArray("\xFF\xFE") : QByteArray();
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

} // namespace

void TestFiles::xmlEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault"); // empty: the document parses
    // The literal is split after \xDF because a hexadecimal escape takes in every hexadecimal
    // digit that follows, and the "e" would become part of it.
    const QByteArray body = "<r a=\"x\"><b>Gr\xFC\xDF"
                            "e</b></r>"; // "Größe" in Windows-1252
    // The name is quoted as the document declares it, so "utf-7" stays in small letters in the
    // message.
    const QString refused = QStringLiteral("the encoding \"%1\", which no configuration file uses");

    // The attack: a declared UTF-7 hid 2,000 attributes on one element, and with them every limit.
    QTest::newRow("UTF-7") << "<?xml version=\"1.0\" encoding=\"UTF-7\"?>"
            + asUtf7("<r>" + withAttributes(2000) + "</r>")
                           << refused.arg("UTF-7");
    QTest::newRow("UTF-7, single quotes")
        << "<?xml version='1.0' encoding='utf-7'?>" + asUtf7(nested(65)) << refused.arg("utf-7");
    QTest::newRow("an EBCDIC code page") << QByteArray("<?xml version=\"1.0\" encoding=\"IBM037\"?><r/>")
                                         << refused.arg("IBM037");
    // The length has to be given, because the text contains zero bytes and would otherwise end at
    // the first of them: 4 bytes for the mark and 4 for each of the four characters make 20. The
    // mark begins with the bytes FF FE of UTF-16, so testing for that one first would mistake the
    // encoding.
    QTest::newRow("UTF-32 with a byte order mark")
        << QByteArray("\xFF\xFE\0\0<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 20) << "the encoding UTF-32";
    // The bytes contradict the declaration. Checking in one encoding and parsing in the other
    // would look at two different documents, so the conflict itself is refused; the next row is
    // the reverse case.
    QTest::newRow("UTF-16 declared in 8-bit bytes") << "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + nested(3)
                                                    << "it declares the encoding \"UTF-16\" but is written in bytes";
    QTest::newRow("8 bits declared in UTF-16")
        << asUtf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r/>"))
        << "it declares the encoding \"windows-1252\" but is written in UTF-16";

    // What the program writes and reads, and what other tools write of it.
    QTest::newRow("no declaration") << nested(3) << "";
    QTest::newRow("utf-8 in small letters") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + nested(3) << "";
    QTest::newRow("UTF-8 after a byte order mark")
        << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nested(3) << "";
    // The bytes FC and DF are not valid UTF-8 here, so the document parses only if the declared
    // encoding is used.
    QTest::newRow("Windows-1252") << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body << "";
    // Both letters have the same byte in ISO-8859-1 and Windows-1252, so one body serves for the
    // two rows.
    QTest::newRow("ISO-8859-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body << "";
    QTest::newRow("UTF-16 declared") << asUtf16(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"Größe\"/>"))
                                     << "";
    // With neither mark nor declaration, the zero byte after "<" is what tells UTF-16 from an
    // 8-bit text.
    QTest::newRow("UTF-16 without a byte order mark") << asUtf16(QStringLiteral("<r/>"), false) << "";
    // Within an accepted encoding, the limits hold as before, in either byte order.
    const auto bigEndian = [](const QByteArray& ascii) {
        // FE FF marks UTF-16 with the high byte first. For ASCII the high byte is zero, so each
        // character becomes a zero byte and the character itself, on any machine.
        QByteArray bytes("\xFE\xFF");
        for (const char c : ascii)
            bytes.append('\0').append(c);
        return bytes;
    };
    QTest::newRow("UTF-16 big-endian, 64 levels") << bigEndian(nested(64)) << "";
    QTest::newRow("UTF-16 big-endian, 65 levels")
        << bigEndian(nested(65)) << "line 1: elements nested more than 64 levels deep";
    QTest::newRow("Windows-1252, 65 levels") << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + nested(65)
                                             << "line 1: elements nested more than 64 levels deep";
}

// Refused before the parse, naming the encoding; the accepted ones parse.
void TestFiles::xmlEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    // Nothing is read before finish(), so the refusal does not depend on a caller taking the root
    // first.
    const XmlLoad load = XmlReader(bytes).finish();
    if (fault.isEmpty()) {
        QVERIFY2(load.ok(), qPrintable(load.describe(QStringLiteral("f.xml"))));
        return;
    }
    QCOMPARE(load.status, XmlLoad::Status::Unreadable);
    QVERIFY2(load.error.startsWith(fault), qPrintable(load.error));
}

void TestFiles::saveThroughLinks_data()
{
    QTest::addColumn<QString>("link"); // the target of ParGen.xml, relative to the configuration
    QTest::addColumn<bool>("written");
    QTest::newRow("to a file beside it") << "ParGen.real" << true;
    QTest::newRow("to a file below its folder") << "keep/ParGen.xml" << true;
    // The target does not exist yet: the save creates it and leaves the link in place.
    QTest::newRow("to a missing file beside it") << "new.xml" << true;
    QTest::newRow("to a file outside") << "../outside/victim" << false;
    QTest::newRow("to a missing file outside") << "../outside/created" << false;
    // The first step stays in the folder, since "hop" lies beside the file, but "hop" leads out.
    // The end of the chain decides, not its first target.
    QTest::newRow("by way of a link beside it to a file outside") << "hop" << false;
    QTest::newRow("to /dev/zero") << "/dev/zero" << false;
}

// A link leading into the folder is written through and stays a link; one leading out is
// refused, and nothing outside is written or created.
void TestFiles::saveThroughLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, written);
    QTemporaryDir tmp;
    const QDir config(tmp.filePath(QStringLiteral("config")));
    QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("keep"))));
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("outside"))));
    const QString victim = tmp.filePath(QStringLiteral("outside/victim"));
    QVERIFY(writeFile(victim, "the user's file"));
    QVERIFY(writeFile(config.filePath(QStringLiteral("ParGen.real")), "old"));
    QVERIFY(writeFile(config.filePath(QStringLiteral("keep/ParGen.xml")), "old"));
    // Present in every row, although just one row leads through it.
    QVERIFY(QFile::link(QStringLiteral("../outside/victim"), config.filePath(QStringLiteral("hop"))));
    const QString path = config.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(::symlink(QFile::encodeName(link).constData(), QFile::encodeName(path).constData()) == 0);
    // Taken before the save, so that a file created, removed or left behind outside the folder
    // shows as a difference.
    const QStringList outsideBefore = entries(tmp.filePath(QStringLiteral("outside")));

    const SaveResult saved = saveFileAtomically(path, "new");
    QCOMPARE(saved.ok, written);
    // Holds for both outcomes: neither a successful save nor a refused one may replace the link by
    // a plain file.
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(readBytes(victim), QByteArray("the user's file"));
    QCOMPARE(entries(tmp.filePath(QStringLiteral("outside"))), outsideBefore);
    if (written) {
        // The new content must be in the target itself; the temporary file was therefore not just
        // renamed over the link.
        QCOMPARE(readBytes(config.filePath(link)), QByteArray("new"));
    } else {
        QVERIFY2(saved.error.contains(QLatin1String("outside its folder; nothing is written through it")),
            qPrintable(saved.error));
    }
    // Temporary files carry "tarvex" in their names, and a refused save must not leave one any
    // more than a successful one.
    QCOMPARE(entries(config.path()).filter(QStringLiteral("tarvex")), QStringList());
}

// A configuration folder that is itself a link (to anywhere) stays usable.
void TestFiles::saveIntoLinkedFolder()
{
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("elsewhere/real/bin"))));
    const QString linked = tmp.filePath(QStringLiteral("PROJECTS"));
    QVERIFY(QDir().mkpath(linked));
    // The link is the folder above the file, not the file itself. Links in that part of the path
    // are followed, even out of PROJECTS.
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("elsewhere/real")), linked + QStringLiteral("/Plant")));
    QVERIFY(saveFileAtomically(linked + QStringLiteral("/Plant/ParGen.xml"), "saved").ok);
    QCOMPARE(readBytes(tmp.filePath(QStringLiteral("elsewhere/real/ParGen.xml"))), QByteArray("saved"));
    // The same for a folder exchange: "bin" is a real folder that is merely reached through a
    // link.
    const FolderSave pair = replaceFilesTogether(linked + QStringLiteral("/Plant/bin"), kNewPair);
    QVERIFY2(pair.ok, qPrintable(pair.error));
    QCOMPARE(readBytes(tmp.filePath(QStringLiteral("elsewhere/real/bin/bank2.bin"))), QByteArray("new two"));
    // The complete listing of the real folder shows that the temporary names used on the way are
    // gone.
    QCOMPARE(entries(tmp.filePath(QStringLiteral("elsewhere/real"))), QStringList({"ParGen.xml", "bin"}));
}

void TestFiles::saveKeepsModeAndRemovesLeftovers()
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    const QString path = dir.filePath(QStringLiteral("Tarvex.xml"));
    QVERIFY(writeFile(path, "old"));
    // A mode that new files do not usually get, so a match afterwards means it was taken over from
    // the old file.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    // Two leftovers of killed saves, and a temporary file another save still holds (locked).
    const QString dead1 = dir.filePath(QStringLiteral(".Tarvex.xml.tarvex-dead0001"));
    const QString dead2 = dir.filePath(QStringLiteral(".Tarvex.xml.tarvex-dead0002"));
    const QString busy = dir.filePath(QStringLiteral(".Tarvex.xml.tarvex-busy0001"));
    // The leftover of a save of another file. Its name differs in the part before ".tarvex-", and
    // a save clears up after its own file alone.
    const QString other = dir.filePath(QStringLiteral(".ParGen.xml.tarvex-dead0001"));
    for (const QString& f : {dead1, dead2, busy, other})
        QVERIFY(writeFile(f, "half"));
    // flock belongs to this opening of the file, so the save meets the lock even though it runs in
    // the same process. The descriptor has to stay open until the save is done, because closing it
    // gives up the lock.
    const int held = ::open(QFile::encodeName(busy).constData(), O_RDONLY);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);

    QVERIFY(saveFileAtomically(path, "new").ok);
    ::close(held);
    QCOMPARE(readBytes(path), QByteArray("new"));
    QCOMPARE(mode(path), mode_t(0640));
    // Both dead files are gone, the locked one and the one of ParGen.xml remain.
    QCOMPARE(
        entries(dir.path()), QStringList({".ParGen.xml.tarvex-dead0001", ".Tarvex.xml.tarvex-busy0001", "Tarvex.xml"}));
}

void TestFiles::replaceTogetherRefusesLinksOut_data()
{
    QTest::addColumn<QString>("linked"); // what is a link: "bin", "bank1.bin"
    QTest::addColumn<QString>("to"); // relative to the configuration folder
    QTest::addColumn<bool>("written");
    QTest::newRow("bin to a folder outside") << "bin"
                                             << "../outside" << false;
    // The configuration folder does not count as lying inside itself, so this link is refused like
    // one leading out.
    QTest::newRow("bin to the configuration folder") << "bin"
                                                     << "." << false;
    // A link to another folder inside is accepted; the pair is then written among the files that
    // folder already holds.
    QTest::newRow("bin to a folder inside") << "bin"
                                            << "images" << true;
    QTest::newRow("bank1.bin to a file outside") << "bank1.bin"
                                                 << "../outside/victim" << false;
    QTest::newRow("bank1.bin to a missing file outside") << "bank1.bin"
                                                         << "../outside/created" << false;
    // The link bank1.bin is replaced by a real file here, and its target keeps its content. A
    // single save behaves differently, as it writes through such a link.
    QTest::newRow("bank1.bin to a file inside") << "bank1.bin"
                                                << "images/victim" << true;
}

// tarvex-cli compile once overwrote the file bank1.bin linked to and made a second one beside it.
void TestFiles::replaceTogetherRefusesLinksOut()
{
    QFETCH(QString, linked);
    QFETCH(QString, to);
    QFETCH(bool, written);
    QTemporaryDir tmp;
    const QDir config(tmp.filePath(QStringLiteral("config")));
    QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("images"))));
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("outside"))));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("outside/victim")), "the user's file"));
    QVERIFY(writeFile(config.filePath(QStringLiteral("images/victim")), "an image kept aside"));
    const QString bin = config.filePath(QStringLiteral("bin"));
    // A relative link is resolved from the folder it lies in. A link inside bin needs one step up
    // first: "images/victim" becomes "../images/victim", while bin itself lies in the
    // configuration folder already.
    const QString relative = linked == QLatin1String("bin") ? to : QStringLiteral("../") + to;
    if (linked == QLatin1String("bin")) {
        QVERIFY(::symlink(QFile::encodeName(relative).constData(), QFile::encodeName(bin).constData()) == 0);
    } else {
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(::symlink(
                    QFile::encodeName(relative).constData(), QFile::encodeName(QDir(bin).filePath(linked)).constData())
            == 0);
    }
    const QStringList outsideBefore = entries(tmp.filePath(QStringLiteral("outside")));
    // The exchange works with a temporary folder beside bin; comparing the listings shows that
    // none remains, whether the pair was written or refused.
    const QStringList configBefore = entries(config.path());

    const FolderSave saved = replaceFilesTogether(bin, kNewPair);
    QCOMPARE(saved.ok, written);
    QCOMPARE(readBytes(tmp.filePath(QStringLiteral("outside/victim"))), QByteArray("the user's file"));
    QCOMPARE(entries(tmp.filePath(QStringLiteral("outside"))), outsideBefore);
    QCOMPARE(entries(config.path()), configBefore);
    if (written) {
        QCOMPARE(readBytes(QDir(bin).filePath(QStringLiteral("bank1.bin"))), QByteArray("new one"));
        QCOMPARE(readBytes(QDir(bin).filePath(QStringLiteral("bank2.bin"))), QByteArray("new two"));
        // In the row that links bank1.bin, this shows that nothing was written through the link;
        // in the row that links bin, that the folder's other file was carried over.
        QCOMPARE(readBytes(config.filePath(QStringLiteral("images/victim"))), QByteArray("an image kept aside"));
    } else {
        QVERIFY2(saved.error.contains(QLatin1String("outside its folder")), qPrintable(saved.error));
        // Both files are refused together: bank2.bin is no link, and still it is not written when
        // bank1.bin is refused.
        QCOMPARE(saved.replaced, QStringList());
    }
}

// The folder's other files stay the same files (hard links) and its links stay links; the folder
// keeps its mode; no trace of the exchange is left.
void TestFiles::replaceTogetherCarriesFilesAndLinks()
{
    QTemporaryDir tmp;
    const QDir config(tmp.filePath(QStringLiteral("config")));
    const QString bin = config.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // The exchange puts a new folder in place of the old one, so the mode has to be set on it
    // expressly. The check at the end compares with this value.
    QVERIFY(::chmod(QFile::encodeName(bin).constData(), 0750) == 0);
    const QDir b(bin);
    QVERIFY(writeFile(b.filePath(QStringLiteral("bank1.bin")), "old one"));
    QVERIFY(writeFile(b.filePath(QStringLiteral("bank2.bin")), "old two"));
    QVERIFY(writeFile(b.filePath(QStringLiteral("notes.txt")), "notes"));
    // The target is relative and names a file in the same folder, so the link keeps working only
    // if both are carried over.
    QVERIFY(::symlink("notes.txt", QFile::encodeName(b.filePath(QStringLiteral("latest"))).constData()) == 0);
    // A FIFO some tool reads from once kept every compile from writing the images.
    QVERIFY(makeFifo(b.filePath(QStringLiteral("pipe"))));
    // Remembered before the exchange: a copied file would have the same content but another
    // number.
    const ino_t notes = inode(b.filePath(QStringLiteral("notes.txt")));
    const ino_t pipe = inode(b.filePath(QStringLiteral("pipe")));

    const FolderSave saved = replaceFilesTogether(bin, kNewPair);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    // The paths are complete and in the order in which the files were given.
    QCOMPARE(saved.replaced,
        QStringList({b.filePath(QStringLiteral("bank1.bin")), b.filePath(QStringLiteral("bank2.bin"))}));
    QCOMPARE(readBytes(b.filePath(QStringLiteral("bank1.bin"))), QByteArray("new one"));
    QCOMPARE(readBytes(b.filePath(QStringLiteral("bank2.bin"))), QByteArray("new two"));
    QCOMPARE(inode(b.filePath(QStringLiteral("notes.txt"))), notes);
    QCOMPARE(inode(b.filePath(QStringLiteral("pipe"))), pipe);
    // symLinkTarget resolves the relative target against the link's folder and returns an absolute
    // path, which must again lie in bin.
    QCOMPARE(QFileInfo(b.filePath(QStringLiteral("latest"))).symLinkTarget(), b.filePath(QStringLiteral("notes.txt")));
    QCOMPARE(entries(bin), QStringList({"bank1.bin", "bank2.bin", "latest", "notes.txt", "pipe"}));
    QCOMPARE(entries(config.path()), QStringList({"bin"}));
    QCOMPARE(mode(bin), mode_t(0750));
}

void TestFiles::replaceTogetherCarriesSubfolders()
{
    // A folder inside (a backup of older images) does not block the pair: it moves into the new
    // folder with all it holds, and the pair is still replaced together.
    QTemporaryDir tmp;
    const QString bin = tmp.filePath(QStringLiteral("config/bin"));
    QVERIFY(QDir().mkpath(bin + QStringLiteral("/old images/2026")));
    QVERIFY(writeFile(bin + QStringLiteral("/old images/bank1.bin"), "older"));
    QVERIFY(writeFile(bin + QStringLiteral("/bank1.bin"), "old one"));
    const FolderSave saved = replaceFilesTogether(bin, kNewPair);
    QVERIFY2(saved.ok, qPrintable(saved.error));
    // The flag would tell that the files were replaced singly; a subfolder must not lead to that.
    QVERIFY(!saved.oneByOne);
    QCOMPARE(readBytes(bin + QStringLiteral("/bank1.bin")), kNewPair.at(0).bytes);
    QCOMPARE(entries(bin), QStringList({"bank1.bin", "bank2.bin", "old images"}));
    QCOMPARE(readBytes(bin + QStringLiteral("/old images/bank1.bin")), QByteArray("older"));
    QVERIFY(QFileInfo(bin + QStringLiteral("/old images/2026")).isDir());
    QCOMPARE(entries(tmp.filePath(QStringLiteral("config"))), QStringList({"bin"}));

    // A save killed after moving the folder in and before the exchange: the next one moves it back.
    const QString dead = tmp.filePath(QStringLiteral("config/.bin.tarvex-dead0003"));
    // The first rename fails as long as the temporary folder does not exist; it is then created
    // and the rename tried again. The result is the state of a save killed midway: "old images"
    // lies in the temporary folder and is missing from bin.
    QVERIFY(QDir().rename(bin + QStringLiteral("/old images"), dead + QStringLiteral("/old images"))
        || (QDir().mkpath(dead)
            && QDir().rename(bin + QStringLiteral("/old images"), dead + QStringLiteral("/old images"))));
    // The subfolder has to be moved back before the leftover is cleared, since at this point it
    // exists nowhere else.
    QVERIFY(replaceFilesTogether(bin, kNewPair).ok);
    QCOMPARE(entries(bin), QStringList({"bank1.bin", "bank2.bin", "old images"}));
    QCOMPARE(readBytes(bin + QStringLiteral("/old images/bank1.bin")), QByteArray("older"));
    QCOMPARE(entries(tmp.filePath(QStringLiteral("config"))), QStringList({"bin"}));
}

// A killed exchange leaves a temporary folder: the next one removes it, but never a file that is
// not a copy of what the real folder holds.
void TestFiles::replaceTogetherRemovesLeftovers()
{
    QTemporaryDir tmp;
    const QDir config(tmp.filePath(QStringLiteral("config")));
    const QString bin = config.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(writeFile(bin + QStringLiteral("/notes.txt"), "notes"));
    const QString dead = config.filePath(QStringLiteral(".bin.tarvex-dead0001"));
    const QString keeps = config.filePath(QStringLiteral(".bin.tarvex-dead0002"));
    const QString busy = config.filePath(QStringLiteral(".bin.tarvex-busy0001"));
    for (const QString& folder : {dead, keeps, busy}) {
        QVERIFY(QDir().mkpath(folder));
        // In each of the three folders, bank1.bin stands for an image that was being written when
        // the save was killed.
        QVERIFY(writeFile(folder + QStringLiteral("/bank1.bin"), "half"));
        // What the exchange carries over: a hard link of the real folder's file.
        QVERIFY(::link(QFile::encodeName(bin + QStringLiteral("/notes.txt")).constData(),
                    QFile::encodeName(folder + QStringLiteral("/notes.txt")).constData())
            == 0);
    }
    // This file has no counterpart in bin, so removing it would lose its only copy.
    QVERIFY(writeFile(keeps + QStringLiteral("/precious.txt"), "only here"));
    // A leftover of another kind: the temporary file of a single save, lying inside bin, which
    // must not be carried into the new folder.
    QVERIFY(writeFile(bin + QStringLiteral("/.bank2.bin.tarvex-dead0001"), "half"));
    // The lock on the folder marks it as in use by a running save; it must be held until the
    // exchange below has returned.
    const int held = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);

    QVERIFY(replaceFilesTogether(bin, kNewPair).ok);
    ::close(held);
    // The dead folder is gone. The locked one stays untouched, and the one with the precious file
    // stays because it could not be emptied.
    QCOMPARE(entries(config.path()), QStringList({".bin.tarvex-busy0001", ".bin.tarvex-dead0002", "bin"}));
    // What can be spared is cleared from the folder even so: the half-written image and the hard
    // link, whose file lives on in bin.
    QCOMPARE(entries(keeps), QStringList({"precious.txt"}));
    QCOMPARE(entries(bin), QStringList({"bank1.bin", "bank2.bin", "notes.txt"}));
}

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
