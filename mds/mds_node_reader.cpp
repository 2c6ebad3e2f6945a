// Reading the folders of a macro data sheet and the nodes inside them; macro
// calls read themselves (mds_macro_call_reader.cpp).

#include "keywords/keyword_raw_bytes.h"
#include "keywords/keyword_table.h"
#include "mds/macro_data_sheet.h"
#include "mds/mds_reading.h"
#include "sheetformat/item_keywords.h"
#include "sheetformat/sheet_format_io.h"

#include <algorithm>

namespace {

// A word of a folder body this long or longer is no keyword.
constexpr std::size_t kMdsTokenSize = 500;

// Counts the folders being read, so that nesting stays bounded.
class MdsNestingGuard {
  public:
    // Each folder body being read holds one guard, so kMaxMdsNesting bodies may be open at once
    // and one more throws. This bounds the recursion that nested folders cause.
    explicit MdsNestingGuard(MdsReader& in) : in_(in) {
        if (++in_.nesting > kMaxMdsNesting)
            throwIo(kIoUnrecognized);
    }
    // Runs during unwinding too, so a body that was entered gives its level back when its read
    // throws.
    ~MdsNestingGuard() { --in_.nesting; }
    MdsNestingGuard(const MdsNestingGuard&) = delete;
    MdsNestingGuard& operator=(const MdsNestingGuard&) = delete;

  private:
    MdsReader& in_;
};

MdsNodePool& pool(MdsReader& in) {
    return in.document.nodePool.pool();
}

std::string readMdsString(KeywordFileContext& context) {
    std::string text;
    checkToken(readStringValue(context, text));
    return text;
}

int16_t readMdsShort(KeywordFileContext& context) {
    int16_t value = 0;
    checkToken(readInt16(context, value));
    return value;
}

// The widths gather in a local list, so a read that fails midway leaves the folder's old ones. A
// count of 0 clears them.
void readColumnWidths(KeywordFileContext& context, MdsFolderNode& folder) {
    const int16_t count = readMdsShort(context);
    if (count < 0)
        throwIo(kIoReadError);
    std::vector<int16_t> widths;
    for (int16_t i = 0; i < count; ++i)
        widths.push_back(readMdsShort(context));
    folder.columnWidths = std::move(widths);
}

// Callers append a node first and read it afterwards, so a failed read leaves the node in the tree
// with what it got. The returned reference survives growth of the children, since the list holds
// pointers.
template <typename Node>
Node& appendMdsChild(MdsFolderNode& folder, std::unique_ptr<Node> node, int line) {
    node->line = line;
    node->parent = &folder;
    Node& added = *node;
    folder.children.push_back(std::move(node));
    return added;
}

// Built at the folder's first sublist entry from the sublists it already has, such as those
// present before a merge. Later ones must be added by whoever appends them, as readSublistEntry
// does.
MdsFolderIndex& sublistIndex(MdsReader& in, const MdsFolderNode& folder) {
    auto [entry, made] = in.sublistsByFolder.try_emplace(&folder);
    if (made)
        for (const auto& child : folder.children)
            if (child->kind == kMdsSublist)
                entry->second.add(static_cast<MdsFolderNode&>(*child));
    return entry->second;
}

// A name that the folder already has, in whatever case, continues that sublist: entries "Arms" and
// "arms" fill one folder, which keeps the first name and line.
void readSublistEntry(MdsReader& in, MdsFolderNode& folder, int line) {
    std::string name = readMdsString(in.context);
    MdsFolderIndex& index = sublistIndex(in, folder);
    MdsFolderNode* found = index.find(name);
    if (!found) {
        // Placed before the other children once the read is over.
        MdsFolderNode& sublist = appendMdsChild(
            folder, makeMdsNode<MdsSublistNode>(pool(in), std::move(name), folder.depth + 1), line);
        index.add(sublist);
        found = &sublist;
        // Skips only immediate repeats; orderFolderChildren removes the others.
        if (in.foldersGivenSublists.empty() || in.foldersGivenSublists.back() != &folder)
            in.foldersGivenSublists.push_back(&folder);
    }
    found->read(in);
}

void readOptionEntries(MdsReader& in, MdsFolderNode& folder) {
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(in.context, word);
        if (keyword == kKeywordEnd)
            return;
        // A word that is no keyword is passed on to readOption; other negative results throw here.
        checkToken(keyword < 0 && keyword != kTokenNotKeyword ? keyword : kTokenOk);
        const int line = currentLineNumber(in.context);
        MdsOptionNode& node = appendMdsChild(
            folder, makeMdsNode<MdsOptionNode>(pool(in), in.document, folder.depth + 1), line);
        const MessageMark before;
        checkSection(readOption(in.context, keyword, node.option, 0), before);
        node.makeLabel();
    }
}

