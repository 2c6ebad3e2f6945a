/*
 * Supplies the small pieces of the macro data sheet's tree: making category and sublist nodes,
 * finding where leaves begin, and labelling options.
 */
#include "datasheets/mds_nodes.h"

#include "core/io_exception.h"

std::unique_ptr<MdsCategoryNode> initMdsCategoryNode(std::string name, int depth) {
    return std::make_unique<MdsCategoryNode>(std::move(name), depth);
}

std::unique_ptr<MdsSublistNode> initMdsSublistNode(std::string name, int depth) {
    return std::make_unique<MdsSublistNode>(std::move(name), depth);
}

// The number of children when all are folders, so the result also serves as an insertion place.
std::size_t firstLeafIndex(const MdsFolderNode& folder) {
    for (std::size_t i = 0; i < folder.children.size(); ++i)
        if (!folder.children[i]->isFolder())
            return i;
    return folder.children.size();
}

void MdsOptionNode::read(MdsReader&) {
    throw kIoReadError;
}

// An option "Size" with value "3" shows as "Size (3)"; without a value only the name shows. The
// finished label is cut to kMaxMdsLabel.
void MdsOptionNode::makeLabel() {
    label = textOrEmpty(option.name);
    const std::string& value = textOrEmpty(option.value);
    if (!value.empty())
        label += " (" + value + ")";
    if (label.size() > kMaxMdsLabel)
        label.resize(kMaxMdsLabel);
}
