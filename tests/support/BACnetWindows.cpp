#include "support/BACnetWindows.h"

#include "support/Files.h"

#include <QTimer>
#include <QtTest>

namespace tarvex::testing {

void BACnetAccessProgram::setType(const QByteArray& type)
{
    writeFile(ctx.folders.parGenFile,
        "<Par_Gen><BACnet_IP1>192</BACnet_IP1><BACnet_Type>" + type + "</BACnet_Type></Par_Gen>");
}

void whileImportWindowShows(TFBACnetAccess& w, std::function<void(TFImportEDEFile&)> act)
{
    // The second turn of the event loop: the window's exec() runs and its showing is done.
    QTimer::singleShot(0, &w, [&w, act] {
        QTimer::singleShot(0, &w, [&w, act] {
            TFImportEDEFile* dialog = w.importWindow();
            QVERIFY(dialog->isVisible());
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    });
}

} // namespace tarvex::testing
