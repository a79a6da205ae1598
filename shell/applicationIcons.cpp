#include "shell/applicationIcons.h"

// The viewer ships no window icons; the window manager's default is used.
void setApplicationIcons(nwindow::IWindow*) {}
