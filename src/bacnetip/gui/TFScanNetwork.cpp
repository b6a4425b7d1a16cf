/*
 * Looks for BACnet/IP devices, lists them as they answer and reads the objects of a chosen one
 * into a temporary EDE file. A scan fills the table through addDevice and ends in scanEnded; a
 * read ends in readEnded, which closes the window with OK once the file is saved. Both share one
 * client, one progress bar and one status line, and busy() keeps a second job from starting. A
 * table row doubles as the index into the scan's device list, so rows must stay in the order
 * found. FormShow acts on the values of setConfiguration, which therefore comes first.
 */
#include "bacnetip/gui/TFScanNetwork.h"

#include "bacnetip/BACnetIpTexts.h"
#include "bacnetip/gui/NetworkWindowParts.h"
#include "common/files.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvex {

// The scan and the reader are both built on client_, which is declared before them, so it exists
// before they do and is destroyed after them.
TFScanNetwork::TFScanNetwork(ProgramContext& ctx, QWidget* parent)
    : ProgramDialog(QStringLiteral("TFScanNetwork"), parent)
    , ctx_(ctx)
    , scan_(client_)
    , reader_(client_)
{
    rememberSizeIn(ctx_.settings.windowSizes);
    QVBoxLayout* layout = createHeaderLayout();

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(10, 8, 10, 6);
    topLayout->setSpacing(8);
    addressesLabel_ = new QLabel(top);
    addressesLabel_->setObjectName(QStringLiteral("L_Scan_Addresses"));
    addresses_ = new QLineEdit(top);
    addresses_->setObjectName(QStringLiteral("E_Scan_Addresses"));
    addresses_->setClearButtonEnabled(true);
    addressesLabel_->setBuddy(addresses_);
    scanButton_ = networkWindowButton(top, "Btn_Scan", QStyle::SP_BrowserReload);
    cancelButton_ = networkWindowButton(top, "Btn_Cancel_Scan", QStyle::SP_BrowserStop);
    topLayout->addWidget(addressesLabel_);
    topLayout->addWidget(addresses_, 1);
    topLayout->addWidget(scanButton_);
    topLayout->addWidget(cancelButton_);
    layout->addWidget(top);

    devicesTable_ = addResultTable(this, layout, QStringLiteral("ASG_Devices"), 5, QMargins(10, 0, 10, 0));

    const ProgressPart state
        = addProgressPart(this, layout, QStringLiteral("PB_Scan"), QStringLiteral("L_Scan_Status"));
    progress_ = state.bar;
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_ = state.status;

    QHBoxLayout* buttons = addButtonRow(this, layout);
    readButton_ = networkWindowButton(buttons->parentWidget(), "Btn_Read_Objects", QStyle::SP_ArrowDown);
    closeButton_ = networkWindowButton(buttons->parentWidget(), "Btn_Close", QStyle::SP_DialogCloseButton);
    buttons->addWidget(readButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);

    connect(scanButton_, &QPushButton::clicked, this, &TFScanNetwork::Btn_ScanClick);
    connect(cancelButton_, &QPushButton::clicked, this, &TFScanNetwork::Btn_CancelClick);
    connect(readButton_, &QPushButton::clicked, this, &TFScanNetwork::Btn_Read_ObjectsClick);
    connect(closeButton_, &QPushButton::clicked, this, &TFScanNetwork::reject);
    connect(addresses_, &QLineEdit::returnPressed, this, &TFScanNetwork::Btn_ScanClick);
    connect(devicesTable_, &QTableWidget::cellDoubleClicked, this, &TFScanNetwork::Btn_Read_ObjectsClick);
    connect(&scan_, &NetworkScan::deviceFound, this, &TFScanNetwork::addDevice);
    // The scan's progress goes to the bar unchanged, on the 0 to 100 range that Btn_ScanClick
    // restores, since a read leaves the range at its own total.
    connect(&scan_, &NetworkScan::progressChanged, progress_, &QProgressBar::setValue);
    connect(&scan_, &NetworkScan::finished, this, &TFScanNetwork::scanEnded);
    connect(&reader_, &DeviceObjectReader::progressChanged, this, [this](int done, int total) {
        // A range of 0 to 0 would turn the bar into Qt's endless busy display, so a total of 0
        // counts as 1. With 3 of 12 done, the range is 0 to 12 and the value 3.
        progress_->setRange(0, qMax(1, total));
        progress_->setValue(done);
        status_->setText(fillNumbers(ctx_.lang.text(ScanText::Reading), {done, total}));
    });
    connect(&reader_, &DeviceObjectReader::finished, this, &TFScanNetwork::readEnded);

    setMinimumSize(560, 360);
    resize(720, 440);
    setSizeGripEnabled(true);
    Set_Lang();
}