bool isBodyBlank(int c) {
    return c == ' ' || c == '\t';
}

// A backslash just read, as text lines take it: before a line end it joins
// the next line, before any other byte both stay.
void appendTextEscape(KeywordFileContext& context, std::string& text) {
    const int next = requireRawByte(context);
    if (next == '\r') {
        // A lone CR ends a line too, so the byte after it goes back and is read as part of the
        // joined line.
        const int lineFeed = requireRawByte(context);
        if (lineFeed != '\n')
            giveBackRawByte(context, lineFeed);
    } else if (next != '\n') {
        text += '\\';
        text += static_cast<char>(next);
    }
}

// The first word of a body line, read as the bytes of a text line so that a
// text beginning with it reads back the same. context.terminator tells what
// ended it: a blank, kTokenEndOfLine (the line end taken) or kTokenEndOfFile.
std::string readBodyWord(KeywordFileContext& context) {
    std::string word;
    for (;;) {
        int c = takeRawByte(context);
        if (c == '\\') {
            appendTextEscape(context, word);
            continue;
        }
        if (c == '\r' || c == '\n') {
            finishLineEnd(context, c);
            context.terminator = kTokenEndOfLine;
            return word;
        }
        if (c < 0 || isBodyBlank(c)) {
            // The blank is consumed but remembered here, because MdsTextNode::read must put it
            // back between the first word and the rest.
            context.terminator = c < 0 ? kTokenEndOfFile : c;
            return word;
        }
        word += static_cast<char>(c);
    }
}

// 1 when the body goes on, 0 at its "end".
bool readBodyEntry(MdsReader& in, MdsFolderNode& folder, int line) {
    KeywordFileContext& context = in.context;
    std::string word = readBodyWord(context);
    // Keywords are looked up only for words of up to 499 bytes; a longer one falls to the default
    // case and starts a text line.
    const int keyword = word.size() < kMdsTokenSize ? findFileKeywordId(word) : kNotAKeyword;
    const int childDepth = folder.depth + 1;
    switch (keyword) {
    case kKeywordEnd:
        return false;
    case kKeywordSort:
        folder.sortOrder = readMdsShort(context);
        break;
    case kKeywordRand:
        folder.rand = readMdsShort(context);
        break;
    case kKeywordColwidth:
        readColumnWidths(context, folder);
        break;
    case kKeywordSublist:
        readSublistEntry(in, folder, line);
        break;
    // A category gets depth 0 even inside another folder, while the other nodes take childDepth.
    case kKeywordCat:
        appendMdsChild(folder, makeMdsNode<MdsCategoryNode>(pool(in), readMdsString(context), 0),
                       line)
            .read(in);
        break;
    case kKeywordComment:
        appendMdsChild(folder, makeMdsNode<MdsCommentNode>(pool(in), "", childDepth), line)
            .read(in);
        break;
    case kKeywordOpt:
        readOptionEntries(in, folder);
        break;
    // Starts with empty text, which tells MdsTextNode::read that the blank after the keyword is a
    // separator and not text.
    case kKeywordTextline:
        appendMdsChild(folder, makeMdsNode<MdsTextNode>(pool(in), "", childDepth), line).read(in);
        break;
    default:
        // Any other word is itself the start of a text line, so it becomes the node's text before
        // the rest is read.
        appendMdsChild(folder, makeMdsNode<MdsTextNode>(pool(in), std::move(word), childDepth),
                       line)
            .read(in);
        break;
    }
    return true;
}

