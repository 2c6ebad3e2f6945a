#pragma once
// Operations on singly linked chains of records whose first member is the
// pointer to the next record, reached through a head slot. The chain does
// not own its records: whoever unlinks or replaces a record takes it.

#include "core/host.h"

#include <cstddef>

// Appends the node (its next pointer empty); returns its index.
template <typename Record>
int appendToList(Record** head, Record* node) {
    int index = 0;
    Record** slot = head;
    for (; *slot; slot = &(*slot)->next)
        ++index;
    *slot = node;
    return index;
}

template <typename Record>
int countList(Record* const* head) {
    int count = 0;
    for (Record* node = *head; node; node = node->next)
        ++count;
    return count;
}

// The node at the index, or null past the end.
template <typename Record>
Record* getListNode(Record* const* head, int index) {
    if (index < 0)
        return nullptr;
    Record* node = *head;
    for (; node && index > 0; --index)
        node = node->next;
    return node;
}

namespace record_chain_detail {
// The slot that holds the node at the index (the end slot at the count), or
// null past it.
template <typename Record>
Record** slotAt(Record** head, int index) {
    if (index < 0)
        return nullptr;
    Record** slot = head;
    for (; index > 0; --index) {
        if (!*slot)
            return nullptr;
        slot = &(*slot)->next;
    }
    return slot;
}
} // namespace record_chain_detail

// Removes and returns the node at the index; null and no change past the end.
template <typename Record>
Record* unlinkListNode(Record** head, int index) {
    Record** slot = record_chain_detail::slotAt(head, index);
    if (!slot || !*slot)
        return nullptr;
    Record* node = *slot;
    *slot = node->next;
    node->next = nullptr;
    return node;
}

// Inserts the node so that it gets the index (0 first, the count last); an
// index past the count appends. Returns 1.
template <typename Record>
int insertListNode(Record** head, int index, Record* node) {
    Record** slot = record_chain_detail::slotAt(head, index);
    if (!slot) {
        appendToList(head, node);
        return 1;
    }
    node->next = *slot;
    *slot = node;
    return 1;
}

// Puts the node in place of the one at the index and returns the old one; at
// the count it appends and returns null; beyond it reports "Bad replace list".
template <typename Record>
Record* replaceListNode(Record** head, int index, Record* node) {
    Record** slot = record_chain_detail::slotAt(head, index);
    if (!slot) {
        showMessage("Bad replace list");
        return nullptr;
    }
    Record* old = *slot;
    node->next = old ? old->next : nullptr;
    *slot = node;
    if (old)
        old->next = nullptr;
    return old;
}
