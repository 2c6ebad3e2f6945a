#pragma once
// What file readers and writers throw when a step fails: an integer code,
// caught once at the top of the read or write and shown with its message.

enum IOException : int {
    kIoOutOfMemory = 2,
};
