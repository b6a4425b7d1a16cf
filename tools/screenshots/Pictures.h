#pragma once
// What every picture needs: the folder it goes to and the grab of a window into a PNG file.

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tarvex::screenshots {

// The folder the pictures of the running set go to.
QString outputDir();
void setOutputDir(const QString& dir);

// Writes the picture as <outputDir>/<name>; false when it cannot be written.
[[nodiscard]] bool savePicture(const QPixmap& picture, const QString& name);
// The window as it is painted now.
[[nodiscard]] bool saveWindow(QWidget* window, const QString& name);

// A window of its own (a tool tip, the list of a drop-down) painted onto the picture of window,
// where it stands on the screen.
void paintOver(QPixmap& picture, QWidget* window, QWidget* over);

// The main window (when mainPicture is given) and the Data array page of Set BACnet Access, in
// the language, on a configuration whose data array has a place written twice.
void pictureReportScene(const QString& language, const QString& mainPicture, const QString& dataArrayPicture);

// The sets of pictures, each run as a QTest object; 0 when every picture was written.
int runReadmePictures(int argc, char** argv);
int runWindowPictures(int argc, char** argv);

} // namespace tarvex::screenshots
