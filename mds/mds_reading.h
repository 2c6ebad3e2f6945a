#pragma once
// The state of one read of a macro data sheet, shared by the document reader
// and the node readers, and the byte-level steps both take.

#include "core/host.h"
#include "core/io_exception.h"
#include "core/text_compare.h"
#include "keywords/keyword_file.h"
#include "mds/mds_call_binder.h"
#include "mds/mds_folder_index.h"
#include "mds/mds_nodes.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct MacroDataSheet;

// Folders nest at most this deep in a file (a nested "cat" counts as well),
// so that no file can exhaust the reader's stack.
constexpr int kMaxMdsNesting = 64;

[[noreturn]] inline void throwIo(IOException code) {
    throw code;
}

// A macro call's name and arguments as read: their bytes end to end and
// where each ends.
struct MdsCallScratch {
    std::string bytes;
    std::vector<std::uint32_t> ends;

    void clear() {
        bytes.clear();
        ends.clear();
    }
    // The text being read ends here; code 1 past the 4 GB a call's texts may take.
    void endText() {
        if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
            throwIo(kIoReadError);
        ends.push_back(static_cast<std::uint32_t>(bytes.size()));
    }
};

struct MdsReader {
    MdsReader(MacroDataSheet& read, KeywordFileContext& file, bool merging)
        : document(read), context(file), merge(merging) {}

    MacroDataSheet& document;
    KeywordFileContext& context;
    bool merge = false;
    int nesting = 0;
    // Folders by name, made on first look-up so that a file of many
    // categories or sublists is read in linear time.
    MdsFolderIndex categoriesByName;
    bool categoriesIndexed = false;
    std::unordered_map<const MdsFolderNode*, MdsFolderIndex> sublistsByFolder;
    // The macro call being read, kept between calls so that its buffers are
    // made once per read.
    MdsCallScratch call;
    // The folders a new sublist was appended to: the only ones the read can
    // leave out of order.
    std::vector<MdsFolderNode*> foldersGivenSublists;
    // Binds each call read; none when the caller binds the calls itself. Not owned.
    MdsCallBinder* binder = nullptr;
};

// A failed token read: the token layer has shown kTokenReadFailed itself.
inline void checkToken(int status) {
    if (status == kTokenReadFailed)
        throwIo(kIoReported);
    if (status != kTokenOk)
        throwIo(kIoReadError);
}

// A section reader that failed: code 1 unless it has shown the failure.
inline void checkSection(bool read, const MessageMark& before) {
    if (!read)
        throwIo(before.nothingSince() ? kIoReadError : kIoReported);
}

// The next raw byte; the end of the file is code 1.
int requireRawByte(KeywordFileContext& context);
// After a CR or LF just read: takes the LF of a CR LF pair.
void finishLineEnd(KeywordFileContext& context, int c);
// Skips spaces, TABs, line ends and "#" comments; the byte after them, or a
// negative status at the end of the file.
int skipBlanksAndComments(KeywordFileContext& context);

// The body of a category, or of a sublist after "memlist": nodes up to "end"
// or the end of the file.
void readFolderBody(MdsReader& in, MdsFolderNode& folder);
// The document's category of that name, made and appended when missing.
MdsCategoryNode& useMdsCategory(MdsReader& in, std::string name);
// Sublists go before the other children of their folder; a nested category
// goes there only when it came before any of them. One pass after the read
// over the folders given sublists, the only ones that can be out of order.
void orderFolderChildren(MdsReader& in);
