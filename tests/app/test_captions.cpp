// Every caption of every window comes from the language table. The program runs with a
// language file that gives each index n the text «n»; then every text a window shows must carry
// such a mark, apart from the few that are the same in every language on purpose (listed below,
// each with its reason). Once with the file chosen at the start, once after a change of
// language at run time, so that a window that keeps the texts of the start is caught too.
// The same walk through the windows checks that no caption of a shipped language is cut.
#include "app/gui/ProgramStart.h"
#include "app/gui/TFAbout.h"
#include "app/gui/TFMain.h"
#include "app/gui/TFNewConfiguration.h"
#include "app/gui/TFOpenConfiguration.h"
#include "app/gui/TFOptions.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "common/constants.h"
#include "common/gui/FileDialog.h"
#include "dali/DaliAccessData.h"
#include "dali/gui/TFDALI_Access.h"
#include "image/Compiler.h"
#include "pargen/gui/TFParGen.h"
#include "program/EditedFiles.h"
#include "program/ProgramSettings.h"
#include "report/ReportDocument.h"
#include "support/Files.h"
#include "support/ScriptedMessages.h"
#include "support/WindowDriver.h"
#include "tables/KeyGaps.h"
#include "tables/gui/RuleTableView.h"
#include "update/gui/TFBoot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

const QString kLanguage = QStringLiteral("Marked");
const QString kConfiguration = QStringLiteral("Plant");
const QString kEdeFile = QStringLiteral(TARVEX_SOURCE_DIR "/tests/bacnet/ede/standard.csv");

const QRegularExpression kMark(QStringLiteral("«\\d+»"));
const QRegularExpression kLetter(QStringLiteral("\\p{L}"), QRegularExpression::UseUnicodePropertiesOption);

QString makerAddress()
{
    const QUrl url(serverUrl());
    return url.host().isEmpty() ? serverUrl() : url.host();
}

// Whole texts that are the same in every language, where they stand, and why.
struct FixedText {
    QString text;
    QString window; // the objectName of the window that shows it; empty: any window
    const char* reason;
};

QList<FixedText> fixedTexts()
{
    const QString main = QStringLiteral("TFMain");
    const QString aboutWindow = QStringLiteral("TFAbout");
    const char* about = "the About window shows its texts as they stand, in every language";
    return {
        {kWindowTitle, main, "the main window's caption: the maker, the software code and the converter"},
        {kSoftwareCode, QString(), "the software code, in the header band of every window"},
        {kSoftwareDescription, main, "the converter's name, in the main window's header band"},
        {makerAddress(), main, "the maker's web address"},
        {makerAddress(), aboutWindow, about},
        {kSoftwareDescription, aboutWindow, about},
        {QStringLiteral("About..."), aboutWindow, about},
        {QStringLiteral("Software Tarvex "), aboutWindow, about},
        {QStringLiteral("Software Code : "), aboutWindow, about},
        {QStringLiteral("Version :"), aboutWindow, about},
        {QStringLiteral("Document Code :"), aboutWindow, about},
        {kDocumentCode, aboutWindow, about},
        {QStringLiteral("OK"), aboutWindow, about},
    };
}

// Values that may stand alone or beside a mark, unchanged: what the files store as it stands,
// and names.
struct FixedValue {
    QString text;
    const char* reason;
};

QList<FixedValue> fixedValues()
{
    QList<FixedValue> values;
    for (const QString& level : daliRecallLevels())
        values.append({level, "a recall level: DALI_Access.xml stores it as it stands"});
    for (const char* parity : {"NONE", "ODD", "EVEN"})
        values.append({QString::fromLatin1(parity), "a parity, written the same in every language"});
    for (const char* type : {"BACnet/IP", "BACnet MS/TP"})
        values.append({QString::fromLatin1(type), "the name of a BACnet network type"});
    values.append({kLanguage, "a language's name is the name of its file"});
    values.append({kConfiguration, "a configuration's name is the name of its folder"});
    values.append({QStringLiteral("(*.csv)"), "the file pattern of the open-file dialog"});
    return values;
}

