/*
 * Searches, edits, checks and copies the tree of a macro data sheet: categories at the top,
 * sublists below them, and calls, texts, comments and options as leaves. A folder owns its
 * children, while parent, depth and a call's definition are plain values that must be kept in step
 * by hand: insertNode and mergeNodesInto do so for placed nodes, resolveDocumentMacros for
 * definitions. Nodes leave as text through writeText and come back through readNodesFromText,
 * without parents until they are inserted or merged. Walks over a subtree keep a stack of their
 * own, so deep nesting costs no recursion.
 */
#include "mds/mds_document.h"

#include "core/io_exception.h"
#include "keywords/keyword_file_target.h"
#include "mds/mds_output.h"
#include "mds/mds_reading.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// ASCII letters folded to lower case by table, other bytes as they are: a
// search visits every byte of the document.
struct CaseFolding {
    // Filled at compile time through kFolding: 'A' (65) becomes 97 and the byte 0xC4 stays as it
    // is, so letters outside ASCII match only in the same case.
    constexpr CaseFolding() {
        for (int c = 0; c < 256; ++c)
            lower[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    unsigned char lower[256] = {};
};
constexpr CaseFolding kFolding;

unsigned char foldedByte(char c) {
    return kFolding.lower[static_cast<unsigned char>(c)];
}

// The text searched for, folded once for the whole search.
class FoldedText {
  public:
    explicit FoldedText(std::string_view text) : folded_(text.size(), '\0') {
        std::transform(text.begin(), text.end(), folded_.begin(),
                       [](char c) { return static_cast<char>(foldedByte(c)); });
    }

    // Whether it occurs in the text without case, compared in place.
    bool occursIn(std::string_view text) const {
        const std::size_t size = folded_.size();
        if (size == 0)
            return true;
        if (text.size() < size)
            return false;
        const auto first = static_cast<unsigned char>(folded_[0]);
        for (std::size_t at = 0; at + size <= text.size(); ++at) {
            if (foldedByte(text[at]) != first)
                continue;
            std::size_t matched = 1;
            while (matched < size &&
                   foldedByte(text[at + matched]) == static_cast<unsigned char>(folded_[matched]))
                ++matched;
            if (matched == size)
                return true;
        }
        return false;
    }

  private:
    std::string folded_;
};

bool matchesFolded(const MdsNode& node, const FoldedText& text) {
    switch (node.kind) {
    case kMdsCategory:
    case kMdsSublist:
        return text.occursIn(static_cast<const MdsFolderNode&>(node).name);
    case kMdsMacro: {
        const auto& macro = static_cast<const MdsMacroNode&>(node);
        if (text.occursIn(macro.texts.name()))
            return true;
        for (std::size_t i = 0; i < macro.texts.argumentCount(); ++i)
            if (text.occursIn(macro.texts.argument(i)))
                return true;
        return false;
    }
    case kMdsText:
    case kMdsComment:
        return text.occursIn(static_cast<const MdsTextNode&>(node).text);
    case kMdsOption: {
        const OptionRecord& option = static_cast<const MdsOptionNode&>(node).option;
        // The word itself counts as text of each option, so a search for "opt" hits every one of
        // them.
        return text.occursIn("Option") || text.occursIn(textOrEmpty(option.name)) ||
               text.occursIn(textOrEmpty(option.alias));
    }
    default:
        return false;
    }
}

// Every node of the subtree in document order, without recursion.
template <typename Visit>
void forEachInSubtree(MdsNode& root, Visit visit) {
    // Children are pushed last to first, so the first is popped next. The visitor runs before the
    // children are read, so it sees a parent before its children and may change their links, but
    // it must leave the node itself alive.
    std::vector<MdsNode*> pending{&root};
    while (!pending.empty()) {
        MdsNode* node = pending.back();
        pending.pop_back();
        visit(*node);
        if (node->isFolder()) {
            auto& children = static_cast<MdsFolderNode*>(node)->children;
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.push_back(child->get());
        }
    }
}

// A node moved under a new parent: its subtree's depths follow (a category
// always stands at depth 0).
void setSubtreeDepths(MdsNode& node, int depth) {
    // Under a folder at depth 2 a sublist gets depth 3 and its children 4. The walk meets parents
    // first, so each.depth is final when the children take theirs from it.
    node.depth = node.kind == kMdsCategory ? 0 : depth;
    forEachInSubtree(node, [](MdsNode& each) {
        if (!each.isFolder())
            return;
        for (auto& child : static_cast<MdsFolderNode&>(each).children) {
            child->parent = static_cast<MdsFolderNode*>(&each);
            if (child->kind != kMdsCategory)
                child->depth = each.depth + 1;
        }
    });
}

template <typename Nodes>
void makeUniqueNameIn(const Nodes& nodes, std::string& base) {
    // Labels are compared by prefix, without case, and the number after the prefix is read. With
    // base "Item", the labels "item" and "Item 3" give 0 and 3, so base becomes "Item 4"; when no
    // label starts with base, it is left alone.
    bool matched = false;
    long largest = 0;
    for (const auto& node : nodes) {
        const std::string label = getLabel(*node);
        if (label.size() < base.size() ||
            !equalTextNoCase(std::string_view(label).substr(0, base.size()), base))
            continue;
        matched = true;
        largest = std::max(largest, std::strtol(label.c_str() + base.size(), nullptr, 10));
    }
    if (matched) {
        base += ' ';
        base += std::to_string(largest + 1);
    }
}

bool validateFolder(MdsFolderNode& folder, std::vector<MdsError>& errors) {
    const std::size_t before = errors.size();
    if (folder.name.empty())
        errors.push_back({&folder, "Folder name may not be empty."});
    int lastKind = 0;
    for (const auto& child : folder.children) {
        // Texts and comments do not change lastKind: macro, comment, option passes, while sublist,
        // option is an error. An option may follow an option, so a run of misplaced ones is
        // reported once.
        if (child->kind == kMdsOption && lastKind != kMdsMacro && lastKind != kMdsOption)
            errors.push_back({child.get(), "Option does not follow an item."});
        if (child->kind != kMdsText && child->kind != kMdsComment)
            lastKind = child->kind;
        // Subfolders are left to the walk in validateNode, which visits each of them; checking
        // them here too would report their errors twice.
        if (!child->isFolder())
            validateNode(*child, errors);
    }
    return errors.size() > before;
}

bool validateMacro(MdsMacroNode& node, std::vector<MdsError>& errors) {
    const std::size_t before = errors.size();
    const MdsCallTexts& texts = node.texts;
    if (texts.name().empty())
        errors.push_back({&node, "Macro name is empty."});
    if (texts.argumentCount() > 0 && texts.argument(0).empty())
        errors.push_back({&node, "The first argument is empty."});
    for (std::size_t i = 0; i < texts.argumentCount(); ++i) {
        if (texts.argument(i).find_first_of("\r\n") == std::string_view::npos)
            continue;
        // The message names the argument when the bound macro does; otherwise it counts from 1, so
        // index 2 reads as argument 3.
        const MacroDefinition* definition = node.definition;
        if (definition && i < definition->argumentNames.size())
            errors.push_back({&node, "A carriage return or line feed appears in argument \"" +
                                         definition->argumentNames[i] + "\"."});
        else
            errors.push_back({&node, "A carriage return or line feed appears in argument " +
                                         std::to_string(i + 1) + "."});
    }
    return errors.size() > before;
}

} // namespace

std::string getLabel(MdsNode& node) {
    switch (node.kind) {
    case kMdsCategory:
    case kMdsSublist:
        return static_cast<MdsFolderNode&>(node).name;
    case kMdsMacro:
        return std::string(static_cast<MdsMacroNode&>(node).texts.name());
    case kMdsText:
    case kMdsComment:
        return static_cast<MdsTextNode&>(node).text;
    case kMdsOption: {
        // The label is made anew on each call, which is why the node cannot be const.
        auto& option = static_cast<MdsOptionNode&>(node);
        option.makeLabel();
        return option.label;
    }
    default:
        return {};
    }
}

bool matchesText(const MdsNode& node, std::string_view text) {
    return matchesFolded(node, FoldedText(text));
}

const char* kindLabel(const MdsNode& node) {
    return node.kind == kMdsComment ? "Comment" : "Text";
}

// Searches the siblings one by one, so the cost grows with the folder. -1 means that the node is
// not where its parent link says or, without a parent, is no category of this document.
int indexInParent(MacroDataSheet& document, const MdsNode& node) {
    if (node.parent) {
        const MdsNodes& siblings = node.parent->children;
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == &node)
                return static_cast<int>(i);
        return -1;
    }
    for (std::size_t i = 0; i < document.categories.size(); ++i)
        if (document.categories[i].get() == &node)
            return static_cast<int>(i);
    return -1;
}

