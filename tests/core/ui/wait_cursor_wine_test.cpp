/*
 * Checks that the wait cursor is counted, so that it goes only with the last matching off, and
 * that surplus offs are not stored up. The second test reaches the same cursor through an
 * installed host, where a preference can suppress it.
 */
#include "core/ui/wait_cursor.h"

#include "core/host.h"
#include "core/ui/message_dialog.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(WaitCursor, NestsAndNeverGoesBelowZero) {
    setWaitCursor(true);
    setWaitCursor(true);
    setWaitCursor(false);
    EXPECT_TRUE(waitCursorShown());
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    setWaitCursor(false);
    EXPECT_FALSE(waitCursorShown());
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    // More offs than ons: the next on shows the hourglass again at once.
    setWaitCursor(false);
    setWaitCursor(true);
    EXPECT_TRUE(waitCursorShown());
    setWaitCursor(false);
    EXPECT_FALSE(waitCursorShown());
}

TEST(WaitCursor, HourglassGoesThroughTheHost) {
    MessageDialogHost host;
    const HostInstallation installed(&host);
    setShowHourglassPreference(true);
    showHourglass(true);
    EXPECT_TRUE(waitCursorShown());
    showHourglass(false);
    EXPECT_FALSE(waitCursorShown());
    setShowHourglassPreference(false);
    showHourglass(true);
    EXPECT_FALSE(waitCursorShown());
    // The preference outlives the test, so it is switched on again for whatever runs next.
    setShowHourglassPreference(true);
}
