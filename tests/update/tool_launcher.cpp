// Starts a tool with a short wait limit and ends at once, so a test can see the tool outlive
// the program that started it.
//
//   update_tool_launcher <tool> <limit ms>

#include "update/UpdateTool.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 64;
    const tarvex::ToolRun run
        = tarvex::runAndWait(QString::fromLocal8Bit(argv[1]), QString(), false, QByteArray(argv[2]).toInt());
    std::printf("%d %d %lld\n", int(run.started), int(run.ended), static_cast<long long>(run.pid));
    return 0;
}
