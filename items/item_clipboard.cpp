/*
 * Keeps the real objects behind the formats announced on the system clipboard, in one
 * function-local static. A put opens a session, announces the format and then stores the object;
 * the session's destructor closes the clipboard. Readers get a raw pointer into that storage, or
 * null once the system clipboard no longer reports the format as the program's own. The game
 * system name sits beside the objects and stays when they are freed.
 */
#include "items/item_clipboard.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "itemtree/item_tree_walk.h"

namespace {

constexpr std::size_t kClipboardGameSystemLength = 23;

struct HeldObjects {
    ClipboardFormat owned = ClipboardFormat::none;
    std::unique_ptr<ItemRecord> item;
    std::unique_ptr<ItemTransferSet> itemSet;
    std::string gameSystem;
};

HeldObjects& held() {
    static HeldObjects objects;
    return objects;
}

ClipboardAccess* installedAccess = nullptr;

// Both halves are needed: the stored format tells which object was put last, the system clipboard
// whether it is still there.
bool owns(ClipboardFormat format) {
    return held().owned == format && installedAccess && installedAccess->holdsOwnFormat(format);
}

} // namespace

void setClipboardAccess(ClipboardAccess* newAccess) {
    installedAccess = newAccess;
}

ClipboardSession::ClipboardSession(unsigned failureIcon)
    : open_(installedAccess && installedAccess->open()) {
    if (!installedAccess)
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Clipboard", __LINE__);
    else if (!open_)
        showMessageId(failureIcon, IDS_CANT_OPEN_CLIPBOARD);
}

ClipboardSession::~ClipboardSession() {
    if (open_)
        installedAccess->close();
}

void ClipboardSession::hold(std::unique_ptr<ItemRecord> item) {
    // Announcing comes first because it frees the object held so far; a new object stored before
    // it would be lost.
    installedAccess->announce(ClipboardFormat::item);
    held().item = std::move(item);
    held().owned = ClipboardFormat::item;
}

void ClipboardSession::hold(std::unique_ptr<ItemTransferSet> set) {
    installedAccess->announce(ClipboardFormat::itemArray);
    held().itemSet = std::move(set);
    held().owned = ClipboardFormat::itemArray;
}

namespace {

template <typename Object>
int putOnClipboard(std::unique_ptr<Object>& object) {
    ClipboardSession session(kMessageStop);
    if (!session.isOpen())
        return 0;
    // Ownership leaves the caller only here, after the clipboard has opened, so a return of 0
    // leaves the pointer untouched.
    session.hold(std::move(object));
    return 1;
}

} // namespace

int putItemOnClipboard(std::unique_ptr<ItemRecord>& item) {
    return putOnClipboard(item);
}

int putItemArrayOnClipboard(std::unique_ptr<ItemTransferSet>& set) {
    return putOnClipboard(set);
}

const ItemRecord* heldClipboardItem() {
    return owns(ClipboardFormat::item) ? held().item.get() : nullptr;
}

ItemTransferSet* heldTransferSet() {
    return owns(ClipboardFormat::itemArray) ? held().itemSet.get() : nullptr;
}

void freeClipboardData() {
    HeldObjects& objects = held();
    objects.item.reset();
    objects.itemSet.reset();
    objects.owned = ClipboardFormat::none;
}

const std::string& clipboardGameSystem() {
    return held().gameSystem;
}

void setClipboardGameSystem(const std::string& name) {
    held().gameSystem = name.substr(0, kClipboardGameSystemLength);
}

void detachTransferCopy(ItemRecord& copy) {
    // The following siblings are released before the walk, so neither the copy nor the walk
    // includes them.
    copy.next.reset();
    walkItemTree(
        &copy,
        [](ItemRecord& record) {
            record.sheet = nullptr;
            record.list = nullptr;
            record.listBox = nullptr;
            record.line = -1;
            record.valueVariable = nullptr;
            record.costVariable = nullptr;
            return WalkStep::kOn;
        },
        false);
    copy.parent = nullptr;
}
