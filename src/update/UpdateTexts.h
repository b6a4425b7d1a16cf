#pragma once
// Language table indices of the Update Device window. The numbers are those of the language
// files: they never change.

namespace tarvex {

namespace UpdateText {
enum : int {
    Title = 802,
    Description = 803,
    Address = 806,
    Options = 814,
    FirmwareAndConfiguration = 815, // the three options, in the order of the list
    Firmware = 816,
    Configuration = 817,
    ReadBack = 818,
    Cancel = 819,
    Execute = 820,
    AddressByteHint = 821, // four hints, one per byte
    OptionsHint = 832,
    ReadBackHint = 833,
    CancelHint = 834,
    ExecuteHint = 835,
    DeviceNotFound = 836,
    CheckTheAddress = 837,
    ToolNotFound = 838, // followed by the places looked
    ToolNotStarted = 839, // followed by the tool and the system's reason
    Unreachable = 840, // followed by what the system said about the echo
    ConfigurationToSend = 850, // the label before the configuration's name
    ConfigurationToSendHint = 851,
    OtherAddressQuestion = 852, // %s typed, %s the configuration's, %s the configuration, %s typed
    Checking = 853, // Execute's caption while the echo runs
    ToolEndedWell = 870, // how the update tool ended, shown below the buttons after a run
    ToolEndedWithStatus = 871, // %d the exit status
    ToolStoppedBySignal = 872, // %d the signal, or the exception code on Windows
    ToolStillRunning = 873, // %d seconds
    ToolOutput = 874, // the label over what the tool printed
    FirmwareMissing = 875, // followed by the firmware file's path
    FirmwareMissingQuestion = 876,
    JobFileNotWritten = 863, // %s the job file, %s the reason
};
} // namespace UpdateText

} // namespace tarvex
