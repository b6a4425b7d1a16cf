/*
 * Puts a test script at the path where updateToolPath expects the tool.
 */
#include "support/UpdateStandIns.h"
#include "support/Files.h"
#include "update/UpdateTool.h"

namespace tarvex::testing {

QString writeUpdateTool(const QString& programDir, const QByteArray& body)
{
    return writeScript(updateToolPath(programDir), body);
}

} // namespace tarvex::testing
