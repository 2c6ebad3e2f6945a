#pragma once
// The one channel through which portable code asks the user anything:
// messages and questions, the choosers and prompts of the libraries above,
// the progress of a data sheet's loading, the cancel key, the wait cursor
// and the beep. One host is installed at start-up (the program's windows);
// tests install hosts that answer from a table. Portable code includes this
// header only: the windows that answer live in the ui/ libraries.

#include <optional>
#include <string>

enum class StringId : int;
class AutoItemQuestions;
struct CategoryChoice;
struct ChooseArgType;
class DataSheetLoadingView;
struct FilterChooser;
struct ListArgType;
class ScriptWindows;

// Type words use the bit layout of the system message box: bits 0-3 the
// button set, 4-7 the icon, 8-11 the default button.
enum MessageType : unsigned {
    kMessageOk = 0x00,
    kMessageOkCancel = 0x01,
    kMessageYesNoCancel = 0x03,
    kMessageYesNo = 0x04,
    kMessageStop = 0x10,
    kMessageQuestion = 0x20,
    kMessageExclamation = 0x30,
    kMessageInformation = 0x40,
    kMessageDefaultSecond = 0x100,
    kMessageDefaultThird = 0x200,
};

// Button ids a message answers with; -1 when suppressed or not shown.
enum MessageAnswer : int {
    kAnswerNone = -1,
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

struct MessageRequest {
    const void* owner = nullptr; // window handle; null means the active window
    std::string text;
    std::string caption;
    unsigned type = 0;
    unsigned helpContext = 0; // 0: no Help button
};

class Host {
  public:
    virtual ~Host() = default;

    // Shows a message or asks a question; the button that answered it, or
    // kAnswerNone when it could not be shown.
    virtual int present(const MessageRequest& request) = 0;
    // Whether the user is holding the cancel key (Ctrl+Break) right now; when
    // so, the pending key presses are dropped so that they do not also act.
    virtual bool takeCancelKey() { return false; }
    // The nested wait cursor: on adds one level, off removes one.
    virtual void setWaitCursor(bool /*on*/) {}
    // The system's exclamation sound.
    virtual void beep() {}

    // A text asked for with the prompt as caption, showing text first; false
    // when cancelled or when this host asks for no texts.
    virtual bool askText(const std::string& /*prompt*/, std::string& /*text*/) { return false; }

    // The questions below belong to the libraries that ask them (their
    // headers say what they show). A host that cannot ask one answers
    // nullopt or null, and the library reports an internal error.

    // Offers the candidates of a category requirement and adds those picked;
    // true when the count of the term was reached.
    virtual std::optional<bool> chooseCategoryItems(const CategoryChoice& /*choice*/) {
        return std::nullopt;
    }
    // The value of a macro argument: 1 when taken, 0 when cancelled. The
    // parent is the window the dialog opens over (null: the active one).
    virtual std::optional<int> askMacroChoice(const void* /*parent*/, ChooseArgType& /*type*/,
                                              std::string& /*value*/) {
        return std::nullopt;
    }
    virtual std::optional<int> askMacroListValue(const void* /*parent*/, ListArgType& /*type*/,
                                                 std::string& /*value*/) {
        return std::nullopt;
    }
    // The questions of automatic items; not owned.
    virtual AutoItemQuestions* autoItemQuestions() { return nullptr; }
    // The windows, choosers and progress that script statements ask for; not
    // owned.
    virtual ScriptWindows* scriptWindows() { return nullptr; }
    // Which filter or print template to use; not owned. Null: the sheet's
    // own is used and none is asked for.
    virtual FilterChooser* filterChooser() { return nullptr; }

    // The window shown while a data sheet loads; not owned. Null: nothing
    // is shown.
    virtual DataSheetLoadingView* dataSheetLoadingView() { return nullptr; }
};

// The installed host; null before start-up installs one.
Host* currentHost();

// Installs the host for as long as this lives, then puts back the one it
// replaced. Start-up installs the program's; tests install their own.
class HostInstallation {
  public:
    explicit HostInstallation(Host* host);
    ~HostInstallation();
    HostInstallation(const HostInstallation&) = delete;
    HostInstallation& operator=(const HostInstallation&) = delete;