bool isFixedValue(const QString& text)
{
    for (const FixedValue& v : fixedValues()) {
        if (text == v.text)
            return true;
    }
    return false;
}

// A text passes when it has no letter (numbers, dots), is a fixed text of its window or a fixed
// value, or carries a mark with nothing beside the marks but fixed values and letter-free text.
bool passes(const QString& text, const QString& window)
{
    if (!text.contains(kLetter) || isFixedValue(text))
        return true;
    for (const FixedText& f : fixedTexts()) {
        if (text == f.text && (f.window.isEmpty() || f.window == window))
            return true;
    }
    if (!text.contains(kMark))
        return false;
    for (const QString& piece : text.split(kMark)) {
        const QString trimmed = piece.trimmed();
        if (trimmed.contains(kLetter) && !isFixedValue(trimmed))
            return false;
    }
    return true;
}

// «n» for every index n, with the number placeholders of the English text, so that texts that
// carry numbers still get them.
QByteArray markedLanguageFile()
{
    const LanguageTable english;
    QByteArray file = "\xEF\xBB\xBF";
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        QString text = QStringLiteral("«%1»").arg(i);
        for (int n = english.text(i).count(QStringLiteral("%d")); n > 0; --n)
            text += QStringLiteral(" %d");
        file += QStringLiteral("STR%1 = %2\r\n").arg(i).arg(text).toUtf8();
    }
    return file;
}

// The blocks of the language table that the windows of sibling models own: their language
// files fill them, so a Tarvex text kept there would show another product's words.
struct IndexBlock {
    int first;
    int last;
};
constexpr IndexBlock kForeignBlocks[] = {{1000, 1199}, {1300, 1399}, {1700, 1799}, {1900, 2499}, {2600, 2699}};

// The marks «n» of a text whose n lies in one of those blocks.
QStringList foreignMarks(const QString& text)
{
    QStringList found;
    static const QRegularExpression mark(QStringLiteral("«(\\d+)»"));
    for (auto it = mark.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int index = m.captured(1).toInt();
        for (const IndexBlock& b : kForeignBlocks) {
            if (index >= b.first && index <= b.last)
                found.append(m.captured(0));
        }
    }
    return found;
}

QString plain(const QLabel* label)
{
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
}

QString nameOf(const QObject* object)
{
    if (!object->objectName().isEmpty())
        return object->objectName();
    const QObject* parent = object->parent();
    return QString::fromLatin1(object->metaObject()->className())
        + (parent ? QStringLiteral(" in ") + nameOf(parent) : QString());
}

// The dialog a control belongs to (its menus included); nullptr in the main window.
const QDialog* dialogOf(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* dialog = qobject_cast<const QDialog*>(w))
            return dialog;
    }
    return nullptr;
}

// Collects every text of a window that stayed unmarked, named by where it stands.
class CaptionWalk {
public:
    virtual ~CaptionWalk() = default;

    QStringList faults;

    virtual void check(const QString& where, const QString& text)
    {
        if (!text.isEmpty() && !passes(text, window_))
            faults.append(QStringLiteral("%1: \"%2\"").arg(where, text));
        if (const QStringList foreign = foreignMarks(text); !foreign.isEmpty())
            faults.append(QStringLiteral("%1: \"%2\" comes from a sibling model's block").arg(where, text));
    }

