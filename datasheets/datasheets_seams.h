#pragma once
// What the data sheets answer for the item actions below them: the data
// sheet that a ?datasheet line of automatic items loads.

void installDataSheetsSeams();
