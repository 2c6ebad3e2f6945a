/*
 * Turns the status codes of the token layer into exceptions, so that node writers can chain calls
 * without checking each one. The methods hand back the same object and share the file context, and
 * whatever was written before a throw stays written.
 */
#include "mds/mds_output.h"

#include "core/io_exception.h"

void checkWritten(int status) {
    if (status != kTokenOk)
        throw kIoWriteFailed;
}

MdsOutput& MdsOutput::keyword(int id) {
    checkWritten(writeKeyword(context, id));
    return *this;
}

MdsOutput& MdsOutput::string(std::string_view text) {
    checkWritten(writeString(context, text));
    return *this;
}

MdsOutput& MdsOutput::number(int32_t value) {
    checkWritten(writeInt32(context, value));
    return *this;
}

MdsOutput& MdsOutput::raw(std::string_view text) {
    for (const char c : text)
        checkWritten(writeByte(context, static_cast<unsigned char>(c)));
    return *this;
}

MdsOutput& MdsOutput::indent(int depth) {
    for (int i = 0; i < depth; ++i)
        checkWritten(writeByte(context, '\t'));
    return *this;
}

MdsOutput& MdsOutput::lineEnd() {
    checkWritten(writeLineEnd(context));
    return *this;
}

// The context counts finished lines from 0, so the value is right for a node only if asked before
// its first byte.
int MdsOutput::line() const {
    return context.line + 1;
}
