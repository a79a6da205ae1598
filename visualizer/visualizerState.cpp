/*
 * Keeps the one visualizer state object at file scope and returns references to it.
 */
#include "visualizer/visualizerState.h"

namespace
{
VisualizerState state_m;
} // namespace

VisualizerState& visualizerState()
{
    // Every call returns the same object, and nothing here locks it.
    return state_m;
}
