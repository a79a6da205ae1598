#pragma once

// In high-resolution mode, up-samples the current matrix bilinearly into the first
// 8 × level cells of the grid each way, the same value down every depth column; otherwise
// does nothing.
void interpolateToFData();
