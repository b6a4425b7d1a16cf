#pragma once
// Asking the maker's web server whether a newer version of the program exists.
// The decision (versionNumber, isNewerVersion(answer)) is kept apart from the HTTP query so that
// it can be tried on any answer text; checkForNewVersion() joins the two for the windows.

#include <QString>

namespace tarvex {

// The query waits this long for the whole answer by default.
constexpr int kVersionQueryDefaultTimeoutMs = 5000;
// A version answer is a few bytes; anything longer is not one and is dropped.
constexpr qint64 kVersionAnswerMaxBytes = 4096;

// The time-out of every later query, in milliseconds (tests shorten it).
int versionQueryTimeoutMs();
void setVersionQueryTimeoutMs(int ms);

// The text after the first blank (or the whole text without one), trimmed; its characters
// 1, 3, 4 and 5 read as an integer ("VER. 1.002" -> 1002, "1.000" -> 1000); -1 when that text is
// shorter than five characters or those characters are not a number.
int versionNumber(const QString& text);

// True when the server's answer names a version newer than this program's.
bool isNewerVersion(const QString& answer);

// GET versionQueryUrl() and return the body. Waits with a local event loop that holds back user
// input until the answer is in, for at most versionQueryTimeoutMs() in all, up to three
// redirects included. The socket lives on the calling thread and reads at most a header's and an
// answer's worth of bytes, so no server can hold the program past that time (a network manager's
// own thread could be kept busy by an endless header line, and its end waited for). Called on a
// thread of its own, the query also ends within a moment of QThread::requestInterruption(). Every
// failure (no connection, an error status, a broken, endless or over-long transfer, the time-out,
// the interruption) gives "".
QString fetchVersionAnswer();

// isNewerVersion(fetchVersionAnswer()): the periodic and on-demand check.
bool checkForNewVersion();

} // namespace tarvex
