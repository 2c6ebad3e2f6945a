#pragma once
// What the core window code answers for the portable core: the message
// dialogs through which every message, question and wait cursor reaches the
// user. Installed first, so that whatever follows can report.

void installCoreUiSeams();
