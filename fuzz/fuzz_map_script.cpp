// Fuzzes the commands that interface maps carry in their texts: the first line is a map's
// explanation (eagles: "AddEagle=n"), every further line a button's argument text ("Btn Ani
// Tips=...,PlayWave=...,Map=...,SentMsg=n"). Every key is looked up and every value read as a
// number, and a map view with that explanation starts its eagles, flies them and draws them.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "graphics/canvas.h"
#include "graphics/graphics_state.h"
#include "graphics/pixel_format.h"
#include "gui/map_view.h"
#include "gui/script_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    using namespace velmora::graphics;
    ResetGraphicsState();
    SetPixelFormat(kFormat565);
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string explanation, text;
    std::getline(lines, explanation);
    while (std::getline(lines, text)) {
        gui::IsButtonScript(text);
        gui::ScriptButtonStyle(text);
        for (const char* key : {"Tips", "PlayWave", "Map", "PlayMid", "SentMsg", "AddEagle", ""}) {
            std::string value;
            if (gui::FindScriptValue(text, key, &value)) gui::ScriptNumber(value);
        }
    }
    {
        MapView map;
        map.width = 200;
        map.height = 150;
        map.explanation = explanation;
        map.OnLoaded();
        Canvas565 canvas;
        canvas.Create(64, 48);
        for (int frame = 0; frame < 4; ++frame) {
            map.Update();
            map.DrawForeground(canvas);
        }
    }
    ResetGraphicsState();
    return 0;
}
