#pragma once
// The commissioning report as data: sections of headings, paragraphs, tables and pictures, in
// the order people read them, with every text already in the report's language. The HTML page is
// written from it here; the PDF pages are drawn from it, page by page, by the paint library.
// Other reports (a verification, a site) add their own sections and summary lines.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <variant>

class QDataStream;

namespace tarvex {

// The colours of the pages and pictures, as 0xRRGGBB, one set for the PDF, the HTML and the windows.
namespace ReportColour {
inline constexpr quint32 Text = 0x1a1a1a;
inline constexpr quint32 Heading = 0x1f3f5f;
inline constexpr quint32 Rule = 0x9aa5b1; // grid lines
inline constexpr quint32 HeaderGround = 0xdde6ee;
inline constexpr quint32 AlternateGround = 0xf2f5f8; // every second row
inline constexpr quint32 OffText = 0x7a7a7a;
inline constexpr quint32 ProblemText = 0xa00000;
inline constexpr quint32 ConflictGround = 0xfde2e2;
inline constexpr quint32 OkText = 0x1b6e20;
inline constexpr quint32 NoteText = 0x555555;
inline constexpr quint32 InUse = 0xcfe3f5; // a short address in use
inline constexpr quint32 NotInUse = 0xf4f4f4;
inline constexpr quint32 MinMax = 0xe08a00; // the corner mark of Min-Max Value
inline constexpr quint32 RecallMinMax = 0x2e7d32; // the foot bar of the recall levels
inline constexpr quint32 RecallOldValue = 0x6a3d9a;
inline constexpr quint32 ByInput = 0x7fb3e0; // a place a DALI-2 input rule writes
inline constexpr quint32 ByRead = 0x8fd18f; // a place a BACnet read rule writes
inline constexpr quint32 ReadByWrite = 0x1a1a1a; // the dot of a place a BACnet write rule reads
inline constexpr quint32 Conflict = 0xd32f2f;
inline constexpr quint32 Free = 0xffffff;
inline constexpr quint32 BeyondSize = 0xd9d9d9;
inline constexpr quint32 Function = 0xe8eef5;
inline constexpr quint32 Input = 0xd6e9c6;
} // namespace ReportColour

// The measures of the pictures, in points (pixels in the HTML page), one set for every drawing.
namespace ReportPicture {
inline constexpr int GridColumns = 8;
inline constexpr double GridCellWidth = 56;
inline constexpr double GridCellHeight = 30;
inline constexpr int StripColumns = 64; // places per line of the data-array strip
inline constexpr double StripLabelWidth = 30;
inline constexpr double StripCell = 7.5;
inline constexpr double StripLine = 11;
inline constexpr int ChainBoxesPerLine = 4;
inline constexpr double ChainBoxWidth = 112;
inline constexpr double ChainBoxHeight = 24;
inline constexpr double ChainGap = 18; // between two boxes, where the arrow stands
inline constexpr double ChainLineGap = 6;
inline constexpr double LegendLine = 12;
} // namespace ReportPicture

// How a row, a paragraph or a list stands out.
enum class ReportTone : quint8 {
    Normal,
    Off, // a rule that does not take part: greyed
    Problem, // red text
    Conflict, // red on a light red ground
    Ok, // green text
    Note, // grey text
};

struct ReportRow {
    QStringList cells;
    ReportTone tone = ReportTone::Normal;
};

struct ReportTable {
    QStringList headings;
    QList<ReportRow> rows;
    // A rule table: every column the window shows, across the whole width of a landscape page.
    bool ruleTable = false;
};

struct ReportParagraph {
    QString text;
    ReportTone tone = ReportTone::Normal;
};

struct ReportList {
    QStringList items;
    ReportTone tone = ReportTone::Normal;
};

// Label and value pairs without grid lines.
struct ReportFacts {
    QList<std::pair<QString, QString>> pairs;
};

struct ReportSubheading {
    QString text;
};

// The 64 short addresses as 8 rows of 8.
struct ReportDaliGrid {
    enum Recall : quint8 { RecallNone, RecallMinMax, RecallOldValue };
    struct Address {
        bool inUse = false;
        bool minMax = false;
        quint8 recall = RecallNone;
    };
    std::array<Address, 64> addresses{};
    QString caption; // "Short Address", above the grid
    // The marks explained: in use, not in use, Min-Max Value, the two recall levels.
    QString inUseText, notInUseText, minMaxText, recallMinMaxText, recallOldValueText;
};

// The function chains: what starts each chain, its functions in order, and how it ends.
struct ReportChain {
    QStringList startedBy; // the set-access rules that run the first function
    QStringList steps; // "3 Dim hall", one per function
    QList<QStringList> stepInputs; // per step, the rules that start a chain there (from the second step on)
    enum End : quint8 {
        Done,
        Loop,
        Missing,
        Joins, // its last step is a function an earlier chain shows: it goes on as drawn there
    };
    quint8 end = Done;
    QString endText; // "back to 1", "7 (no such function)", "continues as shown above"; empty when done
};
struct ReportChains {
    QList<ReportChain> chains;
};

// The boxes of a chain in reading order: the rules that start it, its functions, its end; drawn
// ChainBoxesPerLine to a line, with "+" between two rules and an arrow before every other box.
struct ReportChainBox {
    enum Kind : quint8 {
        Input,
        Function,
        End, // a loop or a function that is not there
        Continues, // goes on as an earlier chain shows
    };
    Kind kind = Function;
    QString text;
    QString inputs; // "\u2190 Set Access 5": the rules that enter the chain at this function
};
QList<ReportChainBox> reportChainBoxes(const ReportChain& chain);
quint32 reportChainBoxFill(const ReportChainBox& box);
quint32 reportChainBoxStroke(const ReportChainBox& box);
// What stands between box i - 1 and box i.
QString reportChainJoint(const QList<ReportChainBox>& boxes, qsizetype i);

// The places of the internal data array, each by what writes it and whether a BACnet write
// rule reads it.
struct ReportDataStrip {
    enum Place : quint8 {
        Free = 0,
        ByInput = 1, // a DALI-2 input (set-access) rule writes it
        ByRead = 2, // a BACnet read rule writes it
        ReadByWrite = 4, // a BACnet write rule takes its value from it
        InConflict = 8,
    };
    QByteArray places; // one Place combination per place, from place 0
    qint64 size = 0; // the size of the array the images give, 0 when unknown
    QString byInputText, byReadText, readByWriteText, conflictText, freeText, beyondSizeText;

