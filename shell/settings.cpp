#include "shell/settings.h"

#include <imgui.h>

#include "sensor/serialSettings.h"
#include "shell/generalSettings.h"

void settings()
{
    // No close button: the window is always there. Its contents are submitted even while it
    // is collapsed or hidden; the library then skips them.
    ImGui::Begin("Settings", nullptr, 0);
    ImGui::Separator();
    generalSettings();
    ImGui::Separator();
    serialComSettings();
    ImGui::Separator();
    ImGui::End();
}