    virtual void walk(QWidget* window, const QString& state)
    {
        window_ = window->objectName();
        const QString in = nameOf(window) + (state.isEmpty() ? QString() : QStringLiteral(" (") + state + ')');
        check(in + QStringLiteral(" title"), window->windowTitle());
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        const QDialog* own = qobject_cast<QDialog*>(window);
        for (QWidget* w : widgets) {
            // The windows nested in this one are walked on their own.
            if (dialogOf(w) != own)
                continue;
            const QString at = in + QStringLiteral(" / ") + nameOf(w);
            check(at + QStringLiteral(" hint"), w->toolTip());
            if (auto* label = qobject_cast<QLabel*>(w))
                check(at, plain(label));
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                check(at, button->text());
            if (auto* group = qobject_cast<QGroupBox*>(w))
                check(at, group->title());
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                check(at + QStringLiteral(" placeholder"), edit->placeholderText());
            if (auto* list = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < list->count(); ++i)
                    check(at + QStringLiteral(" item %1").arg(i), list->itemText(i));
            }
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    check(at + QStringLiteral(" tab %1").arg(i), tabs->tabText(i));
                    check(at + QStringLiteral(" tab %1 hint").arg(i), tabs->tabToolTip(i));
                }
            }
            if (auto* menu = qobject_cast<QMenu*>(w)) {
                for (const QAction* action : menu->actions())
                    check(at + QStringLiteral(" menu"), action->text());
            }
            if (auto* table = qobject_cast<RuleTableView*>(w))
                walkTable(table, at);
        }
    }

private:
    QString window_;

    // The headings with their hints, the header menus and the row names of column 0. The cells
    // hold the rules and values of the files, which stay as they are.
    void walkTable(RuleTableView* table, const QString& at)
    {
        const QAbstractItemModel* model = table->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString column = at + QStringLiteral(" column %1").arg(c);
            check(column + QStringLiteral(" heading"), model->headerData(c, Qt::Horizontal).toString());
            check(column + QStringLiteral(" heading hint"),
                model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString());
            if (QMenu* menu = table->headerMenu(c)) {
                for (const QAction* action : menu->actions())
                    check(column + QStringLiteral(" header menu"), action->text());
            }
        }
        for (int r = 0; r < model->rowCount(); ++r)
            check(at + QStringLiteral(" row %1").arg(r + 1), model->index(r, 0).data().toString());
    }
};

// Collects every control of a shown window whose text needs more room than it has: a caption
// that a translation made too long is cut.
class FitWalk : public CaptionWalk {
public:
    void check(const QString&, const QString&) override { }

    void walk(QWidget* window, const QString& state) override
    {
        const QString in = nameOf(window) + (state.isEmpty() ? QString() : QStringLiteral(" (") + state + ')');
        const QDialog* own = qobject_cast<QDialog*>(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (dialogOf(w) != own || !w->isVisible())
                continue;
            if (auto* table = qobject_cast<RuleTableView*>(w)) {
                checkHeadings(table, in);
                continue;
            }
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->text();
            else if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap())
                text = label->text();
            if (text.isEmpty() || w->width() >= w->sizeHint().width())
                continue;
            faults.append(QStringLiteral("%1 / %2: \"%3\" needs %4 px, has %5")
                              .arg(in, nameOf(w), text)
                              .arg(w->sizeHint().width())
                              .arg(w->width()));
        }
    }

private:
    // A column narrower than its heading cuts the heading.
    void checkHeadings(const RuleTableView* table, const QString& in)
    {
        const QHeaderView* header = table->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) >= header->sectionSizeHint(c))
                continue;
            faults.append(QStringLiteral("%1 / %2 column %3: heading \"%4\" needs %5 px, has %6")
                              .arg(in, nameOf(table))
                              .arg(c)
                              .arg(table->model()->headerData(c, Qt::Horizontal).toString())
                              .arg(header->sectionSizeHint(c))
                              .arg(header->sectionSize(c)));
        }
    }
};

// Turns to the page, which must then be the current one.
void turnTo(QTabWidget* tabs, int index)
{
    clickTab(tabs, index);
    QCOMPARE(tabs->currentIndex(), index);
}

enum class Moment { AtStart, AfterChange };

// The program in a temporary program folder with one language file and one configuration open,
// whose ParGen.xml gives the BACnet type. With a Moment: the marked file, chosen in the
// settings, or English at start until changeLanguage().
struct Program {
    Program(Moment moment, int bacnetType)
        : Program(kLanguage, markedLanguageFile(), moment == Moment::AtStart ? kLanguage : QStringLiteral("English"),
            bacnetType)
    { }

