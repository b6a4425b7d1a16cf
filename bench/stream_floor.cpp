// The streaming floor as a process of its own, for the peak-memory figure: the files named on
// the command line read and passed over once (StreamFloor.h), then the process ends.
#include "StreamFloor.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 touched = streamFiles(QCoreApplication::arguments().mid(1));
    std::printf("touched %lld\n", static_cast<long long>(touched));
    return touched < 0 ? 1 : 0;
}
