#pragma once
// What the macro data sheet editor does to a document's tree of nodes:
// labels and text search, walking in document order, going to a source line,
// inserting and merging nodes in order, unique folder names, the checks run
// before a save and the text form of one node (the clipboard's).

#include "mds/macro_data_sheet.h"
#include "mds/mds_nodes.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One finding of validateDocument.
struct MdsError {
    MdsNode* node; // not owned
    std::string message;
};

// The label a node shows in the grid and the tree: a folder's name, a
// macro's name, a text line's text, an option's summary (rebuilt here).
std::string getLabel(MdsNode& node);
// Whether the text occurs, without case, in what the node shows: a folder's
// name, a macro's name or arguments, a text line's text, or an option's
// "Option", name or alias.
bool matchesText(const MdsNode& node, std::string_view text);
// Grid column 0's word for a text line or comment.
const char* kindLabel(const MdsNode& node);

// The node that follows in document order: a folder's first child, else the
// next sibling of the node or of its nearest ancestor that has one; after the
// last node, the first category. None when the node is not in the tree.
MdsNode* nextNodeInDocument(MacroDataSheet& document, MdsNode& node);
// The first node after the start, in document order and wrapping, that
// matches the text; none when the walk comes back to the start.
MdsNode* findNextMatch(MacroDataSheet& document, MdsNode& start, std::string_view text);

// The first node of the subtree (the node itself first) on the line; without
// one, closest becomes the nearest line of the subtree when that is nearer
// than it was (an earlier node wins a tie).
MdsNode* findLine(MdsNode& node, int line, int& closest);
// The node on the line; none with the nearest line in closest otherwise.
MdsNode* findNodeByLine(MacroDataSheet& document, int line, int& closest);

// The node's index among its parent's children or among the categories; -1
// when it is in neither.
int indexInParent(MacroDataSheet& document, const MdsNode& node);

template <typename Node>
Node* findChildByLabel(const std::vector<std::unique_ptr<Node>>& nodes, std::string_view name) {
    for (const auto& node : nodes)
        if (equalTextNoCase(getLabel(*node), name))
            return node.get();
    return nullptr;
}

// Appends " n" to the base, n one more than the largest number after the
// base in any label that starts with it, when any does.
void makeUniqueName(const MdsNodes& nodes, std::string& base);
void makeUniqueName(const std::vector<std::unique_ptr<MdsCategoryNode>>& nodes, std::string& base);

// Where a node goes among a folder's children: after the selected row when
// the folder is the one the grid shows (selectedRow its selected row, -1
// none), else at the end; folders never after a leaf, leaves never before a
// folder.
constexpr int kFolderNotShown = INT_MIN;
std::size_t insertionIndex(const MdsFolderNode& folder, bool isFolder, int selectedRow);

// Inserts the node into the folder (a category when the folder is none, at
// the end) by the insertion rule, setting its parent and the depths of its
// subtree. The index it took.
std::size_t insertNode(MacroDataSheet& document, MdsFolderNode* folder,
                       std::unique_ptr<MdsNode> node, int selectedRow = kFolderNotShown);
// As insertNode, except that a category always becomes the last category
// and an option rebuilds its summary first.
std::size_t insertInto(MacroDataSheet& document, MdsFolderNode* folder,
                       std::unique_ptr<MdsNode> node, int selectedRow = kFolderNotShown);
// Inserts the node, merging a category into the category of its name and a
// sublist into the target's sublist of its name, child by child.
void mergeNodeInto(MacroDataSheet& document, std::unique_ptr<MdsNode> node, MdsFolderNode* target);
// Merges each node in turn as mergeNodeInto does, in time linear in the
// nodes and the folders they merge into.
void mergeNodesInto(MacroDataSheet& document, MdsNodes nodes, MdsFolderNode* target);
// Takes the node out of its parent (or the categories) and hands it over.
std::unique_ptr<MdsNode> detachNode(MacroDataSheet& document, MdsNode& node);

// Looks the macro of every macro call in the subtree up again.
void resolveAllMacros(MdsFolderNode& folder, MacroDataSheet& document);
void resolveDocumentMacros(MacroDataSheet& document);
// The built-in description of $$define, unless the processor knows "define".
void addDefineMacroDescription(MacroProcessor& processor);
// A fresh processor from the document's include files and local macros,
// which replaces the document's; every macro call is resolved again.
void rebuildMacroProcessor(MacroDataSheet& document);

// The checks of every category, in document order. True when any failed.
bool validateDocument(MacroDataSheet& document, std::vector<MdsError>& errors);
bool validateNode(MdsNode& node, std::vector<MdsError>& errors);

// The node and its subtree as the .mds writer puts them into a file. Throws
// the writer's IOException code.
std::string writeText(MdsNode& node);
// Reads clipboard text as the body of a folder: the nodes it holds, in
// order, detached from the scratch folder. Throws the reader's IOException.
MdsNodes readNodesFromText(MacroDataSheet& document, std::string_view text);

// Whether the document's processor knows the macro's name.
void resolveMacro(MdsMacroNode& node, MacroDataSheet& document);
// The declared argument count; -1 when the macro is unknown.
int cellCount(const MdsMacroNode& node);
bool acceptsCell(const MdsMacroNode& node, int cell);
