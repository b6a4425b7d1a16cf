// Draws docs/images/architecture.png, the picture of the areas and what they use.
//
//   tarvex_architecture_picture FILE
//
// The boxes and arrows are placed by hand, so that no arrow crosses a box: a new area or a new
// use in the top CMakeLists.txt is added here too, and `make screenshots` draws the picture again.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

// One part of an area: core, paint/ or gui/.
struct Part {
    QString label;
    QString text;
    // Only the ratio between the parts counts, so shares need not add up to 1. In site, 1.4
    // against 1 splits the 238 free pixels into about 139 and 99.
    qreal share = 1; // of the area's width, against the other parts
};

// An aggregate, so that the table in main() can list areas as nested braces. The box is x, y,
// width and height in image pixels, and the parts stand in it from left to right in list order.
struct Area {
    QString name;
    QRectF box;
    QList<Part> parts;
};

struct Look {
    QColor fill;
    QColor line;
};

// Compares the exact label text. A label other than "gui/" and "paint/" falls through to the blue
// of core, so a new kind of part needs its own case here as well as a helper like gui().
Look lookOf(const QString& label)
{
    if (label == QLatin1String("gui/"))
        return {QColor(0xFC, 0xE5, 0xCD), QColor(0xC8, 0x82, 0x3C)};
    if (label == QLatin1String("paint/"))
        return {QColor(0xDF, 0xF0, 0xD8), QColor(0x6A, 0xA0, 0x5A)};
    return {QColor(0xDD, 0xEB, 0xF7), QColor(0x5B, 0x8D, 0xC0)};
}

// Takes the font family from the painter and leaves the painter's font, pen and brush changed, so
// the base font must be set before the first call.
void drawArea(QPainter& p, const Area& a)
{
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.4));
    p.setBrush(Qt::white);
    p.drawRoundedRect(a.box, 8, 8);
    QFont bold = p.font();
    bold.setBold(true);
    bold.setPointSizeF(11);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(
        QRectF(a.box.left() + 10, a.box.top() + 4, a.box.width() - 20, 20), Qt::AlignLeft | Qt::AlignVCenter, a.name);

    QFont small = p.font();
    small.setBold(false);
    small.setPointSizeF(8.5);
    QFont label = small;
    label.setItalic(true);
    const qreal gap = 6;
    // The cells start 26 below the box top, under the title line that ends at 24, and stop 6 above
    // the bottom. A box 62 high thus leaves cells of 30, a box 100 high cells of 68.
    const qreal top = a.box.top() + 26;
    const qreal height = a.box.bottom() - 6 - top;
    // What the parts can share: the box without 8 at either side and without the gaps between
    // them. For site that is 260 - 16 - 6 = 238.
    const qreal width = a.box.width() - 16 - gap * (a.parts.size() - 1);
    qreal shares = 0;
    for (const Part& part : a.parts)
        shares += part.share;
    qreal left = a.box.left() + 8;
    for (const Part& part : a.parts) {
        const QRectF cell(left, top, width * part.share / shares, height);
        const Look look = lookOf(part.label);
        p.setPen(QPen(look.line, 1));
        p.setBrush(look.fill);
        p.drawRoundedRect(cell, 4, 4);
        p.setPen(QColor(0x22, 0x22, 0x22));
        p.setFont(label);
        p.drawText(cell.adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop, part.label);
        p.setFont(small);
        // The text begins 15 below the cell top to clear the label line. It wraps to the cell
        // width, and what does not fit the height is cut off, so a longer text may need a larger
        // box or share.
        p.drawText(cell.adjusted(6, 15, -6, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, part.text);
        left = cell.right() + gap;
    }
}

// Runs from the user to the area it uses, with the head's tip exactly on the second point. The pen
// and brush stay changed afterwards, and so does the font when a text is given.
void arrow(QPainter& p, QPointF from, QPointF to, const QString& text = QString())
{
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.3));
    p.drawLine(from, to);
    // atan2 copes with vertical arrows, where the x difference is 0. For (840, 270) to (840, 304)
    // the angle is a quarter turn, and the head's back corners land near (836.5, 295.7) and
    // (843.5, 295.7).
    const qreal angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const qreal size = 9;
    const QPolygonF head{to, QPointF(to.x() - size * std::cos(angle - 0.4), to.y() - size * std::sin(angle - 0.4)),
        QPointF(to.x() - size * std::cos(angle + 0.4), to.y() - size * std::sin(angle + 0.4))};
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawPolygon(head);
    if (!text.isEmpty()) {
        QFont f = p.font();
        f.setPointSizeF(8);
        f.setItalic(true);
        p.setFont(f);
        // The point is the left end of the text's baseline, beside the middle of the line: (846,
        // 291) for the arrow from (840, 270) to (840, 304).
        p.drawText(QPointF((from.x() + to.x()) / 2 + 6, (from.y() + to.y()) / 2 + 4), text);
    }
}

