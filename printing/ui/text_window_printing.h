#pragma once
// Gives the text windows their Print and Page Setup: the text prints through
// the rich-edit control with the text-file page format.

void installTextWindowPrinting();
