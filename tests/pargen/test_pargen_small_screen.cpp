// Set Communication on screens too small for it: in MS/TP mode its client area is 831 pixels
// high, which does not fit a 1366 x 768 screen (nor BACnet/IP's 630 an 800 x 600 one). The window
// stays inside the screen, its groups scroll, and OK and Cancel stay in reach. Built once per
// screen size (TARVEX_SCREEN_WIDTH, TARVEX_SCREEN_HEIGHT).

#include "pargen/gui/TFParGen.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/ScriptedMessages.h"
#include "support/TemporaryProgram.h"
#include "support/VirtualScreen.h"
#include "support/WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

class TestParGenSmallScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mstpWindowFitsAndScrolls();
    void growingWindowStaysOnTheScreen();
    void refusedFieldIsScrolledIntoView();

private:
    template <typename T> T* find(const char* name) const { return testing::find<T>(*window_, QLatin1String(name)); }
    void open(const QByteArray& type)
    {
        QVERIFY(writeFile(ctx_->folders.parGenFile, "<Par_Gen><BACnet_Type>" + type + "</BACnet_Type></Par_Gen>"));
        showActive(*window_);
        QTest::qWait(20);
    }
    // The screen area windows may use.
    QRect room() const { return window_->screen()->availableGeometry(); }
    // True when the control stands wholly on the screen and inside the window's client area.
    bool reachable(const QWidget* w) const
    {
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        return w->isVisible() && room().contains(global) && window_->geometry().contains(global);
    }

    std::unique_ptr<TemporaryProgram> program_;
    // The program's context and message boxes.
    ProgramContext* ctx_ = nullptr;
    ScriptedMessages* messages_ = nullptr;
    std::unique_ptr<TFParGen> window_;
};

void TestParGenSmallScreen::init()
{
    program_ = std::make_unique<TemporaryProgram>();
    program_->openFolderAsConfiguration();
    ctx_ = &program_->ctx;
    messages_ = &program_->messages;
    window_ = std::make_unique<TFParGen>(*ctx_);
}

void TestParGenSmallScreen::cleanup()
{
    window_.reset();
    program_.reset();
}

void TestParGenSmallScreen::mstpWindowFitsAndScrolls()
{
    QCOMPARE(window_->screen()->geometry(), QRect(0, 0, TARVEX_SCREEN_WIDTH, TARVEX_SCREEN_HEIGHT));
    open("1");
    QVERIFY2(room().contains(window_->frameGeometry()),
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(window_->frameGeometry().x())
                       .arg(window_->frameGeometry().y())
                       .arg(window_->frameGeometry().width())
                       .arg(window_->frameGeometry().height())));
    QVERIFY(window_->height() < 831);
    QVERIFY(reachable(find<QPushButton>("Btn_OK")));
    QVERIFY(reachable(find<QPushButton>("Btn_Cancel")));

    // The groups scroll, and the last field comes into view with the wheel.
    auto* area = find<QScrollArea>("SA_Groups");
    QVERIFY(area->verticalScrollBar()->isVisible());
    auto* lastBox = find<QCheckBox>("CB_DALI_Disable_Scan");
    QVERIFY(!area->viewport()->rect().contains(QRect(lastBox->mapTo(area->viewport(), QPoint(0, 0)), lastBox->size())));
    const QPoint middle = area->viewport()->rect().center();
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(middle, area->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &wheel);
    }
    QCOMPARE(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
    QVERIFY(area->viewport()->rect().contains(QRect(lastBox->mapTo(area->viewport(), QPoint(0, 0)), lastBox->size())));
    // The scroll bar takes no room from the groups.
    QVERIFY(find<QGroupBox>("GB_DALI")->geometry().right() < area->viewport()->width());
}

// Switching to MS/TP while the window is open grows it; it stays inside the screen.
void TestParGenSmallScreen::growingWindowStaysOnTheScreen()
{
    open("0");
    const bool fits = window_->frameGeometry().height() - window_->height() + 630 <= room().height();
    QCOMPARE(window_->height() == 630, fits);
    QCOMPARE(find<QScrollArea>("SA_Groups")->verticalScrollBar()->isVisible(), !fits);
    // The user drags the window down towards the foot of the screen, then picks MS/TP.
    window_->move(window_->x(), std::max(room().top(), room().bottom() - window_->frameGeometry().height() - 10));
    QTRY_VERIFY(room().contains(window_->frameGeometry()));
    auto* type = find<QComboBox>("CB_BACnet_Type");
    type->setFocus();
    QVERIFY(person::press(Qt::Key_Down));
    QCOMPARE(type->currentIndex(), 1);
    QTRY_VERIFY(room().contains(window_->frameGeometry()));
    QVERIFY(reachable(find<QPushButton>("Btn_OK")));
    QVERIFY(reachable(find<QPushButton>("Btn_Cancel")));
}

// A refused value in a field scrolled out of sight: the field comes into view with the focus.
void TestParGenSmallScreen::refusedFieldIsScrolledIntoView()
{
    open("1");
    auto* area = find<QScrollArea>("SA_Groups");
    auto* field = find<QLineEdit>("E_BACnet_Ser_ID"); // MAC address, near the top of the groups
    field->setText("128");
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QTest::mouseClick(find<QPushButton>("Btn_OK"), Qt::LeftButton);
    QCOMPARE(messages_->texts(), QStringList{"Error BACnet!! MAC Address must be between 0 and 127"});
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(area->viewport()->rect().contains(QRect(field->mapTo(area->viewport(), QPoint(0, 0)), field->size())));
}

TARVEX_TEST_MAIN_ON_SCREEN(TestParGenSmallScreen, TARVEX_SCREEN_WIDTH, TARVEX_SCREEN_HEIGHT)
#include "test_pargen_small_screen.moc"