MdsNode* nextNodeInDocument(MacroDataSheet& document, MdsNode& node) {
    if (node.isFolder()) {
        auto& folder = static_cast<MdsFolderNode&>(node);
        if (!folder.children.empty())
            return folder.children.front().get();
    }
    // Climbs until a level has a further sibling. Past the last category it wraps to the first, so
    // the walk over the document is a ring and the caller must notice when it comes round.
    MdsNode* current = &node;
    for (;;) {
        const int index = indexInParent(document, *current);
        if (index < 0)
            return nullptr;
        if (!current->parent) {
            const auto next = static_cast<std::size_t>(index) + 1;
            return document.categories[next < document.categories.size() ? next : 0].get();
        }
        const MdsNodes& siblings = current->parent->children;
        if (static_cast<std::size_t>(index) + 1 < siblings.size())
            return siblings[index + 1].get();
        current = current->parent;
    }
}

MdsNode* findNextMatch(MacroDataSheet& document, MdsNode& start, std::string_view text) {
    // One pass of the walk, with each folder's position held on a stack so
    // that no sibling list is searched again: linear in the document.
    struct Place {
        MdsFolderNode* folder; // none: the categories
        std::size_t index;
    };
    // One entry per level, collected upwards from start and then reversed, so that the back is the
    // current node. A start that is the third child of the second category gives (none, 1),
    // (category, 2).
    std::vector<Place> path;
    for (MdsNode* node = &start; node; node = node->parent) {
        const int index = indexInParent(document, *node);
        if (index < 0)
            return nullptr;
        path.push_back({node->parent, static_cast<std::size_t>(index)});
    }
    std::reverse(path.begin(), path.end());
    const auto nodeAt = [&](const Place& place) -> MdsNode* {
        return place.folder ? place.folder->children[place.index].get()
                            : document.categories[place.index].get();
    };
    const auto count = [&](const Place& place) {
        return place.folder ? place.folder->children.size() : document.categories.size();
    };
    const FoldedText folded(text);
    for (;;) {
        MdsNode* node = nodeAt(path.back());
        if (node->isFolder() && !static_cast<MdsFolderNode*>(node)->children.empty()) {
            path.push_back({static_cast<MdsFolderNode*>(node), 0});
        } else {
            // Drops the levels whose last child was reached; size() > 1 keeps the category level,
            // where the index wraps to 0 after the last.
            while (path.size() > 1 && path.back().index + 1 >= count(path.back()))
                path.pop_back();
            Place& place = path.back();
            place.index = place.index + 1 < count(place) ? place.index + 1 : 0;
        }
        MdsNode* next = nodeAt(path.back());
        // Back at start after a full round. Start itself is not tested, so a lone match there
        // gives null.
        if (next == &start)
            return nullptr;
        if (matchesFolded(*next, folded))
            return next;
    }
}

