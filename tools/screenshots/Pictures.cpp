/*
 * Keeps one output folder for the whole process and writes grabbed windows into it, making the
 * folder when needed. Call setOutputDir before the first save; paintOver adds a second window to a
 * grab before that grab is saved.
 */
#include "Pictures.h"

#include <QDir>
#include <QPainter>

namespace tarvex::screenshots {

namespace {
QString g_outputDir;
} // namespace

QString outputDir()
{
    return g_outputDir;
}

void setOutputDir(const QString& dir)
{
    g_outputDir = dir;
}

bool savePicture(const QPixmap& picture, const QString& name)
{
    return QDir().mkpath(g_outputDir) && picture.save(QDir(g_outputDir).filePath(name));
}

bool saveWindow(QWidget* window, const QString& name)
{
    return savePicture(window->grab(), name);
}

void paintOver(QPixmap& picture, QWidget* window, QWidget* over)
{
    QPainter painter(&picture);
    painter.drawPixmap(window->mapFromGlobal(over->mapToGlobal(QPoint(0, 0))), over->grab());
}

} // namespace tarvex::screenshots
