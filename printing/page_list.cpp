/*
 * Turns a print template into the ordered pages of a print job, flowing text that does not fit
 * into further boxes and pages. Each output page takes its backgrounds' objects, then its own,
 * then passes text between linked boxes; continuation pages follow while tagged text is left over.
 * Text boxes become FlowObjects that refer to a filtered text by index and offsets, so a text
 * spread over many boxes is stored once. pending_ tracks open overflows and consumed_ shows
 * whether a round made progress. Failures that end the list throw PageListFailed, which build
 * turns into null.
 */
#include "printing/page_list.h"

#include "core/host.h"
#include "core/text_compare.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Must agree with NoCaseEqual: names that differ only in case need the same hash, or the set would
// hold both.
struct NoCaseHash {
    std::size_t operator()(const std::string& text) const { return hashTextNoCase(text); }
};
struct NoCaseEqual {
    bool operator()(const std::string& a, const std::string& b) const {
        return equalTextNoCase(a, b);
    }
};
using NameSet = std::unordered_set<std::string, NoCaseHash, NoCaseEqual>;

// A failure already reported to the user: the list is abandoned.
struct PageListFailed {};

void showError(const std::string& text) {
    showMessageCaption(nullptr, "Error", kMessageOk | kMessageExclamation, "%s", text.c_str());
}

bool isContinuationBox(const PrintTemplateObject& object) {
    return (object.textFlags & kTextContinuationBox) != 0;
}

bool hasTag(const PrintTemplateObject& object) {
    const std::optional<std::string>& tag = object.extras().continuationTag;
    return tag && !tag->empty();
}

// kTextOverflowed says that text was left over, kTextContinued that it has been passed on or given
// up. Only the first without the second still needs a box.
bool overflowedAndOpen(const FlowObject& flow) {
    return (flow.box.textFlags & kTextOverflowed) && !(flow.box.textFlags & kTextContinued);
}

// The continuation's style where the source stopped, in the shape of the
// receiving box.
TextStyle copyFlowStyle(const TextStyle& continuation, const PrintTemplateObject& box) {
    TextStyle style = continuation;
    style.columns = box.extras().textStyle.columns;
    style.columnSpacing = box.extras().textStyle.columnSpacing;
    style.angle = box.extras().textStyle.angle;
    return style;
}

// Good for one build call, which moves the copy out. pending_ and the page objects hold raw
// FlowObject pointers; these survive growth of the copy's list because each FlowObject is
// allocated on its own.
class PageListBuilder {
  public:
    PageListBuilder(const PrintTemplate& printTemplate, PageListServices& services)
        : template_(printTemplate), services_(services) {
        copy_ = std::make_unique<PrintCopy>();
        // The copy points at the template and at its objects, so the template must outlive it.
        copy_->source = &printTemplate;
    }

    std::unique_ptr<PrintCopy> build();

  private:
    void addPageWithContinuations(const PrintTemplatePage& page);
    const PrintTemplatePage* findContinuationPage(const NameSet& pendingTags);
    NameSet collectPendingTags();
    const std::string& firstPendingTag() const;
    void giveUpPending(const NameSet& tags);
    bool conditionHolds(const PrintTemplatePage& page);
    bool wasOutput(const PrintTemplatePage& page) const;
    void addOutputPage(const PrintTemplatePage& page);
    std::vector<const PrintTemplatePage*> collectBackgroundChain(const PrintTemplatePage& page);
    const PrintTemplatePage* pageNamed(const std::string& name) const;
    void addPageObjects(const PrintTemplatePage& page, bool background);
    void appendObject(PageObject object);
    FlowObject& addFlowObject(const PrintTemplateObject& textBox, bool background);
    FlowObject* findContinuationSource(const std::string& tag);
    void layoutFlowText(FlowObject& flow, int output, std::size_t start, bool continuing);
    void continueInto(FlowObject& source, FlowObject& receiver);
    void runSecondPass();

