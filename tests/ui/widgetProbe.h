#pragma once
// Finding widgets the way a user does, by pointing at them: the library keeps no record of
// where an item was drawn, but it does report which item the mouse hovers. Also the text a
// frame showed, read back through the library's own text log.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ui/headlessUi.h"

// Id of a widget submitted straight into `window` with nothing pushed on the id stack.
inline ImGuiID widgetId(const char* window, const char* label)
{
    return ImHashStr(label, 0, HeadlessUi::window(window)->ID);
}

// One frame with the mouse at `at`: the item it hovered, 0 for none.
inline ImGuiID hoveredAt(HeadlessUi& ui, ImVec2 at, const std::function<void()>& body)
{
    ImGui::GetIO().MousePos = at;
    ui.frame(body);
    return GImGui->HoveredId;
}

inline bool hovers(HeadlessUi& ui, ImVec2 at, ImGuiID id, const std::function<void()>& body)
{
    return hoveredAt(ui, at, body) == id;
}

// First point, scanning down the column at `x` of the window every 2 units, at which `id`
// reacts to the mouse. Empty when the item is not there.
inline std::optional<ImVec2> firstHit(HeadlessUi& ui, const char* window, ImGuiID id, float x,
                                      const std::function<void()>& body)
{
    const ImGuiWindow* w = HeadlessUi::window(window);
    for (float y = w->Pos.y; y < w->Pos.y + w->Size.y; y += 2.0f)
        if (hovers(ui, ImVec2(x, y), id, body))
            return ImVec2(x, y);
    return std::nullopt;
}

// A point well inside the item (items are taller than 4 units), to click on.
inline std::optional<ImVec2> pointOn(HeadlessUi& ui, const char* window, ImGuiID id, float x,
                                     const std::function<void()>& body)
{
    std::optional<ImVec2> hit = firstHit(ui, window, id, x, body);
    if (hit)
        hit->y += 4.0f;
    return hit;
}

// Points on the items of a window stacked one per line, top to bottom: a scan down the column
// at `x`, one point (4 units below its top) per item the mouse finds.
inline std::vector<ImVec2> itemsDownColumn(HeadlessUi& ui, const char* window, float x,
                                           const std::function<void()>& body)
{
    const ImGuiWindow* w = HeadlessUi::window(window);
    std::vector<ImVec2> points;
    ImGuiID last = 0;
    for (float y = w->Pos.y; y < w->Pos.y + w->Size.y; y += 2.0f)
    {
        const ImGuiID id = hoveredAt(ui, ImVec2(x, y), body);
        if (id != 0 && id != last)
            points.push_back(ImVec2(x, y + 4.0f));
        last = id;
    }
    return points;
}

// The rectangle in which `id` reacts to the mouse: a first hit, then each edge narrowed down
// to 1/64 unit. Empty when the item is not there.
inline std::optional<ImRect> probeWidget(HeadlessUi& ui, const char* window, ImGuiID id, float x,
                                         const std::function<void()>& body)
{
    const std::optional<ImVec2> inside = firstHit(ui, window, id, x, body);
    if (!inside)
        return std::nullopt;

    // Moves from a point inside towards a point outside until the boundary is pinned down.
    auto edge = [&](ImVec2 in, ImVec2 out) {
        while (ImLengthSqr(ImVec2(out.x - in.x, out.y - in.y)) > 1.0f / 4096.0f)
        {
            const ImVec2 mid((in.x + out.x) * 0.5f, (in.y + out.y) * 0.5f);
            (hovers(ui, mid, id, body) ? in : out) = mid;
        }
        return ImVec2((in.x + out.x) * 0.5f, (in.y + out.y) * 0.5f);
    };
    const ImGuiWindow* w = HeadlessUi::window(window);
    const ImVec2 p = *inside;
    const float left = edge(p, ImVec2(w->Pos.x - 1.0f, p.y)).x;
    const float right = edge(p, ImVec2(w->Pos.x + w->Size.x + 1.0f, p.y)).x;
    const ImVec2 mid((left + right) * 0.5f, p.y);
    const float top = edge(mid, ImVec2(mid.x, w->Pos.y - 1.0f)).y;
    const float bottom = edge(mid, ImVec2(mid.x, w->Pos.y + w->Size.y + 1.0f)).y;
    return ImRect(left, top, right, bottom);
}

// Wraps a frame body so that the text it shows is kept, one shown line per entry. The library
// ends a text log at the end of the window it was started in and hands it to the clipboard, so
// the log starts just before the body and is read back from the clipboard afterwards.
class ShownText
{
public:
    std::function<void()> around(std::function<void()> body)
    {
        return [this, body] {
            ImGui::SetClipboardText("");
            ImGui::LogToClipboard();
            body();
            ImGui::LogFinish(); // when the body opened no window of its own
            lines.clear();
            std::istringstream stream(ImGui::GetClipboardText());
            for (std::string line; std::getline(stream, line);)
            {
                const size_t first = line.find_first_not_of(' ');
                if (first != std::string::npos)
                    lines.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
            }
        };
    }

    bool has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }

    std::vector<std::string> lines; // of the last frame
};