// The rest of a text line after its first word.
void appendRestOfLine(KeywordFileContext& context, std::string& text) {
    for (;;) {
        // End of file before the line end throws; the text gathered so far stays in the caller's
        // string.
        int c = requireRawByte(context);
        if (c == '\r' || c == '\n') {
            finishLineEnd(context, c);
            return;
        }
        if (c == '\\')
            appendTextEscape(context, text);
        else
            text += static_cast<char>(c);
    }
}

// A call is bound even when its read fails: what was read of it stays in
// the document.
void readMacroCall(MdsReader& in, MdsMacroNode& call) {
    if (!in.binder) {
        call.read(in);
        return;
    }
    try {
        call.read(in);
    } catch (...) {
        in.binder->bind(call);
        throw;
    }
    in.binder->bind(call);
}

// Whether a child belongs to the front part of its folder. Sublists do wherever they stand; a
// category does only while no leaf has come before it, so one that follows a leaf keeps its place
// behind.
bool sublistsFirst(const MdsNode& node, bool leafSeen) {
    return node.kind == kMdsSublist || (node.kind == kMdsCategory && !leafSeen);
}

} // namespace

// Completes a line end whose first byte is already taken: after CR a following LF is taken too,
// while another byte goes back. LF alone, or CR at the end of the file, needs nothing more.
void finishLineEnd(KeywordFileContext& context, int c) {
    if (c != '\r')
        return;
    const int next = takeRawByte(context);
    if (next != '\n' && next >= 0)
        giveBackRawByte(context, next);
}

int requireRawByte(KeywordFileContext& context) {
    const int c = takeRawByte(context);
    if (c < 0)
        throwIo(kIoReadError);
    return c;
}

int skipBlanksAndComments(KeywordFileContext& context) {
    for (;;) {
        int c = takeRawByte(context);
        // The byte that stops this loop, a line end or a negative result, falls through to the
        // test below, which goes on or returns. A "#" counts only where an entry could start;
        // within a text line it is text.
        if (c == '#')
            while (c >= 0 && c != '\r' && c != '\n')
                c = takeRawByte(context);
        if (c < 0 || (!isBodyBlank(c) && c != '\r' && c != '\n'))
            return c;
    }
}

// The body ends at its "end" or at the end of the file, both without an error.
void readFolderBody(MdsReader& in, MdsFolderNode& folder) {
    const MdsNestingGuard nesting(in);
    for (;;) {
        const int c = skipBlanksAndComments(in.context);
        if (c == kTokenEndOfFile)
            return;
        checkToken(c < 0 ? c : kTokenOk);
        // The byte was only a look ahead: MdsMacroNode::read expects to take the "$" itself, and
        // readBodyEntry needs the whole first word.
        giveBackRawByte(in.context, c);
        const int line = currentLineNumber(in.context);
        if (c == '$') {
            readMacroCall(
                in, appendMdsChild(
                        folder, makeMdsNode<MdsMacroNode>(pool(in), "", folder.depth + 1), line));
        } else if (!readBodyEntry(in, folder, line)) {
            return;
        }
    }
}