    const PrintTemplate& template_;
    PageListServices& services_;
    std::unique_ptr<PrintCopy> copy_;
    // Names of all pages put out so far, compared without case. They keep a conditional
    // continuation page from coming out twice.
    NameSet outputNames_;
    // Flow objects whose text overflowed and is not yet continued, in the
    // order they were made; continued ones are dropped as they are met, so
    // that long flows never scan the whole copy.
    std::vector<FlowObject*> pending_;
    // Runs parallel to pending_, giving the index of the output page each flow lies on; both must
    // be changed together.
    std::vector<std::size_t> pendingPage_;
    // Set when a box with a linked next box overflows. The link is followed only once the page's
    // objects are all in place, since the next box may come later on the page.
    bool secondPassNeeded_ = false;
    std::size_t consumed_ = 0; // characters continued so far
};

std::unique_ptr<PrintCopy> PageListBuilder::build() {
    try {
        for (const PrintTemplatePage& page : template_.pages) {
            switch (page.type) {
            case kPageNormal:
                addPageWithContinuations(page);
                break;
            case kPageContinuation:
            case kPageOptional:
                // Without an expression, an optional page does not come out at all, and a
                // continuation page comes out only when findContinuationPage picks it for
                // overflowing text.
                if (!page.expression() || !conditionHolds(page))
                    break;
                // It may already have been used to take overflow from an earlier page.
                if (page.type == kPageContinuation && wasOutput(page))
                    break;
                addPageWithContinuations(page);
                break;
            default:
                break;
            }
        }
    } catch (const PageListFailed&) {
        return nullptr;
    }
    // Possible when each page is conditional and none of the conditions held.
    if (copy_->pages.empty()) {
        showError("No pages were produced for printing.");
        return nullptr;
    }
    return std::move(copy_);
}

// Whether a page of the page's name has come out already.
bool PageListBuilder::wasOutput(const PrintTemplatePage& page) const {
    const std::optional<std::string> name = page.name();
    return name && outputNames_.count(*name);
}

// True when the page's expression holds; an error is shown and counts as
// false.
bool PageListBuilder::conditionHolds(const PrintTemplatePage& page) {
    // The page must have an expression. Unlike in findContinuationPage, an error here skips the
    // page and the list goes on.
    std::string error;
    switch (services_.evaluatePageExpression(*page.expression(), error)) {
    case PageCondition::kTrue:
        return true;
    case PageCondition::kError:
        showError("Error parsing optional page expression: " + error);
        return false;
    default:
        return false;
    }
}

void PageListBuilder::addPageWithContinuations(const PrintTemplatePage& page) {
    addOutputPage(page);
    for (;;) {
        // Collected anew each round, as the page just added may have closed some overflows and
        // opened others. If a text of 5000 characters fits 2000 to a page, the first page leaves
        // 3000, one continuation page leaves 1000 and a second ends the loop.
        NameSet tags = collectPendingTags();
        if (tags.empty())
            return;
        const PrintTemplatePage* continuation = findContinuationPage(tags);
        if (!continuation) {
            showMessage("No continuation page found for tag: %s", firstPendingTag().c_str());
            giveUpPending(tags);
            return;
        }
        std::size_t consumedBefore = consumed_;
        addOutputPage(*continuation);
        // A box too small for one line would take continuation pages forever.
        if (consumed_ == consumedBefore) {
            showMessage("The continuation boxes for tag %s are too small to hold any text.",
                        firstPendingTag().c_str());
            // The tags are gathered again because the last page may have replaced the open flows.
            giveUpPending(collectPendingTags());
            return;
        }
    }
}

NameSet PageListBuilder::collectPendingTags() {
    NameSet tags;
    std::size_t kept = 0;
    // Compacts both lists in place, keeping their order. kept never passes i, so no entry is
    // overwritten before it has been read. Open flows without a tag stay in the list but ask for
    // no continuation page.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        if (!overflowedAndOpen(*pending_[i]))
            continue;
        pending_[kept] = pending_[i];
        pendingPage_[kept++] = pendingPage_[i];
        if (hasTag(pending_[i]->box))
            tags.insert(*pending_[i]->box.extras().continuationTag);
    }
    pending_.resize(kept);
    pendingPage_.resize(kept);
    return tags;
}

