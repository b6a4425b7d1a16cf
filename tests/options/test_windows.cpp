/*
 * Opens the options and about windows on a temporary program folder, clicks in them like a user
 * and checks what they show, store and open. Each test prepares a Program, passes its ctx to the
 * window, shows it and finds the widgets by their object names; stored settings are then read back
 * from the same ctx. Questions are answered from program.messages, and http addresses go to
 * catcher_ instead of a browser. Several tests hide a window and show it again, because an opening
 * reloads what is stored.
 */
#include "app/gui/TFAbout.h"
#include "app/gui/TFOptions.h"
#include "common/constants.h"
#include "support/Files.h"
#include "support/TemporaryProgram.h"
#include "support/UrlCatcher.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QUrlQuery>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// A program folder with its LANGUAGE folder, the built-in texts and scripted message boxes.
struct Program : TemporaryProgram {
    QString languageFile(const QString& name) const { return QDir(ctx.folders.languageDir).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const { writeFile(languageFile(name), bytes); }
    // The number is padded to two digits, Lang01 to Lang13, so that the order by name is also the
    // order by number, on which languagePages relies.
    void addLanguages(int n) const
    {
        for (int i = 1; i <= n; ++i)
            write(QStringLiteral("Lang%1.lng").arg(i, 2, 10, QLatin1Char('0')), "STR0 = x\r\n");
    }
    // The picture comes from the source tree. QFile::copy does not overwrite, so a file already in
    // the folder would stay.
    void addDefaultFlag() const
    {
        QFile::copy(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/DefaultFlag.bmp"),
            languageFile(QStringLiteral("DefaultFlag.bmp")));
    }
};

// Slots count from 1 to 6, as in the object names of the labels.
QLabel* nameLabel(QWidget& window, int slot)
{
    return find<QLabel>(window, QStringLiteral("L_Language_%1").arg(slot));
}
QLabel* flagLabel(QWidget& window, int slot)
{
    return find<QLabel>(window, QStringLiteral("Img_Flag_%1").arg(slot));
}

// Clicks the first characters of a one-link label (left or right aligned).
void clickLink(QLabel* label)
{
    // The label's text is HTML, so the tags are removed before measuring; with them the width
    // would be too large and a right-aligned click would miss the link.
    const int textWidth
        = label->fontMetrics().horizontalAdvance(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
    // Three pixels inside the text: with a label 300 wide and a text of 100, a right-aligned link
    // is clicked at 203 and a left-aligned one at 3.
    const int x = (label->alignment() & Qt::AlignRight) ? label->width() - textWidth + 3 : 3;
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(x, label->height() / 2));
}

// A picture that has passed through a pixmap can come back in another pixel format. Both sides are
// brought to the same one so that only the colours are compared.
QImage flat(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        catcher_.urls.clear();
        // From here on http addresses opened through QDesktopServices arrive in the open slot of
        // catcher_. Only this scheme is redirected.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher_, "open");
    }
    // Removed after each row, so that no handler still points to catcher_ once the test object is
    // gone.
    void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    // Pages of six slots stepped with Next and back with Previous.
    void languagePages_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QList<int>>("slotsPerPage");
        // With no files there is still a first page to check, so the list holds one entry of zero
        // filled slots.
        QTest::newRow("none") << 0 << QList<int>{0};
        QTest::newRow("six") << 6 << QList<int>{6};
        QTest::newRow("seven") << 7 << QList<int>{6, 1};
        QTest::newRow("thirteen") << 13 << QList<int>{6, 6, 1};
    }
    void languagePages()
    {
        QFETCH(int, files);
        QFETCH(QList<int>, slotsPerPage);
        Program program;
        program.addLanguages(files);
        program.addDefaultFlag();
        TFOptions options(program.ctx);
        showAndWait(options);

        // Rounds up: 7 files give 12 / 6 = 2 pages and 13 give 18 / 6 = 3. No files give 5 / 6 =
        // 0, so the label then reads "Page 1 / 0".
        const int pageCount = (files + 5) / 6;
        auto* pageLabel = find<QLabel>(options, "L_Page");
        auto* previous = find<QPushButton>(options, "Btn_Previous");
        auto* next = find<QPushButton>(options, "Btn_Next");
        // A failed comparison leaves only this lambda; the test is marked as failed but goes on
        // with the next page.
        auto checkPage = [&](int page) {
            QCOMPARE(options.shownPage(), page);
            QCOMPARE(pageLabel->text(), QStringLiteral("Page %1 / %2").arg(page).arg(pageCount));
            // isHidden() asks for the widget's own state, so the result does not depend on whether
            // its tab or window is on screen.
            QCOMPARE(previous->isHidden(), page == 1);
            // Greater or equal, because without files page 1 is compared with a count of 0 and
            // Next must be hidden there too.
            QCOMPARE(next->isHidden(), page >= pageCount);
            for (int slot = 1; slot <= 6; ++slot) {
                const bool filled = slot <= slotsPerPage.at(page - 1);
                QCOMPARE(nameLabel(options, slot)->isHidden(), !filled);
                QCOMPARE(flagLabel(options, slot)->isHidden(), !filled);
                if (filled) {
                    // Page 2, slot 1 gives (2 - 1) * 6 + 1 = 7, so "Lang07" is expected.
                    QCOMPARE(nameLabel(options, slot)->text(),
                        QStringLiteral("Lang%1").arg((page - 1) * 6 + slot, 2, 10, QLatin1Char('0')));
                    QCOMPARE(flagLabel(options, slot)->pixmap().size(), QSize(48, 48));
                }
            }
        };

        checkPage(1);
        for (int page = 2; page <= pageCount; ++page) {
            QTest::mouseClick(next, Qt::LeftButton);
            checkPage(page);
        }
        // Without files the loop above does not run and the window stays on page 1, not on page 0.
        const int last = qMax(pageCount, 1);
        // Next is hidden on the last page and cannot be clicked, so its handler is called
        // directly; the page must not move past the end.
        options.Btn_NextClick();
        checkPage(last);
        for (int page = last - 1; page >= 1; --page) {
            QTest::mouseClick(previous, Qt::LeftButton);
            checkPage(page);
        }
        // The same at the other end: the handler of the hidden Previous button must leave page 1
        // in place.
        options.Btn_PreviousClick();
        checkPage(1);
    }

    // A language's own picture, else the default one, else none; an unreadable picture is none.
    void flagPictures()
    {
        Program program;
        // By name these three come into slots 1, 2 and 3: one with a picture of its own, one
        // without and one with an unreadable file.
        for (const char* name : {"Aaa.lng", "Bbb.lng", "Ccc.lng"})
            program.write(QLatin1String(name), "STR0 = x\r\n");
        // Made in the 48 x 48 size of the flag labels, so the pixels can be compared without any
        // scaling.
        QImage own(48, 48, QImage::Format_RGB32);
        own.fill(QColor(200, 20, 20));
        QVERIFY(own.save(program.languageFile(QStringLiteral("Aaa.bmp")), "BMP"));
        program.write(QStringLiteral("Ccc.bmp"), "not a picture");
        program.addDefaultFlag();

        TFOptions options(program.ctx);
        showAndWait(options);
        QCOMPARE(flat(flagLabel(options, 1)->pixmap().toImage()), flat(own));
        QCOMPARE(flat(flagLabel(options, 2)->pixmap().toImage()),
            flat(QImage(program.languageFile(QStringLiteral("DefaultFlag.bmp")))));
        // The default picture exists at this point, so an unreadable picture does not fall back to
        // it. The language can still be picked by its name.
        QVERIFY(flagLabel(options, 3)->isHidden());
        QVERIFY(!nameLabel(options, 3)->isHidden());
        options.hide();

        // With the default gone, the second opening has to look at the folder again: slot 1 keeps
        // its own picture and slot 2 loses the borrowed one.
        QVERIFY(QFile::remove(program.languageFile(QStringLiteral("DefaultFlag.bmp"))));
        showAndWait(options);
        QVERIFY(!flagLabel(options, 1)->isHidden());
        QVERIFY(flagLabel(options, 2)->isHidden());
        QVERIFY(!nameLabel(options, 2)->isHidden());
    }

    // Picking a language applies it at once; only OK stores it.
    void languageChoice_data()
    {
        // Both rows expect the same texts, so the window has to show the new language itself even
        // when nothing is connected to languageChosen.
        QTest::addColumn<bool>("withHook");
        QTest::newRow("main window hook") << true;
        QTest::newRow("no hook") << false;
    }
    void languageChoice()
    {
        QFETCH(bool, withHook);
        Program program;
        // The file starts with a UTF-8 byte order mark. The paragraph signs enclose the second
        // text and are not shown, but the blank before the closing one is kept and separates the
        // label from the language name.
        program.write(QStringLiteral("Deutsch.lng"),
            "\xEF\xBB\xBFSTR302 = Sprache\r\nSTR304 = \xC2\xB6Gew\xC3\xA4hlte Sprache : \xC2\xB6\r\n");
        program.write(QStringLiteral("English.lng"), "STR0 = Begin\r\n");
        TFOptions options(program.ctx);
        int hookCalls = 0;
        if (withHook)
            QObject::connect(&options, &TFOptions::languageChosen, &options, [&] {
                // The count shows that the signal comes once for an accepted choice and not at all
                // for a refused one.
                ++hookCalls;
                options.Set_Lang();
            });
        showAndWait(options);
        auto* tabs = find<QTabWidget>(options, "PC_Options");
        auto* selected = find<QLabel>(options, "L_Selected_Language");
        QCOMPARE(selected->text(), QStringLiteral("Selected Language : English"));
        QCOMPARE(nameLabel(options, 1)->text(), QStringLiteral("Deutsch"));

        // The first question is answered with no, after which texts, language in use and hook
        // count must be unchanged.
        program.messages.answers = {false};
        QTest::mouseClick(nameLabel(options, 1), Qt::LeftButton);
        QCOMPARE(program.messages.texts(), QStringList{"Do you want to change the Language from English to Deutsch?"});
        QCOMPARE(program.ctx.lang.text(302), QStringLiteral("Language"));
        QCOMPARE(options.languageInUse(), QStringLiteral("English"));
        QCOMPARE(hookCalls, 0);

        // Emptied so that the count below covers only the second question.
        program.messages.clear();
        program.messages.answers = {true};
        QTest::mouseClick(nameLabel(options, 1), Qt::LeftButton);
        QCOMPARE(program.messages.shown.size(), 1);
        QCOMPARE(options.languageInUse(), QStringLiteral("Deutsch"));
        QCOMPARE(program.ctx.lang.text(302), QStringLiteral("Sprache"));
        // Deutsch.lng has no text 303, so the built-in English one stays in use.
        QCOMPARE(program.ctx.lang.text(303), QStringLiteral("Connection Options"));
        QCOMPARE(hookCalls, withHook ? 1 : 0);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Sprache"));
        QCOMPARE(selected->text(), QString::fromUtf8("Gewählte Sprache : Deutsch"));
        // The choice is already visible everywhere in the window, but the stored setting changes
        // only with OK.
        QCOMPARE(program.ctx.settings.language, QStringLiteral("English"));

        QTest::mouseClick(find<QPushButton>(options, "Btn_Cancel"), Qt::LeftButton);
        QCOMPARE(options.result(), int(QDialog::Rejected));
        QCOMPARE(program.ctx.settings.language, QStringLiteral("English"));

        showAndWait(options);
        // The new opening takes the language from the settings, so the cancelled choice is gone.
        // The texts loaded for it remain, which is why the label is German while the name reads
        // English.
        QCOMPARE(options.languageInUse(), QStringLiteral("English"));
        QCOMPARE(selected->text(), QString::fromUtf8("Gewählte Sprache : English"));
        program.messages.answers = {true};
        // The picture is as good as the name.
        program.addDefaultFlag();
        // The picture was added while the window was open, and the flags are loaded at an opening,
        // so it is opened once more before the flag is clicked.
        options.hide();
        showAndWait(options);
        QTest::mouseClick(flagLabel(options, 1), Qt::LeftButton);
        QCOMPARE(options.languageInUse(), QStringLiteral("Deutsch"));
        QTest::mouseClick(find<QPushButton>(options, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(options.result(), int(QDialog::Accepted));
        QCOMPARE(program.ctx.settings.language, QStringLiteral("Deutsch"));
    }

    // The update box can be used only with internet ticked, and the check button only with both
    // ticked. A disabled update box still shows its stored tick, as the second row expects.
    void updateCheckBox_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("updateEnabled");
        QTest::addColumn<bool>("checkEnabled");
        QTest::newRow("both off") << false << false << false << false;
        QTest::newRow("update ticked, internet off") << false << true << false << false;
        QTest::newRow("internet only") << true << false << true << false;
        QTest::newRow("both on") << true << true << true << true;
    }
    void updateCheckBox()
    {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        QFETCH(bool, updateEnabled);
        QFETCH(bool, checkEnabled);
        Program program;
        program.ctx.settings.enableInternet = internet;
        program.ctx.settings.enableUpdate = update;
        TFOptions options(program.ctx);
        showAndWait(options);
        auto* cbEnCon = find<QCheckBox>(options, "CB_En_Con");
        auto* cbUpdate = find<QCheckBox>(options, "CB_Update");
        auto* check = find<QPushButton>(options, "Btn_Check_Update");
        QCOMPARE(cbEnCon->isChecked(), internet);
        QCOMPARE(cbUpdate->isChecked(), update);
        QCOMPARE(cbUpdate->isEnabled(), updateEnabled);
        QCOMPARE(check->isEnabled(), checkEnabled);

        // Flipping the internet box flips the rest; a disabled update box keeps its tick.
        find<QTabWidget>(options, "PC_Options")->setCurrentIndex(1);
        // The page with the boxes was made current first, because a mouse click needs the box on
        // screen.
        clickCheckBox(cbEnCon);
        QCOMPARE(cbUpdate->isEnabled(), !internet);
        QCOMPARE(cbUpdate->isChecked(), update);
        // The internet state is now reversed: the row with update ticked and internet off ends
        // with the button enabled, the row with both on ends with it disabled.
        QCOMPARE(check->isEnabled(), !internet && update);
    }

    // Clearing the internet box and OK stores the update box's remaining tick.
    void disabledUpdateTickIsStored()
    {
        Program program;
        program.ctx.settings.enableInternet = true;
        program.ctx.settings.enableUpdate = true;
        TFOptions options(program.ctx);
        showAndWait(options);
        find<QTabWidget>(options, "PC_Options")->setCurrentIndex(1);
        clickCheckBox(find<QCheckBox>(options, "CB_En_Con"));
        QTest::mouseClick(find<QPushButton>(options, "Btn_OK"), Qt::LeftButton);
        // Only the internet setting is cleared; the tick in the disabled update box is stored as
        // it stands, so it is back when internet is allowed again.
        QCOMPARE(program.ctx.settings.enableInternet, false);
        QCOMPARE(program.ctx.settings.enableUpdate, true);
    }

    void okAndCancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("stored");
        QTest::newRow("OK") << "Btn_OK" << true;
        QTest::newRow("Cancel") << "Btn_Cancel" << false;
    }
    void okAndCancel()
    {
        QFETCH(QString, button);
        QFETCH(bool, stored);
        Program program;
        // A copy taken before the window exists, so that later changes to the settings cannot
        // reach it.
        const ProgramSettings before = program.ctx.settings;
        TFOptions options(program.ctx);
        showAndWait(options);
        auto* tabs = find<QTabWidget>(options, "PC_Options");
        tabs->setCurrentIndex(1);
        // Internet has to be ticked first: until then the update box is disabled and would ignore
        // the click.
        clickCheckBox(find<QCheckBox>(options, "CB_En_Con"));
        clickCheckBox(find<QCheckBox>(options, "CB_Update"));
        tabs->setCurrentIndex(2);
        clickCheckBox(find<QCheckBox>(options, "CB_Soft_Set_Jump_Table"));
        clickCheckBox(find<QCheckBox>(options, "CB_DoubleClick_Auto_Size"));
        QTest::mouseClick(find<QPushButton>(options, button.toLatin1().constData()), Qt::LeftButton);

        QVERIFY(options.isHidden());
        QCOMPARE(options.result(), int(stored ? QDialog::Accepted : QDialog::Rejected));
        // The settings are compared as a whole with the old values plus the four changes, or with
        // the old values alone after Cancel.
        ProgramSettings expected = before;
        if (stored) {
            expected.enableInternet = expected.enableUpdate = true;
            expected.jumpFieldTables = expected.doubleClickAutoSize = true;
        }
        QCOMPARE(program.ctx.settings, expected);

        // The next opening shows what is stored, on the Language tab.
        showAndWait(options);
        // The window was left on tab 2, so index 0 shows that the opening itself selects the tab.
        QCOMPARE(tabs->currentIndex(), 0);
        for (const char* name : {"CB_En_Con", "CB_Update", "CB_Soft_Set_Jump_Table", "CB_DoubleClick_Auto_Size"})
            QCOMPARE(find<QCheckBox>(options, name)->isChecked(), stored);
    }

    // The check on demand shows the download link or "No Update Available"; both hide again
    // at the next opening.
    void checkOnDemand_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::newRow("newer version") << true;
        QTest::newRow("no newer version") << false;
    }
    void checkOnDemand()
    {
        QFETCH(bool, newer);
        Program program;
        // Both settings have to be on, or the check button would be disabled and ignore the click.
        program.ctx.settings.enableInternet = program.ctx.settings.enableUpdate = true;
        TFOptions options(program.ctx);
        int checks = 0;
        // Takes the place of the real query, so no network is needed and each row decides the
        // result.
        options.setVersionCheck([&] {
            ++checks;
            return newer;
        });
        showAndWait(options);
        find<QTabWidget>(options, "PC_Options")->setCurrentIndex(1);
        auto* result = find<QLabel>(options, "LL_Check_Update");
        QVERIFY(result->isHidden());

        QTest::mouseClick(find<QPushButton>(options, "Btn_Check_Update"), Qt::LeftButton);
        QCOMPARE(checks, 1);
        QVERIFY(!result->isHidden());
        // The label may hold a link in HTML, so only its visible words are compared.
        const QString shown = QTextDocumentFragment::fromHtml(result->text()).toPlainText();
        QCOMPARE(shown,
            newer ? QStringLiteral("New Version Available. Click Here for more Details")
                  : QStringLiteral("No Update Available"));
        // Clicked in both rows at the same place: the link must open the download page, and the
        // plain message must open nothing.
        clickLink(result);
        QCOMPARE(catcher_.urls, newer ? QList<QUrl>{QUrl(downloadPageUrl())} : QList<QUrl>{});
        if (newer)
            QCOMPARE(catcher_.urls.first().fragment(), QStringLiteral("HD40917"));

        // The result belongs to one opening only, so it must be hidden again at the next, although
        // the window object is the same.
        options.hide();
        showAndWait(options);
        QVERIFY(result->isHidden());
    }

    void about()
    {
        Program program;
        TFAbout about(program.ctx);
        showAndWait(about);
        QCOMPARE(about.windowTitle(), QStringLiteral("About..."));
        // All label texts are gathered first, so the check does not depend on the names or the
        // order of the labels.
        QStringList texts;
        for (const QLabel* label : about.findChildren<QLabel*>())
            texts.append(label->text());
        // contains() compares whole strings, so the blanks at the end of some texts have to match
        // as well.
        for (const QString& text : {QStringLiteral("Software Tarvex "), kSoftwareDescription,
                 QStringLiteral("Software Code : "), QStringLiteral("SW40917"), QStringLiteral("Version :"),
                 QStringLiteral("1.000"), QStringLiteral("Document Code :"), QStringLiteral("MN40917")})
            QVERIFY2(texts.contains(text), qPrintable(text));

        // The logo and the web link lead to the same page, so two equal addresses are expected, in
        // the order of the clicks.
        QTest::mouseClick(find<QLabel>(about, "Img_Logo"), Qt::LeftButton);
        clickLink(find<QLabel>(about, "LL_Web"));
        QCOMPARE(catcher_.urls, (QList<QUrl>{QUrl(homePageUrl()), QUrl(homePageUrl())}));
        // The address names the software it was opened from, so the query item must hold the same
        // code as the window shows.
        QCOMPARE(QUrlQuery(catcher_.urls.first()).queryItemValue(QStringLiteral("frompg")), QStringLiteral("SW40917"));

        QTest::mouseClick(find<QPushButton>(about, "Btn_OK"), Qt::LeftButton);
        QVERIFY(about.isHidden());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

private:
    // Shared by all tests of the class; init empties its list, so each row sees only the addresses
    // it opened itself.
    UrlCatcher catcher_;
};

// Widgets need the full application object, unlike the version tests, which do without a GUI.
QTEST_MAIN(TestWindows)
#include "test_windows.moc"