TFScanNetwork::~TFScanNetwork()
{
    // Both jobs are stopped here, while the members and child widgets that their signals reach
    // still exist.
    scan_.cancel();
    reader_.cancel();
}

void TFScanNetwork::Set_Lang()
{
    using namespace ScanText;
    const LanguageTable& l = ctx_.lang;
    setWindowTitle(l.text(Title));
    header()->setDescription(l.text(Description));
    addressesLabel_->setText(l.text(Addresses));
    addresses_->setToolTip(l.text(AddressesHint));
    addresses_->setPlaceholderText(l.text(AddressesHint));
    scanButton_->setText(l.text(Scan));
    cancelButton_->setText(l.text(Cancel));
    readButton_->setText(l.text(ReadObjects));
    closeButton_->setText(l.text(Close));
    devicesTable_->setHorizontalHeaderLabels(
        {l.text(Instance), l.text(Address), l.text(MaxApdu), l.text(Segmentation), l.text(Vendor)});
}

void TFScanNetwork::setConfiguration(int bacnetType, quint16 port)
{
    bacnetType_ = bacnetType;
    // Port 0 stands for no port given and becomes 47808, the standard BACnet/IP port. The value is
    // used both for binding and as the port handed to parsePeer.
    port_ = port == 0 ? 47808 : port;
}

void TFScanNetwork::FormShow()
{
    // The same window object can be shown again, so the result of an earlier showing is dropped
    // first; after a cancelled showing the caller then finds an empty edeFile().
    edeFile_.clear();
    deviceAddress_.clear();
    devicesTable_->setRowCount(0);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    // Only type 0 can be scanned. Any other type gets an explaining status line and disabled
    // inputs, and Btn_ScanClick checks the type again.
    const bool ip = bacnetType_ == 0;
    status_->setText(ip ? QString() : ctx_.lang.text(ScanText::Mstp));
    addresses_->setEnabled(ip);
    scanButton_->setEnabled(ip);
    readButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    if (ip)
        addresses_->setFocus();
}

void TFScanNetwork::done(int result)
{
    // Leaving stops what runs, so no answer lands in a closed window.
    scan_.cancel();
    reader_.cancel();
    ProgramDialog::done(result);
}

bool TFScanNetwork::ensureBound()
{
    // The client stays bound between scans, so this writes to the status line only when it binds:
    // an error that ends the scan, or a note naming the port taken instead.
    if (client_.isBound())
        return true;
    const BACnetClient::Bound bound = client_.bind(port_);
    if (!bound.ok) {
        status_->setText(fillTexts(ctx_.lang.text(ScanText::NoPort), {bound.error}));
        return false;
    }
    if (bound.fallback)
        status_->setText(fillNumbers(ctx_.lang.text(ScanText::PortTaken), {bound.port}));
    return true;
}

void TFScanNetwork::setBusy(bool busy)
{
    scanButton_->setEnabled(!busy && bacnetType_ == 0);
    addresses_->setEnabled(!busy && bacnetType_ == 0);
    cancelButton_->setEnabled(busy);
    // Called after a job, this offers reading again only if the table has a row to read.
    readButton_->setEnabled(!busy && devicesTable_->rowCount() > 0);
}

void TFScanNetwork::Btn_ScanClick()
{
    if (busy() || bacnetType_ != 0)
        return;
    ScanSettings settings;
    settings.waitMs = waitMs_;
    // Blanks, commas and semicolons separate addresses, alone or in runs: "a, b;c" gives a, b and
    // c. Skipping empty parts makes a blank field an empty list rather than one bad address.
    const QStringList parts
        = addresses_->text().split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const std::optional<BACnetPeer> peer = parsePeer(part, port_);
        // The first address that cannot be parsed ends the click before the table is emptied, so
        // the devices of the last scan stay listed.
        if (!peer) {
            status_->setText(fillTexts(ctx_.lang.text(ScanText::BadAddresses), {part}));
            return;
        }
        settings.targets << *peer;
    }
    // With no address typed, the question goes to the whole local network by broadcast; typed
    // addresses are asked without it.
    if (settings.targets.isEmpty())
        settings.broadcasts << BACnetPeer{QHostAddress(QHostAddress::Broadcast), port_};
    // Cleared before binding, so that whatever stands in the line afterwards can only be the port
    // note. It is kept as the first line, above the scanning text.
    status_->clear();
    if (!ensureBound())
        return;
    const QString portNote = status_->text();
    devicesTable_->setRowCount(0);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_->setText(portNote.isEmpty() ? ctx_.lang.text(ScanText::Scanning)
                                        : portNote + QLatin1Char('\n') + ctx_.lang.text(ScanText::Scanning));
    // Set before the start, so that a scan ending at once would have its setBusy(false) come last
    // and not be undone.
    setBusy(true);
    scan_.start(settings);
}

