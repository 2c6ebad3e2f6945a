/*
 * Chooses the message for a failed write from its status. kTokenOk has no branch of its own and
 * would be shown as an internal error, so call this only after a failure.
 */
#include "keywords/write_failure.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "keywords/keyword_file.h"

void reportWriteFailure(const std::string& path, int status) {
    if (status == kTokenShortWrite)
        showMessageId(kMessageStop, IDS_NO_DISK_SPACE, path.c_str());
    else if (status == kTokenWriteError)
        showMessageId(kMessageStop, IDS_WRITE_ERROR, path.c_str());
    else if (status != kTokenTooLong)
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Fileio", __LINE__);
}