// The index is filled once from the document's categories, so categories added during the read
// must come through here to be found again. An existing category is returned as it is, with its
// old line, and further nodes join it.
MdsCategoryNode& useMdsCategory(MdsReader& in, std::string name) {
    MacroDataSheet& document = in.document;
    if (!in.categoriesIndexed) {
        for (const auto& category : document.categories)
            in.categoriesByName.add(*category);
        in.categoriesIndexed = true;
    }
    if (MdsFolderNode* found = in.categoriesByName.find(name))
        return static_cast<MdsCategoryNode&>(*found);
    MdsCategoryNode& category = *document.categories.emplace_back(
        makeMdsNode<MdsCategoryNode>(document.nodePool.pool(), std::move(name), 0));
    category.line = currentLineNumber(in.context);
    in.categoriesByName.add(category);
    return category;
}

void orderFolderChildren(MdsReader& in) {
    // A folder is out of order only when a sublist came after one of its
    // leaves, so folders never given a sublist need no look.
    std::vector<MdsFolderNode*>& folders = in.foldersGivenSublists;
    // Sorted by address merely to bring repeats together for unique; the order in which folders
    // are handled does not matter.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    // Shared by every folder: most folders are in order already and cost no
    // allocation at all.
    std::vector<bool> first;
    MdsNodes ordered;
    for (MdsFolderNode* folder : folders) {
        bool leafSeen = false;
        first.clear();
        for (const auto& child : folder->children) {
            // For text T, sublist A, category C, sublist B the flags are 0, 1, 0, 1, and the two
            // passes below give A, B, T, C. Order within each part is kept.
            first.push_back(sublistsFirst(*child, leafSeen));
            leafSeen = leafSeen || !child->isFolder();
        }
        if (std::is_partitioned(first.begin(), first.end(), [](bool value) { return value; }))
            continue;
        // After a swap this holds the last folder's emptied pointers, which must go before it is
        // filled again.
        ordered.clear();
        for (const bool wantFirst : {true, false})
            for (std::size_t i = 0; i < folder->children.size(); ++i)
                if (first[i] == wantFirst)
                    ordered.push_back(std::move(folder->children[i]));
        folder->children.swap(ordered);
    }
    folders.clear();
}

void MdsCategoryNode::read(MdsReader& in) {
    readFolderBody(in, *this);
}

// Reads the header entries in whatever order they come until "memlist", which hands over to the
// folder body; the "end" of that body also ends the sublist. An "end" before "memlist" is refused
// as unrecognized.
void MdsSublistNode::read(MdsReader& in) {
    KeywordFileContext& context = in.context;
    for (;;) {
        std::string word;
        const int keyword = nextSheetKeyword(context, word);
        switch (keyword) {
        case kKeywordCat:
            categoryName = readMdsString(context);
            break;
        case kKeywordClass:
            className = readMdsString(context);
            break;
        case kKeywordSort:
            sortOrder = readMdsShort(context);
            break;
        case kKeywordRand:
            rand = readMdsShort(context);
            break;
        case kKeywordColwidth:
            readColumnWidths(context, *this);
            break;
        case kKeywordTextline:
            break;
        case kKeywordMemlist:
            readFolderBody(in, *this);
            return;
        default:
            // A failed read throws its own code here; unknown words and keywords out of place go
            // on to the line below.
            checkToken(keyword < 0 && keyword != kTokenNotKeyword ? keyword : kTokenOk);
            throwIo(kIoUnrecognized);
        }
    }
}

void MdsTextNode::read(MdsReader& in) {
    // Left by readBodyWord, so nothing may be read from the context between the two. If the line
    // or file ended with the first word, the text is complete, and reading on would swallow the
    // next line.
    const int ending = in.context.terminator;
    if (!isBodyBlank(ending))
        return;
    // "Sword of" keeps its blank because "Sword" is already in the text, whereas "textline Sword"
    // yields "Sword" without a leading one. Further blanks after the first are text in both cases.
    if (!text.empty())
        text += static_cast<char>(ending);
    appendRestOfLine(in.context, text);
}

void MdsCommentNode::read(MdsReader& in) {
    text = readMdsString(in.context);
}
