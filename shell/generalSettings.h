#pragma once

// True while the dark theme is the one applied last (it is applied at start-up).
extern bool isThemeDark;

// The "General Settings" section of the "Settings" window: the theme choice.
void generalSettings();

bool isThemeDarkSelected();
