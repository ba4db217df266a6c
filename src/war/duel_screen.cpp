/*
 * Runs a one-on-one duel between two generals as a full screen that takes over from a council
 * screen. StartDuel checks the generals, creates the screen, passes it the ids and the done
 * callback through Prepare, and switches to it. Open therefore finds the ids already set. Open
 * loads the arena map, or falls back to a drawn plain field, then starts the duel, then loads the
 * fighter pictures, whose names depend on the started fighters. Each frame OnUpdate scrolls,
 * advances the duel and shows any taunts as modal speech boxes. When the duel has ended or Escape
 * is pressed, EndDuel reports the result, closes the screen and only then calls done. Drawing uses
 * sprites of the arena or hand-drawn figures, plus a portrait and life-bar panel for each side.
 */
#include "war/duel_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "data/game_settings.h"
#include "data/gda.h"
#include "data/language.h"
#include "data/language_texts.h"
#include "data/paths.h"
#include "graphics/canvas.h"
#include "graphics/image_library.h"
#include "gui/effects.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "media/sound_manager.h"
#include "panels/campaign.h"
#include "panels/world_views.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "text/font_library.h"
#include "text/rich_text.h"
#include "war/war.h"
#include "world/world.h"

#include "war/battle_view.h"

namespace velmora::battle {

namespace {

constexpr int kGraphicsKind = 1;  // data-file kind of pictures and maps
constexpr int kUserKind = 5;      // data-file kind of tables

constexpr int kPanelX[2] = {20, 556};
constexpr int kPanelY = 20;
constexpr int kPortraitSize = 64;
// The left bar belongs to side 0 and fills from its left end. The right bar belongs to side 1 and
// fills from its right end.
constexpr int kBarLeft[2] = {90, 330}, kBarRight[2] = {310, 550};
constexpr int kBarTop = 26, kBarBottom = 44;

// Picture slots of a fighter: stand, run, the three attacks, death.
constexpr int kSlotStand = 0, kSlotRun = 1, kSlotAttack = 2, kSlotDeath = 5;
// Slots 0 and 3 both use the "F2" picture, so standing shows the second attack's picture.
constexpr const char* kSlotSuffix[6] = {"F2", "R", "F1", "F2", "F3", "DEL"};

// Any state other than stand, run or dying is clamped into the attack range. For example,
// kDuelAttackFirst + 1 gives slot 3, and values past the last attack give slot 4.
int SlotOf(int state) {
    switch (state) {
        case kDuelStand:
            return kSlotStand;
        case kDuelRun:
            return kSlotRun;
        case kDuelDying:
            return kSlotDeath;
        default:
            return kSlotAttack + std::clamp(state, kDuelAttackFirst, kDuelAttackLast) -
                   kDuelAttackFirst;
    }
}

GdaFile* TauntTable() {
    // Read on first use. A missing table leaves the taunts empty; the duel itself goes on.
    static const std::unique_ptr<GdaFile> table = []() -> std::unique_ptr<GdaFile> {
        if (FindDataFile(kUserKind, kDuelTauntFile).empty()) return nullptr;
        auto read = std::make_unique<GdaFile>();
        return read->Open(kDuelTauntFile) ? std::move(read) : nullptr;
    }();
    return table.get();
}

void PlayDuelSound(const std::string& file, int loudness, int x, int y) {
    // Positions passed here are screen coordinates. The duel's hook subtracts the view before
    // calling.
    media::SoundManager::Get().PlaySound(file, loudness, x, y, 1);
}

}  // namespace

std::string DuelTaunt(const char* key) {
    GdaFile* table = TauntTable();
    // A missing table or an unknown key gives an empty taunt rather than an error.
    if (!table || table->IndexOf(key) < 0) return {};
    int row = 0;
    const char* text = table->GetRandom(key, 1, &row);
    if (English()) {
        // The same variant in English: the catalogue numbers the table's rows of a key "#2",
        // "#3" ... after the first, and the draw is the one the Chinese game makes.
        const int variant = row - table->IndexOf(key) + 1;
        std::string english = std::string("gssay:") + key;
        if (variant > 1) english += "#" + std::to_string(variant);
        return LanguageText(english);
    }
    return text ? text : "";
}

// ---------------------------------------------------------------- the speech box

void SpeechBox::Open(MainWindow* window) {
    Dialog::Open(window);
    int w = 0, h = 0;
    // The box is sized to the text measured in the large font, with kMargin added on every side,
    // and centred on kCentreX, kCentreY.
    text::MeasureText(text::GetDefaultFonts().large, &w, &h, text_.c_str());
    w += 2 * kMargin;
    h += 2 * kMargin;
    SetRect(kCentreX - w / 2, kCentreY - h / 2, w, h);
}

void SpeechBox::DrawBackground(graphics::Canvas& canvas, int, int) {
    const int w = Width(), h = Height();
    // Parchment in a lacquer rim with a gold line, as the other boxes of the war.
    canvas.FillRect(0, 0, w - 1, h - 1, canvas.MakeColour(110, 30, 24));
    canvas.FillRect(3, 3, w - 4, h - 4, canvas.MakeColour(214, 178, 96));
    canvas.FillRect(4, 4, w - 5, h - 5, canvas.MakeColour(238, 224, 192));
    text::DrawText(canvas, text::GetDefaultFonts().large, kMargin, kMargin, text_.c_str(),
                   canvas.MakeColour(40, 26, 18));
}

void SpeechBox::OnKeyPress(int, int, uint32_t) {
    // Any key or mouse button ends the modal box with 1.
    EndModal(1);
}

bool SpeechBox::OnLButtonDown(uint32_t, int, int) {
    EndModal(1);
    return true;
}

bool SpeechBox::OnRButtonDown(uint32_t, int, int) {
    EndModal(1);
    return true;
}

// ---------------------------------------------------------------- starting

bool StartDuel(Screen* council, const std::shared_ptr<Campaign>& campaign, int playerGeneral,
               int enemyGeneral, std::function<void()> done) {
    // Without a campaign, done is not called. Every other refusal calls done first, so the caller
    // can still go on.
    if (!campaign) return false;
    World& world = campaign->GetWorld();
    const General* a = world.FindGeneral(playerGeneral);
    const General* b = world.FindGeneral(enemyGeneral);
    if (!council || !a || !b || a == b || !MainWindow::Get()) {
        if (done) done();
        return false;
    }
    // The main window owns the screen. Prepare must come before the switch, because Open reads the
    // ids it stores.
    DuelScreen& screen = MainWindow::Get()->Own(std::make_unique<DuelScreen>(campaign));
    screen.Prepare(playerGeneral, enemyGeneral, std::move(done));
    council->SwitchTo(&screen, council);
    return true;
}

void DuelScreen::Prepare(int playerGeneral, int enemyGeneral, std::function<void()> done) {
    playerGeneral_ = playerGeneral;
    enemyGeneral_ = enemyGeneral;
    done_ = std::move(done);
}

// ---------------------------------------------------------------- opening and closing

void DuelScreen::Open(MainWindow* mainWindow) {
    Screen::Open(mainWindow);
    SetRect(0, 0, kScreenWidth, kScreenHeight);
    // The war map's frame rate applies while the duel is open. OnClose gives it back with -1.
    if (MainWindow* window = MainWindow::Get()) window->SetFrameRate(GetGameSettings().warMapFps);
    OpenWorldImageLibraries();
    BindWorldImages(campaign_->GetWorld());
    headers_ = graphics::FindLibrary(World::kHeaderLibrary);
    LoadArena();
    // A failed start leaves running_ false, and the first OnUpdate then ends the duel at once.
    running_ = duel_.Start(campaign_->GetWorld(), playerGeneral_, enemyGeneral_);
    // Sound positions come in as arena coordinates. The view at the time of the sound turns them
    // into screen coordinates.
    duel_.SetSoundHook([this](const std::string& file, int loudness, int x, int y) {
        int vx = 0, vy = 0;
        ViewPoint(&vx, &vy);
        PlayDuelSound(file, loudness, x - vx, y - vy);
    });
    // Must follow Start, because the picture names use each fighter's variant, and SetFrames hands
    // the frame counts to the started duel.
    LoadFighters();
    // The view opens between the two fighters.
    ScrollTo((kDuelStartX[0] + kDuelStartX[1]) / 2 - kScreenWidth / 2, 0, true);
    PlayDuelSound("WarBegin3.wav", 127, kScreenWidth / 2, kScreenHeight / 2);
}

void DuelScreen::LoadArena() {
    arena_.reset();
    plainViewX_ = plainViewY_ = 0;
    // Looked for first: a missing arena is no reason to end the game, the duel has a plain field.
    if (FindDataFile(kGraphicsKind, kDuelArenaMap).empty()) return;
    auto arena = std::make_unique<MapView>();
    gui::SetLoadingBar(100, 260, 540, ScreenText("DUEL_LOADING", "正在载入数据..."));
    // Progress counts are capped at INT32_MAX before narrowing, so large files cannot wrap the
    // bar.
    const bool ok = arena->Load(kDuelArenaMap, [](int64_t done, int64_t total) {
        gui::LoadingProgress(static_cast<int>(std::min<int64_t>(done, INT32_MAX)),
                             static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    });
    // A map smaller than the screen is dropped like a failed load, and the plain field is drawn
    // instead.
    if (!ok || arena->width < kScreenWidth || arena->height < kScreenHeight) return;
    arena->SetWindow(0, 0, kScreenWidth, kScreenHeight);
    arena->drawMesh = false;
    arena_ = std::move(arena);
}

void DuelScreen::LoadFighters() {
    fighters_ = nullptr;
    if (!FindDataFile(kGraphicsKind, kDuelFighterLibrary).empty()) {
        fighters_ = graphics::UseLibrary(kDuelFighterLibrary);
        // A library that opened but is not Ok counts as absent, so every fighter is then drawn as
        // a plain figure.
        if (fighters_ && !fighters_->Ok()) fighters_ = nullptr;
    }
    for (int side = 0; side < 2; ++side) {
        const DuelFighter& f = duel_.Fighter(side);
        auto count = [&](int slot, int fallback) {
            char name[32];
            // For example, side 1 with variant 3 in the death slot looks up "IDG_C3DEL".
            std::snprintf(name, sizeof name, "IDG_%c%d%s", side == 0 ? 'U' : 'C', f.variant,
                          kSlotSuffix[slot]);
            images_[side][slot] = fighters_ ? fighters_->IndexOf(name) : -1;
            const graphics::ImageRecord* r =
                images_[side][slot] >= 0 ? fighters_->Record(images_[side][slot]) : nullptr;
            // Slots without a picture, or with no frames, keep the duel's default frame count for
            // that animation.
            return r && r->Frames() > 0 ? r->Frames() : fallback;
        };
        DuelFrames frames;
        frames.stand = count(kSlotStand, frames.stand);
        frames.run = count(kSlotRun, frames.run);
        for (int i = 0; i < 3; ++i) frames.attack[i] = count(kSlotAttack + i, frames.attack[i]);
        frames.death = count(kSlotDeath, frames.death);
        duel_.SetFrames(side, frames);
    }
}

void DuelScreen::OnClose() {
    running_ = false;
    arena_.reset();
    // The hook captures this, so it is removed before the screen can go away.
    duel_.SetSoundHook(nullptr);
    if (MainWindow* window = MainWindow::Get()) window->SetFrameRate(-1);
}

// ---------------------------------------------------------------- the frame

void DuelScreen::OnUpdate() {
    if (!running_) {
        // A general who went missing before the screen opened: no duel, straight back.
        if (!duel_.Started()) EndDuel();
        return;
    }
    int mx = 0, my = 0;
    GetCursorPos(&mx, &my);
    ScrollAtEdges(mx, my);
    // Edge scrolling runs before the arena's update, so a new target takes effect in the same
    // frame.
    if (arena_) arena_->Update();
    duel_.Update();
    ShowSpeeches();
    // running_ is tested again because it may have been cleared while the speech boxes were open.
    if (running_ && duel_.Ended()) EndDuel();
}

void DuelScreen::ScrollAtEdges(int x, int y) {
    int dx = 0, dy = 0;
    // The cursor within 2 pixels of an edge scrolls by kEdgeScroll. At a corner it scrolls on both
    // axes.
    if (x <= 2) dx = -kEdgeScroll;
    if (x >= kScreenWidth - 2) dx = kEdgeScroll;
    if (y <= 2) dy = -kEdgeScroll;
    if (y >= kScreenHeight - 2) dy = kEdgeScroll;
    if (dx == 0 && dy == 0) return;
    int tx = plainViewX_, ty = plainViewY_;
    // Scrolling starts from where the arena is heading, not from where it is now, so repeated
    // nudges add up.
    if (arena_) arena_->GetTarget(&tx, &ty);
    ScrollTo(tx + dx, ty + dy, true);
}

void DuelScreen::ScrollTo(int x, int y, bool jump) {
    if (arena_) {
        if (jump) {
            arena_->JumpTo(x, y);
        } else {
            arena_->ScrollTo(x, y);
        }
        return;
    }
    // The plain field only scrolls sideways. For example, x -50 becomes 0, and anything past the
    // field's width minus the screen width stops at the right end.
    plainViewX_ = std::clamp(x, 0, kPlainArenaWidth - kScreenWidth);
    plainViewY_ = 0;
}

void DuelScreen::ViewPoint(int* x, int* y) const {
    *x = plainViewX_;
    *y = plainViewY_;
    // With an arena, its view replaces the plain position.
    if (arena_) arena_->GetView(x, y);
}

void DuelScreen::ShowSpeeches() {
    const std::vector<DuelSpeech> speeches = duel_.TakeSpeeches();
    if (speeches.empty()) return;
    for (const DuelSpeech& s : speeches) {
        if (!running_) return;
        const DuelFighter& a =
            duel_.Fighter(0).generalId == s.speaker ? duel_.Fighter(0) : duel_.Fighter(1);
        const DuelFighter& b = duel_.Fighter(a.opponent);
        ScrollTo(a.x - kScreenWidth / 2, a.y - kScreenHeight / 2, true);
        SpeechBox box(DuelSpeechText(a.portraitKey, DuelTaunt(s.key.c_str()), DisplayName(a.name),
                                     DisplayName(b.name)));
        // The box blocks the screen's frames until a key or click closes it, so the duel does not
        // advance while a taunt is shown.
        box.DoModal(this, false);
    }
    // Back to where both fighters are seen.
    const DuelFighter& a = duel_.Fighter(0);
    const DuelFighter& b = duel_.Fighter(1);
    // Unlike the jump to the speaker, this is a smooth scroll back.
    ScrollTo((a.x + b.x) / 2 - kScreenWidth / 2, (a.y + b.y) / 2 - kScreenHeight / 2, false);
}

void DuelScreen::OnKeyPress(int key, int, uint32_t) {
    if (running_ && key == platform::kKeyEscape) EndDuel();
}

void DuelScreen::EndDuel() {
    // Cleared first, so neither OnUpdate nor OnKeyPress can end the duel a second time.
    running_ = false;
    // Finish applies the outcome to the campaign's simulation and returns the text of the report.
    // An empty report shows no box.
    const std::string report = duel_.Finish(campaign_->Sim());
    if (!report.empty()) gui::MessageBoxF(1, "%s", report.c_str());
    media::SoundManager::Get().FlushSounds();
    // done_ is moved out and nulled, so the callback runs at most once.
    std::function<void()> done = std::move(done_);
    done_ = nullptr;
    // The council is current again before it hears of the end, so it may go on from there.
    if (Parent()) Close(0);
    if (done) done();
}

// ---------------------------------------------------------------- drawing

void DuelScreen::DrawBackground(graphics::Canvas& canvas, int, int) {
    int vx = 0, vy = 0;
    ViewPoint(&vx, &vy);
    if (arena_) {
        arena_->DrawBackground(canvas);
        // Pictured fighters are sprites of the arena, sorted with its own pictures.
        for (int side = 0; side < 2; ++side) {
            const DuelFighter& f = duel_.Fighter(side);
            // Fighters without a picture are not added here. DrawFighter draws them as plain
            // figures instead.
            if (const int image = PictureOf(f); image >= 0 && duel_.Started()) {
                arena_->AddSprite(5, 0, 0, f.x, f.y, fighters_, image, f.ShownFrame());
            }
        }
        arena_->DrawForeground(canvas);
    } else {
        DrawPlainArena(canvas, vx, vy);
    }
    // Names and panels need started fighters, so before the start only the field is drawn.
    if (!duel_.Started()) return;
    const int font = text::GetDefaultFonts().tooltip;
    for (int side = 0; side < 2; ++side) {
        const DuelFighter& f = duel_.Fighter(side);
        DrawFighter(canvas, f, vx, vy);
        // Side 0's name is placed left of its fighter and side 1's to the right.
        const int nx = f.x - vx + (side == 0 ? -60 : 30), ny = f.y - vy + 5;
        const std::string name = DisplayName(f.name);
        text::DrawText(canvas, font, nx + 1, ny + 1, name.c_str(), canvas.MakeColour(0, 0, 0));
        text::DrawText(canvas, font, nx, ny, name.c_str(), canvas.MakeColour(255, 240, 200));
        DrawPanel(canvas, f);
    }
}

void DuelScreen::DrawPlainArena(graphics::Canvas& canvas, int vx, int vy) {
    // An evening sky over a trodden field, with tufts fixed to the ground so that scrolling shows.
    constexpr int kHorizon = 190;
    for (int y = 0; y < kScreenHeight; ++y) {
        const int ay = y + vy;
        graphics::Pixel c;
        if (ay < kHorizon) {
            // Each row's blend runs 0..100 from the top of the sky to the horizon, and then again
            // from the horizon down to the bottom of the ground.
            const int k = 100 * ay / kHorizon;
            c = canvas.MixColour(canvas.MakeColour(58, 70, 120), canvas.MakeColour(226, 150, 90),
                                 k);
        } else {
            const int k = 100 * (ay - kHorizon) / (kScreenHeight - kHorizon);
            c = canvas.MixColour(canvas.MakeColour(120, 118, 64), canvas.MakeColour(84, 80, 44), k);
        }
        canvas.HLine(0, kScreenWidth - 1, y, c);
    }
    canvas.HLine(0, kScreenWidth - 1, kHorizon - vy, canvas.MakeColour(70, 60, 50));
    const graphics::Pixel tuft = canvas.MakeColour(70, 84, 36);
    for (int i = 0; i < 60; ++i) {
        // Scattered by a fixed hash, so that they neither move nor line up.
        const uint32_t h = static_cast<uint32_t>(i + 1) * 2654435761u;
        // Tufts may start up to 20 pixels outside the field on either side, so its edges are
        // covered too.
        const int ax = static_cast<int>(h % (kPlainArenaWidth + 40)) - 20;
        const int ay =
            kHorizon + 20 + static_cast<int>((h >> 12) % (kScreenHeight - kHorizon - 30));
        const int sx = ax - vx, sy = ay - vy;
        canvas.FillRect(sx, sy, sx + 6, sy + 1, tuft);
        canvas.FillRect(sx + 2, sy - 3, sx + 3, sy, tuft);
    }
}

int DuelScreen::PictureOf(const DuelFighter& f) const {
    // Returns -1 without the fighter library, and also when the fighter's slot has no picture.
    return fighters_ ? images_[f.side][SlotOf(f.state)] : -1;
}

void DuelScreen::DrawFighter(graphics::Canvas& canvas, const DuelFighter& f, int vx, int vy) {
    const int image = PictureOf(f);
    if (image < 0) {
        // Without the pictures a plain figure stands in.
        DrawPlainFighter(canvas, f, f.x - vx, f.y - vy);
    } else if (!arena_) {
        fighters_->DrawShaded(canvas, f.x - vx, f.y - vy, image, f.ShownFrame());
    }
}

void DuelScreen::DrawPlainFighter(graphics::Canvas& canvas, const DuelFighter& f, int sx, int sy) {
    // Side 0 faces right and side 1 faces left. dir mirrors the weapon's offsets.
    const int dir = f.side == 0 ? 1 : -1;
    const graphics::Pixel ink = canvas.MakeColour(30, 20, 16);
    const graphics::Pixel coat =
        f.side == 0 ? canvas.MakeColour(190, 44, 32) : canvas.MakeColour(44, 64, 170);
    const graphics::Pixel skin = canvas.MakeColour(224, 186, 140);
    const graphics::Pixel steel = canvas.MakeColour(220, 220, 210);
    canvas.DarkenRect(sx - 36, sy - 3, sx + 36, sy + 3, 9);  // shadow
    if (f.state == kDuelDying) {
        // Fallen: lying on the ground, fading as the frames pass.
        canvas.FillRect(sx - 50, sy - 16, sx + 20, sy, ink);
        canvas.FillRect(sx - 48, sy - 14, sx + 18, sy - 2, coat);
        canvas.FillRect(sx + 20, sy - 14, sx + 32, sy - 2, skin);
        return;
    }
    // Legs, striding while running.
    const int stride = f.state == kDuelRun ? (f.runFrame % 6 < 3 ? 6 : -6) : 0;
    canvas.FillRect(sx - 12 + stride, sy - 44, sx - 4 + stride, sy, ink);
    canvas.FillRect(sx + 4 - stride, sy - 44, sx + 12 - stride, sy, ink);
    // Body and head.
    canvas.FillRect(sx - 17, sy - 112, sx + 17, sy - 42, ink);
    canvas.FillRect(sx - 15, sy - 110, sx + 15, sy - 44, coat);
    canvas.FillRect(sx - 11, sy - 134, sx + 11, sy - 112, ink);
    canvas.FillRect(sx - 9, sy - 132, sx + 9, sy - 114, skin);
    // The weapon: upright while standing or running, swinging forward through an attack.
    const int shoulder = sy - 96;
    if (f.Attacking() && f.frame > 0) {
        // The blade lengthens 12 pixels a frame until the strike frame. For example, frame 2 for
        // side 0 reaches from sx+12 to sx+44.
        const int reach = std::min(f.frame, kDuelStrikeFrame) * 12;
        const int x1 = sx + dir * 12, x2 = sx + dir * (20 + reach);
        // min and max keep the rectangle's corners in order when side 1 swings leftward.
        canvas.FillRect(std::min(x1, x2), shoulder - 2, std::max(x1, x2), shoulder + 1, steel);
    } else {
        canvas.FillRect(sx + dir * 20 - 1, shoulder - 60, sx + dir * 20 + 1, shoulder + 30, steel);
    }
}

void DuelScreen::DrawPanel(graphics::Canvas& canvas, const DuelFighter& f) {
    const int side = f.side;
    const int x = kPanelX[side], y = kPanelY;
    // The portrait at half size in a lacquer frame.
    canvas.FillRect(x - 3, y - 3, x + kPortraitSize + 2, y + kPortraitSize + 2,
                    canvas.MakeColour(110, 30, 24));
    canvas.FillRect(x - 1, y - 1, x + kPortraitSize, y + kPortraitSize,
                    canvas.MakeColour(214, 178, 96));
    canvas.FillRect(x, y, x + kPortraitSize - 1, y + kPortraitSize - 1,
                    canvas.MakeColour(48, 34, 26));
    const graphics::ImageRecord* r =
        headers_ && f.portrait >= 0 ? headers_->Record(f.portrait) : nullptr;
    if (r && r->width > 0) {
        // The step is the portrait width divided by 64 and rounded up. For example, 100 or 128
        // pixels give 2, and 64 gives 1.
        const int step = std::max(1, (r->width + kPortraitSize - 1) / kPortraitSize);
        canvas.PushClip();
        canvas.SetClip(x, y, x + kPortraitSize, y + kPortraitSize);  // also the origin
        headers_->DrawScaled(canvas, 0, 0, f.portrait, 0, step);
        canvas.PopClip();
    }
    // The life bar, in the battle's life colours shaded from its middle row to its edges.
    const int l = kBarLeft[side], r2 = kBarRight[side];
    canvas.FillRect(l - 2, kBarTop - 2, r2 + 2, kBarBottom + 2, canvas.MakeColour(110, 30, 24));
    canvas.FillRect(l - 1, kBarTop - 1, r2 + 1, kBarBottom + 1, canvas.MakeColour(20, 12, 8));
    // Life is worked in 64 bits, and a zero maximum is treated as 1.
    const int64_t maxLife = std::max<int64_t>(f.maxLife, 1);
    const int64_t life = std::clamp<int64_t>(f.life, 0, maxLife);
    const int width = r2 - l + 1;
    const int fill = static_cast<int>(width * life / maxLife);
    // Scaling life to parts of 1000 lets LifeBarColour's thirds apply to the ratio. For example,
    // 450 of 600 gives 750, which is green with outer green 135.
    const LifeBarColours colours = LifeBarColour(static_cast<int>(life * 1000 / maxLife), 1000);
    const graphics::Pixel outer =
        canvas.MakeColour(colours.outer[0], colours.outer[1], colours.outer[2]);
    const graphics::Pixel middle =
        canvas.MakeColour(colours.middle[0], colours.middle[1], colours.middle[2]);
    const graphics::Pixel emptyOuter = canvas.MakeColour(28, 22, 20);
    const graphics::Pixel emptyMiddle = canvas.MakeColour(70, 62, 58);
    const int filledFrom = side == 0 ? l : r2 - fill + 1, filledTo = side == 0 ? l + fill - 1 : r2;
    const int mid = (kBarTop + kBarBottom) / 2, half = (kBarBottom - kBarTop) / 2;
    for (int y2 = kBarTop; y2 <= kBarBottom; ++y2) {
        // The top third is lit a little above the middle colour, as a rounded bar would be.
        const int away = 100 * std::abs(y2 - mid + half / 3) / (half + half / 3);
        const int k = std::clamp(away, 0, 100);
        canvas.HLine(l, r2, y2, canvas.MixColour(emptyMiddle, emptyOuter, k));
        // The empty track is drawn across the whole bar first, and the filled part then covers its
        // own end.
        if (fill > 0) canvas.HLine(filledFrom, filledTo, y2, canvas.MixColour(middle, outer, k));
    }
}

std::string DuelScreen::Describe() const {
    // Gives a one-line text summary of both fighters, the arena kind, whether the pictures are
    // loaded, and whether the duel has ended.
    std::ostringstream out;
    for (int side = 0; side < 2; ++side) {
        const DuelFighter& f = duel_.Fighter(side);
        out << (side ? " " : "") << "fighter" << side << "=" << f.generalId << ":" << f.x << ","
            << f.state << "," << f.life << "/" << f.maxLife;
    }
    out << " arena=" << (arena_ ? "map" : "plain") << " pictures=" << (fighters_ ? 1 : 0)
        << " ended=" << (duel_.Ended() ? 1 : 0);
    return out.str();
}

bool DuelScreen::ConfirmClose() {
    // Leaving is confirmed the same way as leaving a war.
    return ConfirmLeavingWar();
}

}  // namespace velmora::battle