void TFScanNetwork::Btn_CancelClick()
{
    scan_.cancel();
    reader_.cancel();
}

void TFScanNetwork::addDevice(const DeviceFound& device)
{
    // The count before the insertion is the new row's index, so the first device gets row 0 and
    // the status line says 1.
    const int row = devicesTable_->rowCount();
    devicesTable_->insertRow(row);
    // The order of the cells must match the header labels in Set_Lang and the five columns made in
    // the constructor.
    const QStringList cells{QString::number(device.info.instance), device.peer.text(),
        QString::number(device.info.maxApdu), segmentationName(device.info.segmentation),
        QString::number(device.info.vendor)};
    for (int c = 0; c < cells.size(); ++c)
        devicesTable_->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    // The first device is selected at once, so Read Objects has a row to work on without a click.
    if (row == 0)
        devicesTable_->selectRow(0);
    status_->setText(fillNumbers(ctx_.lang.text(ScanText::Found), {row + 1}));
}

void TFScanNetwork::scanEnded(bool cancelled)
{
    setBusy(false);
    progress_->setValue(100);
    const int found = devicesTable_->rowCount();
    // Cancelling counts as such only when nothing was found. Stopped after 2 devices, the scan
    // reports 2 found, and they can still be read.
    if (cancelled && found == 0)
        status_->setText(ctx_.lang.text(ScanText::Cancelled));
    else
        status_->setText(
            found == 0 ? ctx_.lang.text(ScanText::NoDevice) : fillNumbers(ctx_.lang.text(ScanText::Found), {found}));
}

void TFScanNetwork::Btn_Read_ObjectsClick()
{
    // A double click on the table arrives here too and is not held back by the disabled button,
    // hence the check.
    if (busy())
        return;
    const int row = devicesTable_->currentRow();
    // currentRow() is -1 when no row is current; the upper bound keeps the row valid as an index
    // into the scan's list.
    if (row < 0 || row >= scan_.devices().size()) {
        status_->setText(ctx_.lang.text(ScanText::ChooseDevice));
        return;
    }
    // The row is remembered because the user can select another one during the read, and readEnded
    // must name the file after the device that was read. The list itself cannot change meanwhile,
    // as no scan starts while busy.
    readingRow_ = row;
    const DeviceFound& d = scan_.devices().at(row);
    setBusy(true);
    reader_.start(d.peer, d.info.instance, d.info.maxApdu, d.source);
}

void TFScanNetwork::readEnded(bool ok)
{
    setBusy(false);
    if (!ok) {
        // The reader reports a cancel as a failure with this fixed word, which is shown as the
        // cancelled text and not as an error.
        status_->setText(reader_.error() == QLatin1String("cancelled")
                ? ctx_.lang.text(ScanText::Cancelled)
                : fillTexts(ctx_.lang.text(ScanText::ReadFailed), {reader_.error()}));
        return;
    }
    const DeviceFound& d = scan_.devices().at(readingRow_);
    // Instance 1234 gives device-1234.csv. The folder is a QTemporaryDir member and is removed
    // with this window object, so the import has to read the file before that.
    const QString path = QDir(files_.path()).filePath(QStringLiteral("device-%1.csv").arg(d.info.instance));
    const SaveResult saved = saveFileAtomically(
        path, edeFileBytes(QStringLiteral("Device %1").arg(d.info.instance), d.info.instance, reader_.objects()));
    if (!saved.ok) {
        status_->setText(fillTexts(ctx_.lang.text(ScanText::ReadFailed), {saved.error}));
        return;
    }
    edeFile_ = path;
    // The rules name the slave by its address alone when it listens on the standard port.
    deviceAddress_ = d.peer.host.toString();
    accept();
}

} // namespace tarvex
