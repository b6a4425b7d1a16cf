#include "common/gui/QtMessages.h"

#include "common/constants.h"

#include <QApplication>
#include <QMessageBox>

namespace tarvex {

namespace {
QWidget* owner()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}
} // namespace

void QtMessages::error(const QString& text)
{
    QMessageBox::critical(owner(), kSoftwareCode, text, QMessageBox::Ok);
}

void QtMessages::warning(const QString& text)
{
    QMessageBox::warning(owner(), kSoftwareCode, text, QMessageBox::Ok);
}

bool QtMessages::question(const QString& text)
{
    return QMessageBox::question(owner(), kSoftwareCode, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace tarvex