    // The lines of StripColumns places the picture shows: up to the size of the array or the
    // last place used, whichever is further.
    qint64 lines() const;
    // The Place combination of a place, Free beyond the places known.
    quint8 placeAt(qint64 place) const;
    // The colour a place is filled with: its conflict, else its writer, else free or beyond the
    // array's size.
    quint32 fillAt(qint64 place) const;
};

// Fields to fill in by hand: the commissioning engineer, the date, a signature.
struct ReportSignOff {
    QList<std::pair<QString, QString>> facts; // the configuration and its checksums
    QStringList fields;
};

using ReportBlock = std::variant<ReportSubheading, ReportParagraph, ReportList, ReportFacts, ReportTable,
    ReportDaliGrid, ReportChains, ReportDataStrip, ReportSignOff>;

struct ReportSection {
    QString heading; // empty: the blocks go on under the section before
    QList<ReportBlock> blocks;
    bool inContents = true;
    bool newPage = false; // starts on a page of its own (the sign-off)
    // Its rule tables take landscape pages; the other sections stand on portrait pages.
    bool landscape() const;
};

struct ReportModel {
    QString title; // "Commissioning Report"
    QList<std::pair<QString, QString>> facts; // configuration, date, program, folder
    // The summary on the first page: counts, conflicts, results, checksums; a report adds lines.
    QString summaryHeading;
    QList<std::pair<QString, QString>> summary;
    QString contentsHeading; // empty: no contents
    QString continued; // "(continued)" after a heading repeated on the next page
    QString cutMark; // "… %d more characters" where a text too long for its cell is cut
    QList<ReportSection> sections;
};

QDataStream& operator<<(QDataStream& out, const ReportModel& model);
QDataStream& operator>>(QDataStream& in, ReportModel& model);

// The whole report as one self-contained HTML page: its style inside, its pictures as inline
// SVG, nothing fetched.
QString reportHtml(const ReportModel& model, const QString& documentTitle);

// The pictures as SVG elements, each on its own (the HTML page holds them as they are).
QString daliGridSvg(const ReportDaliGrid& grid);
QString chainsSvg(const ReportChains& chains);
QString dataStripSvg(const ReportDataStrip& strip);

} // namespace tarvex
