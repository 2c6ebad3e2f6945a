#pragma once
// String ids of messages that several subsystems show.

constexpr int kEditedWrongTypeMessage = 16; // "Internal error: edited wrong type (%d)"
constexpr int kWriteErrorMessage = 26;      // "Error writing file %s"
constexpr int kInternalErrorMessage = 28;   // "... Internal error: file %s, line %d."
constexpr int kNoDialogsMessage = 32;       // "There are no dialogs in this file; ..."
constexpr int kNoDiskSpaceMessage = 34;     // "No disk space to write file %s"
