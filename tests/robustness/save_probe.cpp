// Saves one file of the program and reports the result, for the fault tests that need a process
// of their own (a mount namespace, or a process to kill in the middle of a save).
//
//   robustness_save_probe KIND TARGET VARIANT   one save of model VARIANT (0 or 1); prints
//                                               "ok=<0|1>", "incomplete=<0|1>", "error=<text>"
//   robustness_save_probe KIND TARGET loop      saves model 1, 0, 1, ... until killed; prints
//                                               "running" before the first save and "saved <n>"
//                                               after save n (save n writes model n % 2)
#include "SaveKinds.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s KIND TARGET VARIANT|loop\n", argv[0]);
        return 2;
    }
    const robustness::SaveKind* kind = robustness::findSaveKind(QString::fromLocal8Bit(argv[1]));
    if (!kind) {
        std::fprintf(stderr, "unknown kind %s\n", argv[1]);
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[3], "loop") == 0) {
        std::printf("running\n");
        std::fflush(stdout);
        for (unsigned long i = 1;; ++i) {
            kind->save(target, int(i % 2));
            std::printf("saved %lu\n", i);
            std::fflush(stdout);
        }
    }
    const robustness::SaveOutcome r = kind->save(target, std::strcmp(argv[3], "1") == 0 ? 1 : 0);
    std::printf("ok=%d\nincomplete=%d\nerror=%s\n", r.ok ? 1 : 0, r.incomplete ? 1 : 0, r.error.toUtf8().constData());
    return r.ok ? 0 : 1;
}
