/*
 * Builds a chain of three functions and a rule that starts it: the rule names function 1, which
 * leads to 2 and then 3.
 */
#include "support/DaliRows.h"

namespace tarvex::testing {

QList<FunctionRule> validFunctions()
{
    return {
        {"Set Out", "When Equal to Value", "Short Press", "DALI Channel 1", "254", "2", "Hall"},
        {"Dim Up", "NAND Logic with Value", "Vacant", "DALI Group 3", "", "3", ""},
        {"Toggle", "No Condition", "12", "DALI Broadcast", "", "0", "Stairs"},
    };
}

SetAccessRule validSetAccessRule()
{
    SetAccessRule r;
    r.DeviceSensor = QStringLiteral("Sensor");
    r.Type = QStringLiteral("Push Button");
    r.ChannelNumber = QStringLiteral("5");
    r.Instance = QStringLiteral("2");
    r.Command = QStringLiteral("0");
    r.TimeSend = QStringLiteral("1000");
    r.TimeOut = QStringLiteral("0");
    // Number and mnemonic repeat the first entry of validFunctions(), so change both together.
    // Enable is not set here and keeps its default.
    r.Function = QStringLiteral("1 - Hall");
    r.Position = QStringLiteral("10");
    r.NumBytes = QStringLiteral("2");
    return r;
}

} // namespace tarvex::testing
