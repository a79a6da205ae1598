#pragma once

// The "Settings" window: general settings (theme) and the serial section.
void settings();