const std::string& PageListBuilder::firstPendingTag() const {
    for (const FlowObject* flow : pending_)
        if (overflowedAndOpen(*flow) && hasTag(flow->box))
            return *flow->box.extras().continuationTag;
    // A static string, because the function returns a reference.
    static const std::string none;
    return none;
}

// Text that no page will take: shown once, then left cut off.
void PageListBuilder::giveUpPending(const NameSet& tags) {
    for (FlowObject* flow : pending_)
        if (hasTag(flow->box) && tags.count(*flow->box.extras().continuationTag))
            flow->box.textFlags |= kTextContinued;
}

const PrintTemplatePage* PageListBuilder::findContinuationPage(const NameSet& pendingTags) {
    const PrintTemplatePage* best = nullptr;
    int bestScore = 0;
    for (const PrintTemplatePage& page : template_.pages) {
        if (page.type != kPageContinuation)
            continue;
        // A conditional continuation page is used once at most; one without an expression can be
        // repeated as long as text remains.
        if (page.expression()) {
            if (wasOutput(page))
                continue;
            std::string error;
            PageCondition holds = services_.evaluatePageExpression(*page.expression(), error);
            if (holds == PageCondition::kError) {
                showError("Error parsing optional page expression: " + error);
                // An error here abandons the whole list, as it comes while text is waiting for a
                // page.
                throw PageListFailed{};
            }
            if (holds == PageCondition::kFalse)
                continue;
        }
        // One point for each continuation box whose tag is waiting. With tags A and B open, a page
        // with boxes for both scores 2 and beats a page with A alone.
        int score = 0;
        for (const auto& object : page.objects())
            if (object->type == kObjectTextBox && isContinuationBox(*object) && hasTag(*object) &&
                pendingTags.count(*object->extras().continuationTag))
                ++score;
        // The strict comparison keeps the earlier page on a tie, and a page without a matching box
        // is never chosen.
        if (score > bestScore) {
            best = &page;
            bestScore = score;
        }
    }
    return best;
}

void PageListBuilder::addOutputPage(const PrintTemplatePage& page) {
    // Comes first: appendObject and layoutFlowText work on the last page, and addPageObjects takes
    // its page number from the count.
    copy_->pages.push_back({&page, {}});
    if (std::optional<std::string> name = page.name())
        outputNames_.insert(std::move(*name));
    std::vector<const PrintTemplatePage*> chain = collectBackgroundChain(page);
    // The chain runs from the nearest background to the farthest, so it is walked backwards. If P
    // has background B and B has background C, the objects are listed as C, B, P.
    for (auto background = chain.rbegin(); background != chain.rend(); ++background)
        addPageObjects(**background, true);
    addPageObjects(page, false);
    // Has to wait until the backgrounds' objects and the page's own are both in the list, as a
    // linked box may be any of them.
    if (secondPassNeeded_)
        runSecondPass();
}

std::vector<const PrintTemplatePage*>
PageListBuilder::collectBackgroundChain(const PrintTemplatePage& page) {
    std::vector<const PrintTemplatePage*> chain;
    for (const PrintTemplatePage* at = &page; at->backgroundPageName();) {
        const PrintTemplatePage* background = pageNamed(*at->backgroundPageName());
        if (!background) {
            showMessage("No such page: %s", at->backgroundPageName()->c_str());
            throw PageListFailed{};
        }
        // Backgrounds that lead back to the page or to one already in the chain end it quietly
        // instead of looping.
        if (background == &page || std::find(chain.begin(), chain.end(), background) != chain.end())
            break;
        chain.push_back(background);
        at = background;
    }
    return chain;
}

const PrintTemplatePage* PageListBuilder::pageNamed(const std::string& name) const {
    // The first page of that name wins.
    for (const PrintTemplatePage& page : template_.pages)
        if (page.isNamed(name))
            return &page;
    return nullptr;
}

void PageListBuilder::appendObject(PageObject object) {
    OutputPage& page = copy_->pages.back();
    // Reaching the limit fails the whole job rather than dropping objects from the page.
    if (page.objects.size() >= kMaxPageObjects) {
        showMessage("Can't allocate object list");
        throw PageListFailed{};
    }
    page.objects.push_back(object);
}

