#pragma once
// The program's own objects on the clipboard. The system clipboard only
// sees an announced format without data; the object itself stays here until
// the clipboard is emptied, by another program or by the program's next put.
// A paste takes a copy.

#include "items/item_transfer_set.h"
#include "sheet/item_record.h"

#include <memory>
#include <string>

enum class ClipboardFormat { none, item, itemArray, printTemplateObjects };

// The system clipboard, as the window code reaches it; tests use a fake.
class ClipboardAccess {
  public:
    virtual ~ClipboardAccess() = default;
    virtual bool open() = 0;
    // Empties the open clipboard (the object held so far is freed) and
    // announces the format without data.
    virtual void announce(ClipboardFormat format) = 0;
    virtual void close() = 0;
    // The format is on the clipboard and the program put it there.
    virtual bool holdsOwnFormat(ClipboardFormat format) const = 0;
};

// Installed at start-up; null removes it. Without it the clipboard never
// opens, and opening it reports an internal error.
void setClipboardAccess(ClipboardAccess* access);

// The clipboard held open for one command; closed when it goes. Opening
// shows "Can't open clipboard" (with the icon given) when it fails.
class ClipboardSession {
  public:
    explicit ClipboardSession(unsigned failureIcon);
    ~ClipboardSession();
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    bool isOpen() const { return open_; }

    // Empties the clipboard and holds the object; the clipboard takes it.
    void hold(std::unique_ptr<ItemRecord> item);
    void hold(std::unique_ptr<ItemTransferSet> set);

  private:
    bool open_;
};

// Puts the object on the clipboard: 1, or 0 when the clipboard cannot be
// opened (the object then stays the caller's).
int putItemOnClipboard(std::unique_ptr<ItemRecord>& item);
int putItemArrayOnClipboard(std::unique_ptr<ItemTransferSet>& set);

// What the program put on the clipboard, while it is still there; else none.
const ItemRecord* heldClipboardItem();
ItemTransferSet* heldTransferSet();

// Frees the held object (the clipboard was emptied).
void freeClipboardData();

// The game system of the sheet that items were last cut or copied from.
const std::string& clipboardGameSystem();
void setClipboardGameSystem(const std::string& name);

// The program's copy of a clipboard record: no links, no line, no variables,
// through all its descendants.
void detachTransferCopy(ItemRecord& copy);