MdsNode* findLine(MdsNode& node, int line, int& closest) {
    MdsNode* found = nullptr;
    // Preorder, stopping at the first hit.
    std::vector<MdsNode*> pending{&node};
    while (!pending.empty() && !found) {
        MdsNode* each = pending.back();
        pending.pop_back();
        if (each->line == line) {
            found = each;
            break;
        }
        // The difference is taken in long long, since closest can still be INT_MIN, and 5 minus
        // that, for one, overflows an int.
        if (std::llabs(static_cast<long long>(each->line) - line) <
            std::llabs(static_cast<long long>(closest) - line))
            closest = each->line;
        if (each->isFolder()) {
            auto& children = static_cast<MdsFolderNode*>(each)->children;
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                pending.push_back(child->get());
        }
    }
    return found;
}

MdsNode* findNodeByLine(MacroDataSheet& document, int line, int& closest) {
    // Farther from a real line than the nodes will be, so the first node that is no hit replaces
    // it; a document without categories leaves it as it is.
    closest = INT_MIN;
    for (const auto& category : document.categories)
        if (MdsNode* found = findLine(*category, line, closest))
            return found;
    return nullptr;
}

void makeUniqueName(const MdsNodes& nodes, std::string& base) {
    makeUniqueNameIn(nodes, base);
}