    // With one language file, language.lng, and the language the settings name.
    Program(const QString& language, const QByteArray& file, const QString& startLanguage, int bacnetType)
    {
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("LANGUAGE")));
        QVERIFY(root.mkpath(QStringLiteral("PROJECTS/") + kConfiguration + QStringLiteral("/bin")));
        writeFile(root.filePath(QStringLiteral("LANGUAGE/") + language + QStringLiteral(".lng")), file);
        writeFile(root.filePath(QStringLiteral("PROJECTS/") + kConfiguration + QStringLiteral("/ParGen.xml")),
            "<Par_Gen><BACnet_Type>" + QByteArray::number(bacnetType) + "</BACnet_Type></Par_Gen>");
        ProgramSettings settings;
        settings.language = startLanguage;
        // Both on, so that the Software Options window offers its version check.
        settings.enableInternet = true;
        settings.enableUpdate = true;
        QVERIFY(writeSettingsFile(root.filePath(QStringLiteral("Tarvex.xml")), settings, kConfiguration).ok);

        start = std::make_unique<ProgramStart>(dir.path(), &messages);
        main().setVersionCheck([] { return false; });
        start->options().setVersionCheck([this] { return newVersion; });
        start->setBACnetAccess().setFileChooser([this](QWidget*, const QString&, const QString& filter) {
            filterShown = filter;
            return kEdeFile;
        });
    }

    TFMain& main() { return start->mainWindow(); }

    // The change the user makes on the Language page: a click on the language, Yes, OK.
    void changeLanguage()
    {
        TFOptions& options = start->options();
        whileOpen(&options, [&] {
            QLabel* name = find<QLabel>(options, "L_Language_1");
            QVERIFY(name);
            QCOMPARE(name->text(), kLanguage);
            click(name);
            click(find(options, "Btn_OK"));
        });
        click(find(main(), "Btn_Opz"));
        QCOMPARE(start->context().settings.language, kLanguage);
    }

    QTemporaryDir dir;
    ScriptedMessages messages;
    std::unique_ptr<ProgramStart> start;
    bool newVersion = false; // what the version check answers
    QString filterShown; // the filter of the last open-file dialog
};

using Walker = std::function<void(Program&, CaptionWalk&)>;

// Opens the window behind the main window's button, walks it in each state that walkStates
// brings about, and closes it.
void walkDialog(Program& p, CaptionWalk& walk, QDialog* dialog, const char* button,
    std::function<void(QDialog*, CaptionWalk&)> walkStates)
{
    bool opened = false;
    whileOpen(dialog, [&] {
        opened = dialog->isVisible();
        walkStates(dialog, walk);
    });
    click(find(p.main(), button));
    QVERIFY2(opened, button);
}

void walkPages(QDialog* dialog, CaptionWalk& walk, const char* tabsName)
{
    auto* tabs = find<QTabWidget>(*dialog, tabsName);
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        turnTo(tabs, i);
        walk.walk(dialog, QStringLiteral("page %1").arg(i + 1));
    }
}

struct WindowCase {
    const char* name;
    int bacnetType;
    Walker walker;
};

// The import window opens from Set BACnet Access, through the file dialog.
void walkImport(Program& p, CaptionWalk& walk)
{
    TFBACnetAccess* access = &p.start->setBACnetAccess();
    auto* import = find<QDialog>(*access, QStringLiteral("TFImportEDEFile"));
    bool opened = false;
    walkDialog(p, walk, access, "Btn_Set_BACnet_Access", [&](QDialog* d, CaptionWalk& w) {
        whileOpen(import, [&] {
            opened = import->isVisible();
            w.walk(import, QString());
        });
        click(find(*d, "Btn_Import_CSV"));
        w.check(QStringLiteral("TFBACnetAccess / open-file dialog filter"), p.filterShown);
    });
    QVERIFY(opened);
}

