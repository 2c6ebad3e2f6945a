/*
 * Checks the message functions and the stack of hosts behind them. A recorder acts as the current
 * host, keeps each request it receives and returns prepared answers, so a test calls a message
 * function and then looks at text, caption, type and answer. Captions, suppression and failure
 * watches depend on state outside the single call, so the order in which scopes open and close
 * matters in these tests.
 */
#include "core/host.h"
#include "core/string_ids.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <type_traits>

// Strings are shown by name: a bare number, or an int constant, does not
// compile as the string id.
static_assert(std::is_invocable_v<decltype(&showMessageId), unsigned, StringId>);
// The second check refuses a plain int, so a number cannot slip in as a string id by conversion.
static_assert(!std::is_invocable_v<decltype(&showMessageId), unsigned, int>);
static_assert(!std::is_invocable_v<decltype(&showMessageIdHelp), unsigned, unsigned, int>);

TEST(Messages, ShowMessageFormatsWithoutCaptionAndCutsAt255) {
    MessageRecorder recorder;
    // One answer is queued for the first message. The second finds the queue empty and gets OK.
    recorder.answer(kAnswerCancel);
    EXPECT_EQ(showMessage("Variable %s not found", "hp"), kAnswerCancel);
    std::string longText(300, 'x');
    EXPECT_EQ(showMessage("%s", longText.c_str()), kAnswerOk);

    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.messages()[0].text, "Variable hp not found");
    EXPECT_EQ(recorder.messages()[0].caption, "");
    EXPECT_EQ(recorder.messages()[0].type, 0u);
    EXPECT_EQ(recorder.messages()[1].text, std::string(255, 'x'));
}

TEST(Messages, CaptionScopeNamesWhatCaptionlessMessagesAreAbout) {
    MessageRecorder recorder;
    {
        const std::string sheetName = "tamsin.chr";
        // Scopes nest: the inner one takes over until its block ends, then this caption applies
        // again.
        MessageCaptionScope sheet(sheetName);
        showMessage("Error reading list: %s", "end");
        {
            const std::string dataSheetName = "emberfall_skills.cds";
            MessageCaptionScope dataSheet(dataSheetName);
            showMessage("Unknown option");
            showMessageId(0x30, IDS_INSUFFICIENT_MEMORY); // its own caption stands
            showMessageCaption(nullptr, "Empty File", 0x30, "empty");
        }
        showMessage("Too many lists.");
    }
    // Both scopes are gone, so the caption is empty again.
    showMessage("Names too long");
    std::vector<std::string> captions;
    for (const MessageRequest& message : recorder.messages())
        captions.push_back(message.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"tamsin.chr", "emberfall_skills.cds", "Warning",
                                                  "Empty File", "tamsin.chr", ""}));
}

TEST(Messages, ShowMessageIdTakesCaptionFromSeverity) {
    struct Case {
        unsigned type;
        // Only the icon bits decide: 0x30 gives "Warning", 0x10 gives "Error" and the rest
        // "Message". The buttons in 0x33 or 0x15 change nothing.
        const char* caption;
    } cases[] = {{0x30, "Warning"}, {0x33, "Warning"}, {0x10, "Error"},  {0x15, "Error"},
                 {0x40, "Message"}, {0x00, "Message"}, {0x24, "Message"}};
    for (const Case& c : cases) {
        // A new recorder for each case keeps the message under test at index 0.
        MessageRecorder recorder;
        showMessageId(c.type, IDS_INSUFFICIENT_MEMORY);
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.messages()[0].caption, c.caption) << std::hex << c.type;
        EXPECT_EQ(recorder.messages()[0].type, c.type);
        EXPECT_EQ(recorder.messages()[0].text, "Insufficient memory.");
    }
}

TEST(Messages, ShowMessageIdFormatsTheEntry) {
    MessageRecorder recorder;
    // The arguments fill the placeholders of the stored text in order, as with showMessage.
    showMessageId(0x10, IDS_INTERNAL_ERROR, "Fileio", 812);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text,
              "Please report the following information to customer support with details of what "
              "you did:\r\n\r\nInternal error: file Fileio, line 812.");
}

