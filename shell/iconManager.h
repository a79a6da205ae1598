#pragma once
// Icons of the icon font merged into the text font, as UTF-8 text so they can be written
// straight into a label ("ICON_SUN " Light Theme"). Their code points lie in the merged range.

#define ICON_SUN "\xef\x86\x85"  // U+F185
#define ICON_MOON "\xef\x86\x86" // U+F186
