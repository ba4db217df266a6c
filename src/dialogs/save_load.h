// The save and load screen: lists the save slots of the user folder with their descriptions.
// Saving writes the chosen slot itself; loading returns the chosen slot for the caller to load.
// Slot 0 is the automatic save, slots 1..39 the player's.
#pragma once

#include <string>
#include <vector>

#include "shell/screen.h"
#include "world/world_file.h"

namespace velmora {
class World;
}

namespace velmora::dialogs {

inline constexpr int kSaveSlots = 40;

// What a save slot's file holds (read by the World's save listing).
using SlotState = SaveSlotState;

struct SlotRow {
    std::string text;  // GBK
    int slot = 0;
    SlotState state = SlotState::kValid;  // load mode lists the saves it cannot load too
};

struct SlotListing {
    std::vector<SlotRow> rows;
    int selected = -1;   // index into rows, -1 for none
    int firstFree = -1;  // the first slot whose file does not open, -1 when every one does
};

// The row text of a save that cannot be loaded (GBK): the slot and the reason.
std::string UnloadableRowText(int slot, SlotState state);

// The rows of the screen, from the save files in the user folder. Load mode lists the saves it
// cannot load as well, each with its reason, in slot order among the others.
SlotListing ListSaveSlots(bool saveMode);

class SaveLoadScreen : public Dialog {
  public:
    // Save mode writes the given World (without one the save fails and the screen stays open).
    explicit SaveLoadScreen(bool saveMode, World* world = nullptr)
        : saveMode_(saveMode), world_(world) {}
    const char* Name() const override { return "SaveLoadScreen"; }
    void Open(MainWindow* window) override;
    void DrawBackground(graphics::Canvas& canvas, int mouseX, int mouseY) override;
    void OnEvent(EventType type, int value, intptr_t data) override;
    void OnKeyPress(int key, int repeat, uint32_t flags) override;

    const SlotListing& Listing() const { return listing_; }
    int Selected() const;
    void Select(int row);
    // OK, Enter or a double click on a row.
    void Confirm();

  private:
    class RowList;
    bool saveMode_ = false;
    World* world_ = nullptr;
    bool picture_ = false;
    SlotListing listing_;
    RowList* list_ = nullptr;
};

// Modal. Load mode: the chosen slot + 1, or 0 when cancelled; save mode (of the given World):
// always 0.
int OpenSaveLoad(bool saveMode, World* world = nullptr);

}  // namespace velmora::dialogs