FlowObject& PageListBuilder::addFlowObject(const PrintTemplateObject& textBox, bool background) {
    auto flow = std::make_unique<FlowObject>();
    // A copy, because the flags and the text style change during layout and the template must stay
    // as it is.
    flow->box = textBox;
    // It shows filtered text, never the box's own.
    flow->box.editExtras().text.reset();
    flow->box.type = kObjectFlowText;
    // Drops the overflow, continued and mid-paragraph flags, which layout sets itself, and keeps
    // only what marks a continuation box.
    flow->box.textFlags &= kTextContinuationBox;
    copy_->flowObjects.push_back(std::move(flow));
    FlowObject& added = *copy_->flowObjects.back();
    // Points at the box inside the FlowObject, so later changes to its flags and style show in the
    // page list.
    appendObject({&added.box, &added, background});
    return added;
}

void PageListBuilder::addPageObjects(const PrintTemplatePage& page, bool background) {
    // Counts from 1, since the page has already been added. Objects of a background are filtered
    // with the number of the page they appear on.
    const int pageNumber = static_cast<int>(copy_->pages.size());
    for (const auto& owned : page.objects()) {
        const PrintTemplateObject& object = *owned;
        if (object.type != kObjectTextBox) {
            // Other objects are not copied; the entry points into the template.
            appendObject({&object, nullptr, background});
            continue;
        }
        // -1 means no text yet. A continuation box keeps it until it gets a source, and flowedText
        // is empty until then.
        int output = -1;
        if (!isContinuationBox(object)) {
            std::optional<std::string> text = services_.filterTextBox(object, pageNumber);
            if (!text) {
                showMessage("No text object to display");
                throw PageListFailed{};
            }
            copy_->filterOutputs.push_back(std::move(*text));
            // An index rather than a pointer, as filterOutputs may move its strings when it grows.
            output = static_cast<int>(copy_->filterOutputs.size()) - 1;
        }
        FlowObject& flow = addFlowObject(object, background);
        flow.output = output;
        if (isContinuationBox(object)) {
            FlowObject* source =
                hasTag(object) ? findContinuationSource(*object.extras().continuationTag) : nullptr;
            if (source) {
                // Set before continueInto, which measures the text with this style. The source's
                // continuation style carries on what was in force where its text stopped.
                flow.box.editExtras().textStyle = copyFlowStyle(source->continuationStyle, object);
                continueInto(*source, flow);
            }
        } else if (hasTag(object) || object.extras().nextBoxId != 0) {
            layoutFlowText(flow, output, 0, false);
            if (object.extras().nextBoxId != 0 && (flow.box.textFlags & kTextOverflowed))
                secondPassNeeded_ = true;
        }
    }
}

// The open overflow of the tag on the latest page, the first there.
FlowObject* PageListBuilder::findContinuationSource(const std::string& tag) {
    FlowObject* found = nullptr;
    std::size_t foundPage = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        FlowObject* flow = pending_[i];
        if (!overflowedAndOpen(*flow) || !hasTag(flow->box) ||
            !equalTextNoCase(*flow->box.extras().continuationTag, tag))
            continue;
        // Only a later page replaces the find. With one open flow on the first page and two on the
        // second, the result is the first of the two on the second.
        if (!found || pendingPage_[i] > foundPage) {
            found = flow;
            foundPage = pendingPage_[i];
        }
    }
    return found;
}

void PageListBuilder::continueInto(FlowObject& source, FlowObject& receiver) {
    receiver.output = source.output;
    std::size_t before = source.remaining;
    layoutFlowText(receiver, source.output, source.remaining, true);
    // Counts the line breaks skipped after the text as well. A receiver that takes nothing adds 0,
    // which is how the callers' loops notice that they are stuck.
    consumed_ += receiver.remaining - before;
    // Closes the source even if the receiver took nothing; what is left is then the receiver's own
    // overflow.
    source.box.textFlags |= kTextContinued;
    if (receiver.box.extras().nextBoxId != 0 && (receiver.box.textFlags & kTextOverflowed))
        secondPassNeeded_ = true;
}

