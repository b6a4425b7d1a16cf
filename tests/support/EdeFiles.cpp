/*
 * Builds an EDE file in memory: a fixed header, then one line per object with a key counted from
 * K1.
 */
#include "support/EdeFiles.h"

namespace tarvex::testing {

QByteArray edeFile(const QList<QByteArray>& objects)
{
    QByteArray bytes = "PROJECT_NAME;Test\r\nVERSION_OF_REFERENCEFILE;1\r\nTIMESTAMP_OF_LAST_CHANGE;x\r\n"
                       "AUTHOR_OF_LAST_CHANGE;x\r\nVERSION_OF_LAYOUT;2.2\r\n#mandatory;mandatory\r\n# keyname;x\r\n";
    int key = 0;
    for (const QByteArray& o : objects) {
        // Six fields are read from each object, so one without a unit still ends in a semicolon,
        // as in "0;1;AI;;N;".
        const QList<QByteArray> f = o.split(';');
        bytes += "K" + QByteArray::number(++key) + ";100;" + f.at(2) + ";" + f.at(0) + ";" + f.at(1) + ";" + f.at(3)
            + ";;;;" + f.at(4) + ";N;;;;" + f.at(5) + ";\r\n";
    }
    return bytes;
}

} // namespace tarvex::testing
