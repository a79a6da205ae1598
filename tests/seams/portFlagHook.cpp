#include "seams/portFlagHook.h"

namespace
{
std::function<void()> armedAction;
bool actionRan = false;
} // namespace

// setPortOpened(bool) by its linker name: the linker puts the wrapper in place of the original,
// which it still reaches as __real_.
extern "C" void __real__Z13setPortOpenedb(bool opened);

extern "C" void __wrap__Z13setPortOpenedb(bool opened)
{
    __real__Z13setPortOpenedb(opened);
    if (opened && armedAction && !actionRan)
    {
        actionRan = true;
        armedAction();
    }
}

AfterPortOpenedRaised::AfterPortOpenedRaised(std::function<void()> action)
{
    armedAction = std::move(action);
    actionRan = false;
}

AfterPortOpenedRaised::~AfterPortOpenedRaised()
{
    armedAction = nullptr;
}

bool AfterPortOpenedRaised::ran() const
{
    return actionRan;
}
