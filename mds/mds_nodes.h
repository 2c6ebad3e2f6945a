#pragma once
// The nodes of a macro data sheet's body: categories, sublists, macro calls,
// text lines, comments and options. Each node reads itself from the file and
// writes itself back; a failing step throws an IOException code.

#include "core/text_compare.h"
#include "mds/mds_call_texts.h"
#include "sheet/option_record.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MacroDataSheet;
struct MacroDefinition;
class MdsNodePool;
class MdsFolderNode;
struct MdsReader;
class MdsOutput;

enum MdsNodeKind : int {
    kMdsMacro = 1,
    kMdsSublist = 2,
    kMdsCategory = 3,
    kMdsOption = 4,
    kMdsText = 5,
    kMdsComment = 6,
};

// Option labels are cut to this many characters.
constexpr std::size_t kMaxMdsLabel = 255;

class MdsNode {
  public:
    virtual ~MdsNode() = default;
    MdsNode(const MdsNode&) = delete;
    MdsNode& operator=(const MdsNode&) = delete;

    // A read document's nodes come from its pool (makeMdsNode), nodes made
    // one at a time by an edit from the heap; the word before each node says
    // which, so that delete gives it back to the right place.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, MdsNodePool& pool);
    static void operator delete(void* node) noexcept;
    static void operator delete(void* node, MdsNodePool& pool) noexcept;

    // Reads the node's text after the token that announced it.
    virtual void read(MdsReader& in) = 0;
    virtual void write(MdsOutput& out) = 0;
    // By kind rather than virtual: walks over a whole document ask it of
    // every node.
    bool isFolder() const { return kind == kMdsCategory || kind == kMdsSublist; }

    // The fields are ordered and sized so that a macro call, the common node,
    // takes few bytes: a document holds them by the ten thousand.

    // The folder that holds the node; none for a top-level category. Not owned.
    MdsFolderNode* parent = nullptr;
    // The 1-based file line on which the node begins; -1 until read or written.
    int line = -1;
    // One TAB of indent per unit; a category is always at depth 0. A file
    // nests folders at most kMaxMdsNesting deep.
    std::int16_t depth;
    std::uint8_t kind;
    // Inserted by the user and not yet confirmed: a cancelled first edit removes it.
    bool isNew = false;

  protected:
    MdsNode(int nodeKind, int nodeDepth)
        : depth(static_cast<std::int16_t>(nodeDepth)), kind(static_cast<std::uint8_t>(nodeKind)) {}
};

using MdsNodes = std::vector<std::unique_ptr<MdsNode>>;

class MdsFolderNode : public MdsNode {
  public:
    std::string name;
    int16_t sortOrder = 0;
    int16_t rand = 0;
    MdsNodes children;
    std::optional<std::vector<int16_t>> columnWidths;
    std::optional<std::string> categoryName;
    std::optional<std::string> className;

  protected:
    MdsFolderNode(int nodeKind, std::string folderName, int nodeDepth)
        : MdsNode(nodeKind, nodeDepth), name(std::move(folderName)) {}
    void writeChildren(MdsOutput& out);
};

class MdsCategoryNode final : public MdsFolderNode {
  public:
    MdsCategoryNode(std::string folderName, int nodeDepth)
        : MdsFolderNode(kMdsCategory, std::move(folderName), nodeDepth) {}
    void read(MdsReader& in) override;
    void write(MdsOutput& out) override;
};

class MdsSublistNode final : public MdsFolderNode {
  public:
    MdsSublistNode(std::string folderName, int nodeDepth)
        : MdsFolderNode(kMdsSublist, std::move(folderName), nodeDepth) {}
    void read(MdsReader& in) override;
    void write(MdsOutput& out) override;
};

class MdsMacroNode final : public MdsNode {
  public:
    MdsMacroNode(std::string_view macroName, int nodeDepth)
        : MdsNode(kMdsMacro, nodeDepth), texts(macroName) {}
    // Reads from the "$$" of the call.
    void read(MdsReader& in) override;
    void write(MdsOutput& out) override;

    // The macro's name, as written, and the arguments.
    MdsCallTexts texts;
    // The called macro in the document's processor; none when unknown. Not owned.
    const MacroDefinition* definition = nullptr;
};
// Calls with short texts take one small block each; a larger call would
// spread a walk over a document's calls across more memory.
static_assert(sizeof(MdsMacroNode) <= 72);

class MdsTextNode : public MdsNode {
  public:
    MdsTextNode(std::string lineText, int nodeDepth)
        : MdsTextNode(kMdsText, std::move(lineText), nodeDepth) {}
    // Completes the text from the token that began it: the rest of its line.
    void read(MdsReader& in) override;
    void write(MdsOutput& out) override;

    std::string text;

  protected:
    MdsTextNode(int nodeKind, std::string lineText, int nodeDepth)
        : MdsNode(nodeKind, nodeDepth), text(std::move(lineText)) {}
};

class MdsCommentNode final : public MdsTextNode {
  public:
    MdsCommentNode(std::string comment, int nodeDepth)
        : MdsTextNode(kMdsComment, std::move(comment), nodeDepth) {}
    void read(MdsReader& in) override;
    void write(MdsOutput& out) override;
};

class MdsOptionNode final : public MdsNode {
  public:
    MdsOptionNode(MacroDataSheet& owner, int nodeDepth)
        : MdsNode(kMdsOption, nodeDepth), document(&owner) {}
    // Options are read by the folder that holds them: always fails.
    void read(MdsReader& in) override;
    void write(MdsOutput& out) override;
    // "name (value)", or the name alone, at most kMaxMdsLabel characters.
    void makeLabel();

    MacroDataSheet* document; // not owned
    OptionRecord option;
    std::string label;
};

// A node of a read document, from the document's pool.
template <typename Node, typename... Arguments>
std::unique_ptr<Node> makeMdsNode(MdsNodePool& pool, Arguments&&... arguments) {
    return std::unique_ptr<Node>(new (pool) Node(std::forward<Arguments>(arguments)...));
}

std::unique_ptr<MdsCategoryNode> initMdsCategoryNode(std::string name, int depth);
std::unique_ptr<MdsSublistNode> initMdsSublistNode(std::string name, int depth);

// The folder node (category or sublist) of that name without regard to case;
// nodes of other kinds are passed over. Null when none.
template <typename Node>
MdsFolderNode* findMdsCategory(const std::vector<std::unique_ptr<Node>>& nodes,
                               std::string_view name) {
    for (const auto& node : nodes)
        if (node->isFolder()) {
            auto& folder = static_cast<MdsFolderNode&>(*node);
            if (equalTextNoCase(folder.name, name))
                return &folder;
        }
    return nullptr;
}

// Index of the first child that is no folder; the number of children when all are.
std::size_t firstLeafIndex(const MdsFolderNode& folder);
