/*
 * Checks the functions that treat linked records as a list with positions from zero: append,
 * count, get, insert, unlink and replace. They take the address of the head pointer, because a
 * change at the front has to rewrite it. The fixture owns the nodes, so a node that is unlinked or
 * replaced stays valid until the test ends.
 */
#include "core/record_chain.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Node {
    Node* next = nullptr;
    int value = 0;
};

class RecordChainTest : public testing::Test {
  protected:
    // Nodes live in the fixture; the chain only links them.
    Node* node(int value) {
        // Each node is allocated on its own, so its address holds when the vector grows and moves
        // its pointers.
        nodes_.push_back(std::make_unique<Node>());
        nodes_.back()->value = value;
        return nodes_.back().get();
    }
    std::vector<int> values() const {
        std::vector<int> result;
        for (Node* n = head; n; n = n->next)
            result.push_back(n->value);
        return result;
    }
    Node* head = nullptr;

  private:
    std::vector<std::unique_ptr<Node>> nodes_;
};

} // namespace

TEST_F(RecordChainTest, AppendCountAndGet) {
    EXPECT_EQ(countList(&head), 0);
    // The result is the position the node got: 0 for the first, 3 for the fourth.
    EXPECT_EQ(appendToList(&head, node(1)), 0);
    appendToList(&head, node(2));
    appendToList(&head, node(3));
    EXPECT_EQ(appendToList(&head, node(4)), 3);
    EXPECT_EQ(countList(&head), 4);
    EXPECT_EQ(getListNode(&head, 2)->value, 3);
    EXPECT_EQ(getListNode(&head, 4), nullptr);
    EXPECT_EQ(getListNode(&head, -1), nullptr);
}

TEST_F(RecordChainTest, InsertAndUnlink) {
    insertListNode(&head, 0, node(2));
    insertListNode(&head, 0, node(1));
    // Position 2 equals the count at this moment, so the node goes to the end; the next insert at
    // 2 then pushes it back.
    EXPECT_EQ(insertListNode(&head, 2, node(4)), 1);
    insertListNode(&head, 2, node(3));
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4}));

    Node* second = unlinkListNode(&head, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value, 2);
    // The link is cleared, so the removed node no longer leads into the chain.
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(unlinkListNode(&head, 3), nullptr);
    EXPECT_EQ(values(), (std::vector<int>{1, 3, 4}));
    // Positions have moved up since the first unlink: the chain is 1, 3, 4 and position 2 now
    // holds 4.
    EXPECT_EQ(unlinkListNode(&head, 2)->value, 4);
    EXPECT_EQ(unlinkListNode(&head, 0)->value, 1);
    EXPECT_EQ(values(), (std::vector<int>{3}));
}

TEST_F(RecordChainTest, ReplaceInPlaceAtTheCountAndBeyond) {
    appendToList(&head, node(1));
    appendToList(&head, node(2));
    Node* old = replaceListNode(&head, 0, node(10));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->value, 1);
    EXPECT_EQ(values(), (std::vector<int>{10, 2}));

    // A position equal to the count appends, and null says that nothing was displaced.
    EXPECT_EQ(replaceListNode(&head, 2, node(3)), nullptr);
    EXPECT_EQ(values(), (std::vector<int>{10, 2, 3}));

    MessageRecorder recorder;
    // The count is 3, so 4 would leave a gap. It is reported, and the chain stays unchanged.
    EXPECT_EQ(replaceListNode(&head, 4, node(5)), nullptr);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Bad replace list"});
    EXPECT_EQ(values(), (std::vector<int>{10, 2, 3}));
}
