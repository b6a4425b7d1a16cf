#pragma once
// EDE files written as controllers export them, for the tests of the import.

#include <QByteArray>
#include <QList>

namespace tarvex::testing {

// A standard EDE file (";" separated, the five header lines, the "mandatory" and "keyname" lines)
// of the objects, each given as "type;instance;name;description;settable;unit".
QByteArray edeFile(const QList<QByteArray>& objects);

} // namespace tarvex::testing