void makeUniqueName(const std::vector<std::unique_ptr<MdsCategoryNode>>& nodes, std::string& base) {
    makeUniqueNameIn(nodes, base);
}

// Keeps subfolders ahead of leaves. With 2 subfolders and 3 leaves, selected row 3 gives position
// 4: a leaf goes in at 4, a folder is held back to 2. With row 0 the position is 1, and a leaf
// moves on to 2.
std::size_t insertionIndex(const MdsFolderNode& folder, bool isFolder, int selectedRow) {
    std::size_t position = folder.children.size();
    // kFolderNotShown means the end; any other negative row means the front.
    if (selectedRow != kFolderNotShown)
        position = selectedRow < 0 ? 0 : static_cast<std::size_t>(selectedRow) + 1;
    position = std::min(position, folder.children.size());
    const std::size_t firstLeaf = firstLeafIndex(folder);
    return isFolder ? std::min(position, firstLeaf) : std::max(position, firstLeaf);
}

// Takes ownership and returns the index the node got. Without a folder the node is cast to a
// category unchecked, so it must be one, and it goes last whatever selectedRow says.
std::size_t insertNode(MacroDataSheet& document, MdsFolderNode* folder,
                       std::unique_ptr<MdsNode> node, int selectedRow) {
    if (!folder) {
        node->parent = nullptr;
        setSubtreeDepths(*node, 0);
        std::unique_ptr<MdsCategoryNode> category(static_cast<MdsCategoryNode*>(node.release()));
        document.categories.push_back(std::move(category));
        return document.categories.size() - 1;
    }
    const std::size_t index = insertionIndex(*folder, node->isFolder(), selectedRow);
    node->parent = folder;
    setSubtreeDepths(*node, folder->depth + 1);
    folder->children.insert(folder->children.begin() + static_cast<std::ptrdiff_t>(index),
                            std::move(node));
    return index;
}

std::size_t insertInto(MacroDataSheet& document, MdsFolderNode* folder,
                       std::unique_ptr<MdsNode> node, int selectedRow) {
    if (node->kind == kMdsCategory)
        return insertNode(document, nullptr, std::move(node));
    if (node->kind == kMdsOption)
        static_cast<MdsOptionNode&>(*node).makeLabel();
    return insertNode(document, folder, std::move(node), selectedRow);
}

// The caller gets the node with its whole subtree, or null if the tree does not hold it. Depths
// keep their old values until the node is inserted again.
std::unique_ptr<MdsNode> detachNode(MacroDataSheet& document, MdsNode& node) {
    const int index = indexInParent(document, node);
    if (index < 0)
        return nullptr;
    std::unique_ptr<MdsNode> detached;
    if (node.parent) {
        MdsNodes& siblings = node.parent->children;
        detached = std::move(siblings[index]);
        siblings.erase(siblings.begin() + index);
    } else {
        detached = std::move(document.categories[index]);
        document.categories.erase(document.categories.begin() + index);
    }
    detached->parent = nullptr;
    return detached;
}

