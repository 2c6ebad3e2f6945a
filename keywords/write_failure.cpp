#include "keywords/write_failure.h"

#include "core/message_ids.h"
#include "core/messages.h"
#include "keywords/keyword_file.h"

void reportWriteFailure(const std::string& path, int status) {
    if (status == kTokenShortWrite)
        showMessageId(kMessageStop, kNoDiskSpaceMessage, path.c_str());
    else if (status == kTokenWriteError)
        showMessageId(kMessageStop, kWriteErrorMessage, path.c_str());
    else if (status != kTokenTooLong)
        showMessageId(kMessageStop, kInternalErrorMessage, "Fileio", __LINE__);
}
