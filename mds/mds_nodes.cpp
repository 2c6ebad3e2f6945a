/*
 * Gives nodes their memory and takes it back, and holds the small helpers that make empty folders,
 * find a folder's first leaf and label options. Both forms of operator new store the source pool,
 * or null for the heap, just before the node. The single operator delete reads that word back, so
 * a unique_ptr can own a node without knowing where it came from.
 */
#include "mds/mds_nodes.h"

#include "core/io_exception.h"
#include "mds/mds_node_pool.h"

#include <cstring>

namespace {

// In front of each node: the pool it came from, or none for the heap. A
// pointer's width keeps every node aligned.
constexpr std::size_t kNodeHeader = sizeof(MdsNodePool*);
// The header shifts each node by its own size, so a node type with a stricter alignment would end
// up misaligned; the build stops instead.
static_assert(alignof(MdsCategoryNode) <= kNodeHeader && alignof(MdsSublistNode) <= kNodeHeader &&
              alignof(MdsMacroNode) <= kNodeHeader && alignof(MdsCommentNode) <= kNodeHeader &&
              alignof(MdsOptionNode) <= kNodeHeader && kNodeHeader == kMdsNodeAlignment);

// With 8-byte pointers, a block at 1000 holds the pool pointer there and the node starts at 1008.
// The delete must step back by the same amount.
void* nodeAfterHeader(void* block, MdsNodePool* pool) {
    std::memcpy(block, &pool, sizeof pool);
    return static_cast<std::byte*>(block) + kNodeHeader;
}

} // namespace

void* MdsNode::operator new(std::size_t bytes) {
    return nodeAfterHeader(::operator new(bytes + kNodeHeader), nullptr);
}

void* MdsNode::operator new(std::size_t bytes, MdsNodePool& pool) {
    return nodeAfterHeader(pool.allocate(bytes + kNodeHeader), &pool);
}

void MdsNode::operator delete(void* node) noexcept {
    if (node == nullptr)
        return;
    std::byte* block = static_cast<std::byte*>(node) - kNodeHeader;
    MdsNodePool* pool = nullptr;
    std::memcpy(&pool, block, sizeof pool);
    // The pool is given no address, only told that one of its nodes is gone, so it must still
    // exist when its last node is deleted.
    if (pool)
        pool->release();
    else
        ::operator delete(block);
}

// The language calls this form only when a constructor throws inside new (pool); without it that
// block would never be given back.
void MdsNode::operator delete(void* node, MdsNodePool&) noexcept {
    MdsNode::operator delete(node);
}

std::unique_ptr<MdsCategoryNode> initMdsCategoryNode(std::string name, int depth) {
    return std::make_unique<MdsCategoryNode>(std::move(name), depth);
}

std::unique_ptr<MdsSublistNode> initMdsSublistNode(std::string name, int depth) {
    return std::make_unique<MdsSublistNode>(std::move(name), depth);
}

std::size_t firstLeafIndex(const MdsFolderNode& folder) {
    for (std::size_t i = 0; i < folder.children.size(); ++i)
        if (!folder.children[i]->isFolder())
            return i;
    return folder.children.size();
}

void MdsOptionNode::read(MdsReader&) {
    throw kIoReadError;
}

// Builds the label afresh from the option, so it has to be called again after the name or value
// changes. Name "A" and value "1" give "A (1)".
void MdsOptionNode::makeLabel() {
    label = textOrEmpty(option.name);
    const std::string& value = textOrEmpty(option.value);
    if (!value.empty())
        label += " (" + value + ")";
    // The cut comes after the value is added: a name of 250 characters and a value of 10 make 263,
    // which leaves three characters of the value and no closing parenthesis.
    if (label.size() > kMaxMdsLabel)
        label.resize(kMaxMdsLabel);
}
