#pragma once

namespace nwindow
{
class IWindow;
} // namespace nwindow

// Gives the window its icons once it exists; the viewer supplies none.
void setApplicationIcons(nwindow::IWindow* window);