Part core(const QString& text, qreal share = 1)
{
    return {QStringLiteral("core"), text, share};
}
Part paint(const QString& text, qreal share = 1)
{
    return {QStringLiteral("paint/"), text, share};
}
Part gui(const QString& text, qreal share = 1)
{
    return {QStringLiteral("gui/"), text, share};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. With this one the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The lowest band ends at 930 and the rightmost boxes at 1160, so an area placed beyond that
    // needs a larger image. A new QImage holds undefined pixels until it is filled.
    QImage image(1200, 940, QImage::Format_ARGB32);
    image.fill(QColor(0xFA, 0xFA, 0xFA));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(9);
    p.setFont(base);

    const Area areas[] = {
        {"app", {290, 40, 540, 100},
            {core("configurations, version check, language list, program state at start"),
                gui("the shell: main window, New/Open Configuration, Options, About; ProgramStart builds every "
                    "window")}},
        {"cli", {900, 40, 260, 100},
            {core("tarvex-cli: check, compile, diff, dump, ede, map, report, scan, site, table, verify; pdf/: "
                  "tarvex-pdf, its PDF writer")}},
        {"site", {470, 170, 260, 100},
            {core("all configurations at once, conflicts between converters, comparing two", 1.4),
                gui("Site, Compare Configurations")}},
        {"update", {40, 170, 200, 90}, {core("job file, update tool, ICMP echo"), gui("Update Device", 0.8)}},
        {"report", {760, 170, 400, 100},
            {core("function chains, the report page", 1.5), paint("the report as PDF or HTML"),
                gui("Data array page", 0.8)}},
        {"bacnet", {360, 300, 320, 80},
            {core("BACnet_Master_Access.xml, checks, EDE reader", 1.4), gui("Set BACnet Access, Import EDE File")}},
        {"image", {720, 304, 200, 76}, {core("the compiler: bank1.bin and bank2.bin")}},
        {"configuration", {950, 420, 210, 96},
            {core("the configuration as a whole: its files read once, the review, the rule rows, the data array "
                  "map")}},
        {"bacnetip", {640, 580, 330, 100},
            {core("BACnet/IP client: Who-Is, ReadProperty; scan, objects, verification", 1.2),
                gui("Scan Network, Verify", 1.0)}},
        {"pargen", {80, 430, 220, 90}, {core("ParGen.xml, checks"), gui("Set Communication")}},
        {"dali", {330, 430, 260, 90},
            {core("DALI_Access.xml, DALI2_Access.xml, checks, functions"), gui("DALI Access")}},
        {"tables", {330, 560, 260, 96},
            {core("Grid, row routines, Enter and auto-size rules"), gui("table view, cell editors")}},
        // The base under everything, as bands.
        {"program", {40, 700, 1120, 62},
            {core("ProgramContext, ProgramSettings and Tarvex.xml, FolderModel, ProgramLocation, EditedFiles, "
                  "RowClipboard")}},
        {"lang", {40, 770, 1120, 62}, {core("LanguageTable, the built-in English.lng, the language file reader")}},
        {"common", {40, 840, 1120, 90},
            {core("XML conventions, number reading, trimmed compare, IPv4 texts, CSV, atomic saves, the message box "
                  "interface, the check result"),
                gui("ProgramDialog (the window frame), WindowHeader, makeButton, LinkLabel, CollapsibleGroup, Qt "
                    "message boxes")}},
    };
    // Boxes go first, because their white fill would cover arrow ends drawn earlier.
    for (const Area& a : areas)
        drawArea(p, a);

    // app/gui knows every window.
    arrow(p, {300, 140}, {200, 170});
    arrow(p, {320, 140}, {220, 430});
    arrow(p, {345, 140}, {350, 430});
    arrow(p, {450, 140}, {450, 300});
    // Runs down the gap between site, which ends at x 730, and report, which starts at 760.
    arrow(p, {740, 140}, {740, 304});
    arrow(p, {800, 140}, {800, 170});
    arrow(p, {1030, 140}, {1030, 170}, QStringLiteral("every core; pdf/: paint"));
    // The site reviews each configuration as the report does.
    arrow(p, {600, 140}, {600, 170});
    arrow(p, {730, 220}, {760, 220});
    // report reads and checks the whole configuration; its page is a rule table.
    arrow(p, {840, 270}, {840, 304}, QStringLiteral("and every core below"));
    arrow(p, {1090, 270}, {1090, 420});
    // the review reads the files as the compiler does, and compiles what it read.
    arrow(p, {950, 440}, {900, 380});
    // Threads between two boxes: at x 920 it is at y 385, just under image's bottom edge of 380,
    // and at x 950 it is at 369, above configuration's top of 420. Moving either box can make it
    // cross.
    arrow(p, {1140, 270}, {585, 560});
    // image compiles every configuration file.
    arrow(p, {720, 342}, {680, 342});
    arrow(p, {760, 380}, {560, 430});
    // Passes about 5 under bacnet's right corner and 4 above dali's left one.
    arrow(p, {725, 380}, {295, 430});
    // dali names the DALI-2 switch of Set Communication.
    arrow(p, {330, 475}, {300, 475});
    // bacnet uses the BACnet type and the DALI-2 positions.
    arrow(p, {470, 380}, {470, 430});
    arrow(p, {400, 380}, {280, 430});
    // Passes dali's lower right corner with about 9 to spare.
    arrow(p, {665, 380}, {580, 560});
    arrow(p, {460, 520}, {460, 560});
    // bacnetip reads the rules and asks the slaves what the compiled rules will ask.
    arrow(p, {700, 580}, {660, 381});
    arrow(p, {820, 580}, {820, 381});
    // Onto the base.
    arrow(p, {60, 260}, {60, 700});
    arrow(p, {190, 520}, {190, 700});
    arrow(p, {460, 656}, {460, 700});

    // Labelled arrows left an 8 point italic font on the painter.
    p.setFont(base);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRectF(40, 8, 1120, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("An arrow: uses. Every area also builds on the bands below it, as CMakeLists.txt declares; "
                       "core (blue) reaches neither Qt Gui nor Qt Widgets, paint (green) never Qt Widgets."));
    p.end();
    // The file name's suffix decides the image format, so an unknown suffix fails here just as an
    // unwritable folder does.
    if (!image.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