QList<WindowCase> windowCases()
{
    return {
        {"main window", 0, [](Program& p, CaptionWalk& walk) { walk.walk(&p.main(), QString()); }},
        {"New Configuration", 0,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->newConfiguration(), "Btn_New",
                    [](QDialog* d, CaptionWalk& w) { w.walk(d, QString()); });
            }},
        {"Open Configuration", 0,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->openConfiguration(), "Btn_Open",
                    [](QDialog* d, CaptionWalk& w) { w.walk(d, QString()); });
            }},
        {"About", 0,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(
                    p, walk, &p.start->about(), "Btn_Info", [](QDialog* d, CaptionWalk& w) { w.walk(d, QString()); });
            }},
        {"Software Options", 0,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->options(), "Btn_Opz", [&p](QDialog* d, CaptionWalk& w) {
                    walkPages(d, w, "PC_Options");
                    // Both answers of the version check.
                    auto* tabs = find<QTabWidget>(*d, "PC_Options");
                    turnTo(tabs, 1);
                    for (bool newer : {false, true}) {
                        p.newVersion = newer;
                        click(find(*d, "Btn_Check_Update"));
                        w.walk(d, newer ? QStringLiteral("a newer version") : QStringLiteral("no newer version"));
                    }
                });
            }},
        {"Set Communication, BACnet/IP", 0,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->setCommunication(), "Btn_Prm_Gen", [](QDialog* d, CaptionWalk& w) {
                    w.walk(d, QString());
                    // The other type chosen in the window: its groups take their places.
                    auto* type = find<QComboBox>(*d, "CB_BACnet_Type");
                    QVERIFY(type);
                    type->setFocus();
                    QTest::keyClick(type, Qt::Key_Down);
                    QCOMPARE(type->currentIndex(), 1);
                    w.walk(d, QStringLiteral("MS/TP chosen"));
                });
            }},
        {"Set Communication, BACnet MS/TP", 1,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->setCommunication(), "Btn_Prm_Gen",
                    [](QDialog* d, CaptionWalk& w) { w.walk(d, QString()); });
            }},
        {"DALI Access", 0,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->daliAccess(), "Btn_DALI_Access",
                    [](QDialog* d, CaptionWalk& w) { walkPages(d, w, "PC_DALI"); });
            }},
        {"Update Device", 0,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->updateDevice(), "Btn_CreateBin",
                    [](QDialog* d, CaptionWalk& w) { w.walk(d, QString()); });
            }},
        {"Set BACnet Access, BACnet/IP", 0,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->setBACnetAccess(), "Btn_Set_BACnet_Access",
                    [](QDialog* d, CaptionWalk& w) { walkPages(d, w, "PC_BACnet"); });
            }},
        {"Set BACnet Access, BACnet MS/TP", 1,
            [](Program& p, CaptionWalk& walk) {
                walkDialog(p, walk, &p.start->setBACnetAccess(), "Btn_Set_BACnet_Access",
                    [](QDialog* d, CaptionWalk& w) { walkPages(d, w, "PC_BACnet"); });
            }},
        {"Import EDE, BACnet/IP", 0, &walkImport},
        {"Import EDE, BACnet MS/TP", 1, &walkImport},
    };
}

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionFollowsTheLanguage_data();
    void everyCaptionFollowsTheLanguage();
    void walkSeesEveryKindOfText();
    void noTextFromASiblingModelsBlock();
    void captionsFitInEveryShippedLanguage_data();
    void captionsFitInEveryShippedLanguage();
};

void TestCaptions::everyCaptionFollowsTheLanguage_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("moment");
    const QList<WindowCase> cases = windowCases();
    for (int m : {int(Moment::AtStart), int(Moment::AfterChange)}) {
        for (int i = 0; i < cases.size(); ++i)
            QTest::addRow("%s, %s", cases.at(i).name, m == int(Moment::AtStart) ? "at start" : "after a change")
                << i << m;
    }
}

void TestCaptions::everyCaptionFollowsTheLanguage()
{
    QFETCH(int, window);
    QFETCH(int, moment);
    const WindowCase c = windowCases().at(window);
    Program p(Moment(moment), c.bacnetType);
    QVERIFY(p.start);
    if (Moment(moment) == Moment::AfterChange) {
        p.changeLanguage();
        p.messages.clear(); // the question of the change
    }
    QCOMPARE(p.start->context().lang.text(0), QStringLiteral("«0»"));

    CaptionWalk walk;
    c.walker(p, walk);
    // Messages come from the table too (closing after an edit asks first).
    for (const QString& message : p.messages.texts())
        walk.check(QStringLiteral("message box"), message);

    QVERIFY2(walk.faults.isEmpty(), qPrintable(QStringLiteral("still unmarked:\n") + walk.faults.join('\n')));
}