// A folder whose name is already present at its place is dissolved into the one there: sublist A
// with y, merged into a target that has A with x, gives A with x, y. Other nodes are added whole.
// Nodes are taken in their given order, and a dissolved folder's children go in before the next
// node.
void mergeNodesInto(MacroDataSheet& document, MdsNodes nodes, MdsFolderNode* target) {
    // Folders by name, indexed once, and the folders whose children were
    // appended to: they are put back in order (folders first) at the end, so
    // that a paste of many nodes takes linear time.
    MdsFolderIndex categories;
    for (const auto& category : document.categories)
        categories.add(*category);
    std::unordered_map<const MdsFolderNode*, MdsFolderIndex> sublists;
    // Indexes a folder's sublists on first use; a sublist added to the folder later must be
    // entered in the index too, as is done below.
    const auto sublistsOf = [&](MdsFolderNode& folder) -> MdsFolderIndex& {
        auto [entry, made] = sublists.try_emplace(&folder);
        if (made)
            for (const auto& child : folder.children)
                if (child->kind == kMdsSublist)
                    entry->second.add(static_cast<MdsFolderNode&>(*child));
        return entry->second;
    };
    std::vector<MdsFolderNode*> touched;
    // Pairs of (incoming node, folder it goes into), so that deep folders
    // cost no stack.
    std::vector<std::pair<std::unique_ptr<MdsNode>, MdsFolderNode*>> pending;
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        pending.emplace_back(std::move(*node), target);
    while (!pending.empty()) {
        auto [incoming, into] = std::move(pending.back());
        pending.pop_back();
        MdsFolderNode* existing = nullptr;
        if (incoming->kind == kMdsCategory) {
            existing = categories.find(static_cast<MdsFolderNode&>(*incoming).name);
        } else if (incoming->kind == kMdsSublist && into) {
            existing = sublistsOf(*into).find(static_cast<MdsFolderNode&>(*incoming).name);
        }
        if (existing) {
            MdsNodes& children = static_cast<MdsFolderNode&>(*incoming).children;
            // Reversed, so that the stack hands them out in their order.
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                (*child)->parent = nullptr;
                pending.emplace_back(std::move(*child), existing);
            }
            continue;
        }
        if (incoming->kind == kMdsOption)
            static_cast<MdsOptionNode&>(*incoming).makeLabel();
        if (incoming->kind == kMdsCategory) {
            auto& category = static_cast<MdsFolderNode&>(*incoming);
            // Indexed before incoming is moved away, so that a later category of the same name
            // merges into this one.
            categories.add(category);
            insertNode(document, nullptr, std::move(incoming));
            continue;
        }
        if (!into)
            continue; // only categories stand outside every folder
        if (incoming->kind == kMdsSublist)
            sublistsOf(*into).add(static_cast<MdsFolderNode&>(*incoming));
        incoming->parent = into;
        setSubtreeDepths(*incoming, into->depth + 1);
        into->children.push_back(std::move(incoming));
        touched.push_back(into);
    }
    // A folder is noted once per child added, so the duplicates go first; the order by address has
    // no meaning beyond that.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // The partition is stable, so the order among folders and among leaves is kept: leaf a, leaf
    // b, new sublist S becomes S, a, b.
    for (MdsFolderNode* folder : touched)
        std::stable_partition(
            folder->children.begin(), folder->children.end(),
            [](const std::unique_ptr<MdsNode>& child) { return child->isFolder(); });
}

void mergeNodeInto(MacroDataSheet& document, std::unique_ptr<MdsNode> node, MdsFolderNode* target) {
    MdsNodes nodes;
    nodes.push_back(std::move(node));
    mergeNodesInto(document, std::move(nodes), target);
}

void resolveMacro(MdsMacroNode& node, MacroDataSheet& document) {
    node.definition = findMacro(document.macros, node.texts.name());
}

// -1 sets an unknown macro apart from a known one without arguments, which gives 0.
int cellCount(const MdsMacroNode& node) {
    return node.definition ? static_cast<int>(node.definition->argumentNames.size()) : -1;
}

// Cells count from 0 here: with two argument names, 0 and 1 pass and 2 does not. While the macro
// is unknown, every cell passes.
bool acceptsCell(const MdsMacroNode& node, int cell) {
    return !node.definition || cell < cellCount(node);
}

void resolveAllMacros(MdsFolderNode& folder, MacroDataSheet& document) {
    // Calls of one macro come in runs, so the last look-up usually answers.
    const MdsMacroNode* last = nullptr;
    std::vector<MdsFolderNode*> pending{&folder};
    while (!pending.empty()) {
        MdsFolderNode& each = *pending.back();
        pending.pop_back();
        for (const auto& child : each.children) {
            if (child->isFolder()) {
                pending.push_back(static_cast<MdsFolderNode*>(child.get()));
            } else if (child->kind == kMdsMacro) {
                auto& macro = static_cast<MdsMacroNode&>(*child);
                // A null definition is copied too, so a run of calls to one unknown macro costs a
                // single look-up. The comparison is exact, so a change of case looks up anew.
                if (last && last->texts.name() == macro.texts.name())
                    macro.definition = last->definition;
                else
                    resolveMacro(macro, document);
                last = &macro;
            }
        }
    }
}

