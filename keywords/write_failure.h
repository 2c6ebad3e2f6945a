#pragma once
// The one message for a write the token layer could not finish.

#include <string>

// A short write says the disk is full, a write error names the file; a
// string too long was told by the token layer; any other status is an
// internal error.
void reportWriteFailure(const std::string& path, int status);