TEST(Messages, SuppressedMessagesShowNothingAndAnswerMinusOne) {
    MessageRecorder recorder;
    // The switch stays on until it is reset, so the checks in between are EXPECTs: a failed ASSERT
    // would leave the test early with messages still suppressed.
    setMessagesSuppressed(true);
    EXPECT_EQ(showMessage("hidden"), kAnswerNone);
    EXPECT_EQ(showMessageId(0x30, IDS_INSUFFICIENT_MEMORY), kAnswerNone);
    setMessagesSuppressed(false);
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(showMessage("shown"), kAnswerOk);
}

TEST(Messages, AFailureWatchSeesReportedFailuresButNotNoticesOrAnsweredQuestions) {
    MessageRecorder recorder;
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        int (*show)();
        bool failure;
    } cases[] = {
        {"plain text", [] { return showMessage("Read error"); }, true},
        {"stop", [] { return showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY); }, true},
        {"warning with OK only",
         [] { return showMessageCaption(nullptr, "Warning", kMessageExclamation, "Cannot open"); },
         true},
        {"notice", [] { return showNotice("%d item(s) not converted.", 2); }, false},
        {"question",
         [] {
             // What decides is whether the user has a choice. A warning with OK alone reports a
             // failure, but the same icon with a Cancel button asks a question and does not count.
             return showMessageCaption(nullptr, "Unload", kMessageYesNoCancel | kMessageQuestion,
                                       "Unload?");
         },
         false},
        {"warning the user may cancel",
         [] {
             return showMessageCaption(nullptr, "Warning", kMessageOkCancel | kMessageExclamation,
                                       "Go on?");
         },
         false},
    };
    for (const auto& each : cases) {
        // Created anew for each case, so that a failure from an earlier case is not counted.
        const FailureWatch watch;
        each.show();
        EXPECT_EQ(watch.failureSince(), each.failure) << each.name;
    }
    // Suppressed, a failure is still one.
    const FailureWatch watch;
    // Begins after the watch, so the message below is hidden while the watch is already running.
    const MessageSuppression suppression;
    showMessage("hidden");
    EXPECT_TRUE(watch.failureSince());
}

TEST(Host, ARecorderAnswersAQuestionByItsTextBeforeTheAnswersInOrder) {
    MessageRecorder recorder;
    // An answer tied to a text is not used up: it serves both "Save changes" questions below. The
    // queued Cancel is used once, by the "Delete" question, which has no matching text.
    recorder.answerTo("Save changes", kAnswerNo);
    recorder.answer(kAnswerCancel);
    EXPECT_EQ(showMessageCaption(nullptr, "Vell", kMessageYesNoCancel, "Delete %s?", "Rope"),
              kAnswerCancel);
    EXPECT_EQ(showMessageCaption(nullptr, "Vell", kMessageYesNoCancel, "Save changes to %s?",
                                 "tamsin.chr"),
              kAnswerNo);
    EXPECT_EQ(showMessageCaption(nullptr, "Vell", kMessageYesNo, "Save changes to %s?", "a.chr"),
              kAnswerNo);
    // Nothing matches and the queue is empty, so the answer is OK.
    EXPECT_EQ(showMessage("Done"), kAnswerOk);
    EXPECT_EQ(recorder.texts().size(), 4u);
}

// Hosts stack: each answers what it overrides and hands the rest to the one
// it replaced, which is back in place once it is gone.
TEST(Host, AHostHandsWhatItDoesNotAnswerToTheOneBelow) {
    MessageRecorder recorder;
    std::string text = "old";
    {
        class Exclaiming : public TestHost {
          public:
            // The only call this host answers itself. The message and the beep below pass through
            // it to the recorder.
            bool askText(const std::string& prompt, std::string& answer) override {
                answer = prompt + "!";
                return true;
            }
        } exclaiming;
        // Creating the host is enough to make it the current one.
        EXPECT_EQ(currentHost(), &exclaiming);
        EXPECT_TRUE(currentHost()->askText("Name", text));
        EXPECT_EQ(showMessage("Seen below"), kAnswerOk);
        beepWarning();
    }
    EXPECT_EQ(text, "Name!");
    // The block's end destroyed the upper host, which must put the recorder back.
    EXPECT_EQ(currentHost(), &recorder);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Seen below"});
    EXPECT_EQ(recorder.beeps(), 1);
    // Nobody below asks for texts: the question counts as cancelled.
    EXPECT_FALSE(currentHost()->askText("Name", text));
    EXPECT_EQ(currentHost()->autoItemQuestions(), nullptr);
}