void PageListBuilder::layoutFlowText(FlowObject& flow, int output, std::size_t start,
                                     bool continuing) {
    const std::string& all = copy_->filterOutputs[static_cast<std::size_t>(output)];
    flow.output = output;
    flow.start = start;
    // Text that does not follow a line feed resumes inside a paragraph, and measureText is told
    // so.
    if (continuing && start > 0 && all[start - 1] != '\n')
        flow.box.textFlags |= kTextMidParagraph;
    std::string_view text = std::string_view(all).substr(start);
    TextFit fit = services_.measureText(flow.box, text, flow.box.extras().textStyle,
                                        (flow.box.textFlags & kTextMidParagraph) != 0);
    flow.continuationStyle = std::move(fit.continuationStyle);
    // The minimum keeps the offset inside the text whatever count measureText returns.
    std::size_t next = start + std::min(fit.consumed, text.size());
    // Breaks at the cut are swallowed, so the next box does not open with blank lines and a text
    // ending in breaks is not an overflow. For "One\r\nTwo" with 3 characters consumed, next moves
    // from 3 to 5 and the next box starts a new paragraph at "Two".
    while (next < all.size() && (all[next] == '\r' || all[next] == '\n'))
        ++next;
    flow.remaining = next;
    if (next < all.size()) {
        flow.box.textFlags |= kTextOverflowed;
        // Opens the flow again, so that it is found as a source.
        flow.box.textFlags &= ~kTextContinued;
        pending_.push_back(&flow);
        pendingPage_.push_back(copy_->pages.size() - 1);
    }
}

void PageListBuilder::runSecondPass() {
    OutputPage& page = copy_->pages.back();
    // continueInto sets the flag again when a receiver with a link overflows in turn. A receiver
    // listed after its source is handled in the same round, one listed before it in the next.
    while (secondPassNeeded_) {
        secondPassNeeded_ = false;
        const std::size_t consumedBefore = consumed_;
        // The loop only changes existing FlowObjects and adds none, so the page's object list
        // stays valid while it is walked.
        for (const PageObject& entry : page.objects) {
            FlowObject* source = entry.flow;
            if (!source || !overflowedAndOpen(*source) || source->box.extras().nextBoxId == 0)
                continue;
            FlowObject* receiver = nullptr;
            // Looks on this page alone, backgrounds included, and takes the first box with the
            // wanted id. A box linked to itself finds no receiver.
            for (const PageObject& other : page.objects)
                if (other.flow && other.flow != source &&
                    other.flow->box.extras().textBoxId == source->box.extras().nextBoxId) {
                    receiver = other.flow;
                    break;
                }
            if (!receiver) {
                showError("Unable to find continuation text object");
                throw PageListFailed{};
            }
            continueInto(*source, *receiver);
        }
        // Boxes linked in a ring that take no text would pass it round forever.
        if (consumed_ == consumedBefore)
            break;
    }
    // The break above can leave the flag set, which would start a needless pass on the next page.
    secondPassNeeded_ = false;
}

} // namespace

std::string_view PrintCopy::flowedText(const FlowObject& flow) const {
    if (flow.output < 0)
        return {};
    std::string_view all = filterOutputs[static_cast<std::size_t>(flow.output)];
    // An overflowed box ends at remaining, past the breaks swallowed at the cut: for "One\r\nTwo"
    // cut after "One" this gives "One\r\n".
    std::size_t end = (flow.box.textFlags & kTextOverflowed) ? flow.remaining : all.size();
    return all.substr(flow.start, end - flow.start);
}

std::string_view PrintCopy::remainingText(const FlowObject& flow) const {
    // Returns what lay beyond this box even if another box has since taken it, as kTextContinued
    // is not looked at.
    if (flow.output < 0 || !(flow.box.textFlags & kTextOverflowed))
        return {};
    return std::string_view(filterOutputs[static_cast<std::size_t>(flow.output)])
        .substr(flow.remaining);
}

std::unique_ptr<PrintCopy> buildPageList(const PrintTemplate& printTemplate,
                                         PageListServices& services) {
    // Null means that the user has already been shown a message, so callers need not report it
    // again.
    return PageListBuilder(printTemplate, services).build();
}