void TestCaptions::noTextFromASiblingModelsBlock()
{
    // The shared texts the window walk does not reach: the buttons of the message boxes, the file
    // dialog's captions, the compiler's and the file-safety messages, the gap question and the
    // report. With every index marked, none may carry the mark of a sibling model's block.
    Program p(Moment::AtStart, 0);
    QVERIFY(p.start);
    const LanguageTable& lang = p.start->context().lang;
    QCOMPARE(lang.text(1000), QStringLiteral("«1000»"));
    QStringList texts;
    QStringList faults;
    auto look = [&](const QString& where, const QString& text) {
        QVERIFY2(!text.isEmpty(), qPrintable(where));
        if (!foreignMarks(text).isEmpty())
            faults.append(QStringLiteral("%1: \"%2\"").arg(where, text));
    };

    // The Qt message boxes of a program that shows its own: Step 5 without a bin folder.
    const QDir config(p.dir.filePath(QStringLiteral("PROJECTS/") + kConfiguration));
    QVERIFY(QDir(config.filePath(QStringLiteral("bin"))).removeRecursively());
    ProgramStart own(p.dir.path(), nullptr);
    QCOMPARE(own.context().lang.text(0), QStringLiteral("«0»"));
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = true;
        look(QStringLiteral("message box"), box->text());
        for (QAbstractButton* button : box->buttons())
            look(QStringLiteral("message box button"), button->text());
        box->done(0);
    });
    poll.start(20);
    click(find(own.mainWindow(), "Btn_CreateBin"));
    poll.stop();
    QVERIFY(shown);
    // The texts the buttons of other boxes take are the same four, by the same function.
    ScriptedMessages messages;

    const FileDialogTexts dialog = FileDialogTexts::from([&](int i) { return lang.text(i); });
    for (const QString& caption :
        {dialog.open, dialog.save, dialog.cancel, dialog.fileName, dialog.fileType, dialog.lookIn})
        look(QStringLiteral("file dialog"), caption);

    const ConfigurationFiles files = ConfigurationFiles::inFolder(config.path());
    look(QStringLiteral("compile"),
        compileAndWriteImages(files, config.filePath(QStringLiteral("bin")), QLatin1Char('.'), &lang));
    writeFile(config.filePath(QStringLiteral("DALI2_Access.xml")), "<DALI2_Access><DALI2_Functions_Rules>");
    look(QStringLiteral("compile fault"), compileConfiguration(files, QLatin1Char('.'), &lang).error);

    TableGap gap;
    gap.table = RuleTable::DaliSetAccess;
    gap.gap = {2, 1};
    gap.tableName = QStringLiteral("Set Access");
    look(QStringLiteral("gap question"), keyGapQuestion(lang, gap));

    // Files another program changed, and one that could not be read.
    const QString parGen = config.filePath(QStringLiteral("ParGen.xml"));
    EditedFiles edited;
    edited.opened({parGen});
    writeFile(parGen, "<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>");
    edited.readFailed(parGen);
    QCOMPARE(edited.beforeSave(messages, lang), EditedFiles::Go::Save);
    edited.saved(parGen);
    edited.afterSave(messages, lang);
    QCOMPARE(messages.texts().size(), 2);
    for (const QString& text : messages.texts())
        look(QStringLiteral("file safety"), text);

    QFile::remove(config.filePath(QStringLiteral("DALI2_Access.xml")));
    const ReportDocument report
        = buildReport(snapshotConfiguration(config.path(), lang), lang, QDateTime::currentDateTime());
    look(QStringLiteral("report"), report.html + report.title + report.footer + report.pageNumbers);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestCaptions::walkSeesEveryKindOfText()
{
    // Before a change the program speaks English. The walk must name a text of every kind it
    // looks at, or a window could pass only because the walk missed its controls.
    Program p(Moment::AfterChange, 0);
    QVERIFY(p.start);
    CaptionWalk walk;
    for (const WindowCase& c : windowCases()) {
        for (const char* name :
            {"main window", "Set Communication, BACnet/IP", "DALI Access", "Update Device", "Import EDE, BACnet/IP"}) {
            if (QByteArray(c.name) == name)
                c.walker(p, walk);
        }
    }
    const struct {
        const char* kind;
        const char* fault;
    } expected[] = {
        {"window title", "TFDALI_Access (page 1) title: \"DALI Access\""},
        {"button", "TFMain / Btn_New: \"New Configuration\""},
        {"hint", "TFMain / Btn_New hint: \"Create a new configuration for the device\""},
        {"label", "TFMain / L_Begin: \"Begin\""},
        {"header band", "TFDALI_Access (page 1) / L_SW_Desc: "},
        {"group box", "FParGen / GB_DALI: "},
        {"check box", "FParGen / CB_DALI_En_DALI2: "},
        {"tab", "TFDALI_Access (page 1) / PC_DALI tab 0: "},
        {"list item", "TFBoot / CB_Update_Options item 0: "},
        {"table heading", "TFDALI_Access (page 2) / ASG column 1 heading: "},
        {"table heading hint", "TFDALI_Access (page 2) / ASG column 1 heading hint: "},
        {"header menu", "TFDALI_Access (page 1) / ACG_DALI_Device column 2 header menu: \"Select All\""},
        {"header menu with a value", "ACG_DALI_Device column 3 header menu: \"Select All None\""},
        {"row name", "TFDALI_Access (page 1) / ACG_DALI_Device row 1: \"DALI ID Device 0\""},
        {"nested window", "TFImportEDEFile / Btn_Select_All: \"Select All\""},
        {"file dialog", "open-file dialog filter: \"BACnet EDE File (*.csv)\""},
        {"a fixed text out of its window", "TFImportEDEFile / Btn_OK: \"OK\""},
    };
    QStringList missed;
    for (const auto& e : expected) {
        const QString fault = QString::fromUtf8(e.fault);
        if (std::none_of(walk.faults.cbegin(), walk.faults.cend(), [&](const QString& f) { return f.contains(fault); }))
            missed.append(QString::fromLatin1(e.kind));
    }
    QVERIFY2(missed.isEmpty(),
        qPrintable(QStringLiteral("not seen: ") + missed.join(QStringLiteral(", ")) + QStringLiteral("\nseen:\n")
            + walk.faults.join('\n')));
}