void resolveDocumentMacros(MacroDataSheet& document) {
    for (const auto& category : document.categories)
        resolveAllMacros(*category, document);
}

// Does nothing when a macro of that name is there, so it can be called before and after a scan
// without making a second one.
void addDefineMacroDescription(MacroProcessor& processor) {
    if (findMacro(processor, "define"))
        return;
    auto definition = std::make_unique<MacroDefinition>();
    definition->name = "define";
    definition->argumentNames = {"name", "value"};
    definition->argumentDescriptions[0] = "Name of define";
    definition->argumentDescriptions[1] = "Value of define";
    definition->description = "Define a symbol.";
    processor.macros.addNewest(std::move(definition));
}

void rebuildMacroProcessor(MacroDataSheet& document) {
    MacroProcessor fresh;
    addDefineMacroDescription(fresh);
    for (const std::string& name : document.includeNames) {
        scanMacroText(document, fresh, "$$include " + name + "\r\n");
        // After a failed include the remaining ones are skipped, but the local text is still
        // handed to the scan and what was gathered is swapped in.
        if (fresh.failed)
            break;
    }
    if (!document.localMacroText.empty())
        scanMacroText(document, fresh, document.localMacroText);
    addDefineMacroDescription(fresh);
    // The nodes point at the old definitions until they are resolved again.
    document.macros.macros.swap(fresh.macros);
    std::swap(document.macros.argTypes, fresh.argTypes);
    document.macros.defines.swap(fresh.defines);
    // The swaps left the old definitions in fresh, which dies on return, so the document's calls
    // must be bound to the new ones before that.
    resolveDocumentMacros(document);
}

// A call is checked alone, a folder with its whole subtree; other leaves have nothing to check.
// validateFolder calls back here for leaves only, so the two do not recurse deeper. True means
// that errors were added, whatever the list held before.
bool validateNode(MdsNode& node, std::vector<MdsError>& errors) {
    if (node.kind == kMdsMacro)
        return validateMacro(static_cast<MdsMacroNode&>(node), errors);
    if (!node.isFolder())
        return false;
    const std::size_t before = errors.size();
    forEachInSubtree(node, [&](MdsNode& each) {
        if (each.isFolder())
            validateFolder(static_cast<MdsFolderNode&>(each), errors);
    });
    return errors.size() > before;
}

bool validateDocument(MacroDataSheet& document, std::vector<MdsError>& errors) {
    const std::size_t before = errors.size();
    for (const auto& category : document.categories)
        validateNode(*category, errors);
    return errors.size() > before;
}

std::string writeText(MdsNode& node) {
    // Writing numbers the lines of what it writes; the copy must not
    // renumber the nodes of the document.
    std::vector<std::pair<MdsNode*, int>> lines;
    forEachInSubtree(node, [&](MdsNode& each) { lines.emplace_back(&each, each.line); });
    MemoryFileTarget output;
    KeywordFileContext context;
    beginKeywordWrite(context, &output);
    context.binary = false;
    context.noWrap = true;
    MdsOutput out(context);
    try {
        node.write(out);
        // Flushing within the try means that a failure here restores the line numbers as well, and
        // it must come before takeBytes, which empties output.
        checkWritten(flushWriteBuffer(context));
    } catch (...) {
        for (const auto& [each, line] : lines)
            each->line = line;
        throw;
    }
    for (const auto& [each, line] : lines)
        each->line = line;
    std::string text = output.takeBytes();
    // The text form ends at its first NUL, as the clipboard's would.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

MdsNodes readNodesFromText(MacroDataSheet& document, std::string_view text) {
    MemoryFileTarget input{std::string(text)};
    KeywordFileContext context;
    beginKeywordRead(context, &input);
    context.binary = false;
    context.macroSource = nullptr;
    MdsReader in(document, context, false);
    MdsSublistNode scratch("", 0);
    readFolderBody(in, scratch);
    // scratch dies on return, so the links to it are cleared; parent and depths are set when the
    // nodes are inserted or merged.
    for (auto& child : scratch.children)
        child->parent = nullptr;
    return std::move(scratch.children);
}
