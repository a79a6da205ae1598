#pragma once

// The 2D heat map of the current matrix, drawn into the current window: one coloured cell per
// zone, labelled with its value when the cells are wide enough.
void render2DHeatMap();