void TestCaptions::captionsFitInEveryShippedLanguage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("window");
    const QDir shipped(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE"));
    QStringList paths{QStringLiteral(TARVEX_SOURCE_DIR "/src/lang/English.lng")};
    for (const QString& name : shipped.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name))
        paths.append(shipped.filePath(name));
    const QList<WindowCase> cases = windowCases();
    for (const QString& path : paths) {
        for (int i = 0; i < cases.size(); ++i)
            QTest::addRow("%s, %s", qPrintable(QFileInfo(path).baseName()), cases.at(i).name) << path << i;
    }
}

void TestCaptions::captionsFitInEveryShippedLanguage()
{
    // Buttons, check boxes and one-line labels at their places: none may be narrower than its
    // text needs.
    QFETCH(QString, path);
    QFETCH(int, window);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString language = QFileInfo(path).baseName();
    const WindowCase c = windowCases().at(window);
    Program p(language, file.readAll(), language, c.bacnetType);
    QVERIFY(p.start);
    QCOMPARE(p.start->context().settings.language, language);
    showAndWait(p.main());
    FitWalk walk;
    c.walker(p, walk);
    QVERIFY2(walk.faults.isEmpty(), qPrintable(QStringLiteral("cut:\n") + walk.faults.join('\n')));
}

QTEST_MAIN(TestCaptions)
#include "test_captions.moc"
