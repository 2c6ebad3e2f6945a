/*
 * Words and shows the message for a damaged file. A reader calls showDamage with a format; inside
 * a caption scope it goes on to the full message naming the file, outside one the detail shows
 * alone.
 */
#include "core/damaged_file.h"

#include <cstdarg>
#include <cstdio>

std::string damagedFileMessage(const std::string& fileName, const std::string& detail) {
    std::string text = "The file " + fileName + " is damaged and cannot be opened.";
    if (!detail.empty())
        text += "\r\n\r\n" + detail;
    return text;
}

int reportDamagedFile(const std::string& fileName, const std::string& detail) {
    // The text goes in as an argument of "%s", so a percent sign in a file name is not read as a
    // format.
    return showMessageCaption(nullptr, "Damaged File", kMessageStop, "%s",
                              damagedFileMessage(fileName, detail).c_str());
}

int showDamage(const char* format, ...) {
    char detail[kMaxMessageText + 1];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer detail to the buffer and still ends it with a null.
    std::vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    if (const std::string* file = MessageCaptionScope::current())
        return reportDamagedFile(*file, detail);
    return showMessageCaption(nullptr, "", kMessageStop, "%s", detail);
}
