#pragma once

class QLineEdit;

// Makes the box select its whole text each time it gets the focus, by the Tab key or a click
// (after the click has placed the cursor). The watcher lives as long as the box.
void selectAllOnFocus(QLineEdit* box);
