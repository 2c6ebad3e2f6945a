/*
 * Reads a sectioned text file, set up with ':' as separator, into two parallel lists and one block
 * of text, and finds an entry by either list. Reading appends, so what the list already held stays
 * in front.
 */
#include "printing/print_list.h"

#include "core/sectioned_file_reader.h"
#include "core/text_compare.h"

namespace {

// "\n" written as two characters is a line break, "\\" one backslash.
std::string unescapeInfo(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? "\r\n" : "\\";
            // Skipping the second character keeps it from starting an escape of its own: a
            // backslash, a backslash and n give one backslash and the letter n.
            ++i;
        } else
            out += text[i];
    }
    return out;
}

} // namespace

bool readPrintList(const std::string& path, PrintList& list) {
    SectionedFileReader reader(':');
    if (!reader.open(path))
        return false;
    std::string section, key, value;
    while (reader.readEntry(section, key, value)) {
        if (equalTextNoCase(section, "Info")) {
            // An empty key drops the separator as well; key Size with value 4 becomes "Size: 4".
            list.info += unescapeInfo(key.empty() ? value : key + ": " + value) + "\r\n";
        } else if (equalTextNoCase(section, "Files")) {
            list.fileNames.push_back(key);
            list.descriptions.push_back(value);
        }
    }
    reader.close();
    return true;
}

int findPrintListEntry(const PrintList& list, const std::string& name) {
    for (std::size_t i = 0; i < list.fileNames.size(); ++i)
        if (equalTextNoCase(list.descriptions[i], name) || equalTextNoCase(list.fileNames[i], name))
            return static_cast<int>(i);
    return -1;
}