  private:
    Host* previous_;
};

// Longest text of a formatted message; longer texts are cut.
constexpr std::size_t kMaxMessageText = 255;

// Every format must be a literal: text that comes from files, items or the
// user is passed as the argument of "%s", never as the format. The compiler
// checks every call (-Wformat=2; a lone non-literal format is an error).
#define VELL_PRINTF(formatIndex, firstArgument)                                                    \
    __attribute__((format(printf, formatIndex, firstArgument)))

// The message dialog itself: the caller's owner (null: the active window),
// text and caption. -1 while suppressed or when it cannot be shown.
int runMessageDialog(const void* owner, const std::string& text, const std::string& caption,
                     unsigned type);
int runMessageDialogHelp(const void* owner, const std::string& text, const std::string& caption,
                         unsigned type, unsigned helpContext);

// A formatted text (cut to 255 characters), information icon, no caption
// unless a MessageCaptionScope gives one. Readers report their failures so.
int showMessage(const char* format, ...) VELL_PRINTF(1, 2);
// The same for a notice that reports no failure (how many items a
// conversion passed over): it looks the same, but a FailureWatch ignores it.
int showNotice(const char* format, ...) VELL_PRINTF(1, 2);
// A string-table entry as the format, caption by severity; cut to 255.
int showMessageId(unsigned type, StringId stringId, ...);
int showMessageIdHelp(unsigned type, unsigned helpContext, StringId stringId, ...);
// A question or note with its own owner and caption; the text is not cut.
int showMessageCaption(const void* owner, const char* caption, unsigned type, const char* format,
                       ...) VELL_PRINTF(4, 5);
int showMessageCaptionHelp(const void* owner, const char* caption, unsigned type,
                           unsigned helpContext, const char* format, ...) VELL_PRINTF(5, 6);

// The hourglass of long operations, when the "ShowHourGlass" preference is on.
void showHourglass(bool on);
void setShowHourglassPreference(bool on);

// The exclamation sound, for a refusal that shows no dialog.
void beepWarning();

// True when the user asks to break off a long evaluation (Ctrl+Break).
bool cancelKeyPressed();

// The same for code that polls many times a millisecond, every formula run
// and every jump of a formula's loop: the host is asked at every
// kCancelPollStride-th poll only, so that a poll costs a decrement (asking
// costs more under Wine than a short formula's whole run), and a held key is
// still seen within a millisecond or so. A poll is cancelPollDue(), inline,
// and when it is due askForCancelKey(), out of line, so that the hot code
// keeps only the decrement. After a poll that found the key the next one asks
// again, since the key may still be held.
constexpr int kCancelPollStride = 1024;
extern int cancelPollsLeft; // until the host is asked; changed only here
inline bool cancelPollDue() {
    return --cancelPollsLeft <= 0;
}
bool askForCancelKey();

// Makes the next poll ask the host: for a host that knows that a press
// is waiting (a test's scripted presses).
void expectCancelKey();

// "Warning", "Error" or "Message", chosen by the icon bits of the type.
const char* captionForType(unsigned type);

// How many messages have been asked for so far, shown or suppressed.
unsigned long messagesRequested();

// Where a read began: when it fails, its own general message is shown only
// if nothing inside (the token layer, an item) has reported the failure.
struct MessageMark {
    unsigned long requested = messagesRequested();
    bool nothingSince() const { return messagesRequested() == requested; }
};

// How many failures have been reported so far: messages that leave the user
// no choice and are not notices (plain texts, warnings and stops with only
// an OK button), shown or suppressed. Questions the user answered and
// notices are not failures.
unsigned long failuresReported();
bool reportsFailure(unsigned type);

// Where a run that must not read past a failure began: a reader that
// reports a failure and reads on leaves an incomplete result, which such a
// run (an update writing over a sheet) must not keep.
struct FailureWatch {
    unsigned long reported = failuresReported();
    bool failureSince() const { return failuresReported() != reported; }
};

// While a file is read, the messages without a caption of their own
// (showMessage) are shown under one that names the file, so that a reader's
// terse "Error reading list: end" says which file it is about. The innermost
// scope wins. The caption is the caller's, kept for as long as the scope
// lives: making the scope allocates nothing and cannot fail.
class MessageCaptionScope {
  public:
    explicit MessageCaptionScope(const std::string& caption);
    ~MessageCaptionScope();
    MessageCaptionScope(const MessageCaptionScope&) = delete;
    MessageCaptionScope& operator=(const MessageCaptionScope&) = delete;

    // The innermost scope's caption; null outside every scope.
    static const std::string* current();

  private:
    const std::string& caption_;
    const MessageCaptionScope* previous_;
};

// While set (list lines are being drawn) no message may open.
void setMessagesSuppressed(bool suppressed);
bool messagesSuppressed();

// Suppresses messages while it lives, then restores what was before.
class MessageSuppression {
  public:
    MessageSuppression() : previous_(messagesSuppressed()) { setMessagesSuppressed(true); }
    ~MessageSuppression() { setMessagesSuppressed(previous_); }
    MessageSuppression(const MessageSuppression&) = delete;
    MessageSuppression& operator=(const MessageSuppression&) = delete;

  private:
    bool previous_;
};
