#pragma once
// What file readers and writers throw when a step fails: an integer code,
// caught once at the top of the read or write and shown with its message.

enum IOException : int {
    // The failure has been shown already (by the token layer or a section
    // reader): nothing more is said.
    kIoReported = -1,
    kIoWriteFailed = 0,
    kIoReadError = 1,
    kIoOutOfMemory = 2,
    kIoUnrecognized = 3,
    kIoMacroDefinition = 4,
    kIoExtraCharacters = 5,
    kIoExpectedDollars = 6,
    kIoUnclosedMacro = 7,
    kIoGameSystemMismatch = 8,
    kIoLevelMismatch = 9,
};
