// The World's map sprites: ids, finishing and selection, culling edges, animation, the town
// picture recoloured when the owner changes, and the flag colour tables.
#include <gtest/gtest.h>

#include "../simulation/sim_test_util.h"
#include "graphics/canvas.h"
#include "graphics/colour_table.h"
#include "graphics/graphics_state.h"
#include "graphics/image_library.h"
#include "graphics/interface_map.h"
#include "gui/map_view.h"
#include "panels/map_sprites.h"
#include "panels/world_views.h"

namespace velmora::test {
namespace {

// In battle each side wears its ruler's colour; two rulers of like colours never look the same:
// the enemy then takes a colour far from the player's, also from his selected shade.
TEST(FlagColours, BattleSidesAlwaysLookApart) {
    auto apart = [](const FlagRgb& a, const FlagRgb& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    for (int player = 0; player < kFlagColourCount; ++player) {
        for (int enemy = 0; enemy < kFlagColourCount; ++enemy) {
            const SideColours c = ChooseSideColours(player, enemy);
            EXPECT_EQ(apart(c.player, FlagColour(player)), 0);
            EXPECT_GE(apart(c.player, c.enemy), 200) << player << " " << enemy;
            EXPECT_GE(apart(c.playerSelected, c.enemy), 100) << player << " " << enemy;
            EXPECT_GE(apart(c.player, c.playerSelected), 60) << player;
            // A ruler of a colour far from the player's keeps his own.
            if (apart(FlagColour(player), FlagColour(enemy)) >= 200 &&
                apart(c.playerSelected, FlagColour(enemy)) >= 100) {
                EXPECT_EQ(apart(c.enemy, FlagColour(enemy)), 0);
            }
        }
    }
}

class MapSpritesTest : public SmallWorld {
  protected:
    int MakeCorps() { return sim->CreateCorps(100, 100, 10, 10, 2); }
    MapSpriteList& Sprites() { return Views().MapSprites(); }
    // The views of the test's World, made on first use.
    WorldViews& Views() {
        if (!views_) views_ = std::make_unique<WorldViews>(W());
        return *views_;
    }
    std::unique_ptr<WorldViews> views_;
};

TEST(FlagColours, IndexWrapsAroundNineteen) {
    struct Case {
        int flagColour, index;
    } cases[] = {{0, 0}, {18, 18}, {19, 0}, {20, 1}, {38, 0}, {-1, 18}, {-19, 0}};
    for (const Case& c : cases) EXPECT_EQ(FlagIndex(c.flagColour), c.index) << c.flagColour;
    const FlagRgb red = FlagColour(11 + 19);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 3);
    EXPECT_EQ(red.b, 0);
}

// The cloth of flags and corps is painted in shades of the key blue; the tables turn exactly
// those shades into the King's colour, keeping their brightness, and leave skin and wood alone.
TEST(FlagColours, TablesRecolourClothOnly) {
    graphics::ResetGraphicsState();
    BuildFlagColourTables();
    auto channels = [](graphics::Pixel p) {
        return std::array<int, 3>{(p >> 10) & 31, (p >> 5) & 31, p & 31};
    };
    const graphics::Pixel brightCloth = (3 << 10) | (3 << 5) | 31;
    const graphics::Pixel darkCloth = (2 << 10) | (2 << 5) | 18;
    const graphics::Pixel skin = (29 << 10) | (24 << 5) | 18;
    for (int slot = 0; slot < kFlagColourCount; ++slot) {
        const graphics::Pixel* table = graphics::ColourTable(slot);
        ASSERT_NE(table, nullptr) << slot;
        EXPECT_EQ(table[skin], skin) << slot;
        const FlagRgb want = FlagColour(slot);
        const auto got = channels(table[brightCloth]);
        // Bright cloth comes out close to the flag colour itself.
        EXPECT_NEAR(got[0], want.r >> 3, 2) << slot;
        EXPECT_NEAR(got[1], want.g >> 3, 2) << slot;
        EXPECT_NEAR(got[2], want.b >> 3, 2) << slot;
        // Darker cloth stays darker.
        const auto dark = channels(table[darkCloth]);
        EXPECT_LE(dark[0] + dark[1] + dark[2], got[0] + got[1] + got[2]) << slot;
    }
    graphics::ResetGraphicsState();
}

TEST_F(MapSpritesTest, OneSpritePerTownAndCorpsWithTheirIds) {
    const int corps = MakeCorps();
    ASSERT_GT(corps, 0);
    Views().CreateMapSprites();
    ASSERT_EQ(Sprites().Count(), 4);
    for (int town = 1; town <= 3; ++town) EXPECT_NE(Sprites().Find(1000 + town), nullptr);
    auto* c = dynamic_cast<CorpsSprite*>(Sprites().Find(corps));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->leaderName, "G2");
    EXPECT_EQ(c->flagColour, 1);
}

TEST_F(MapSpritesTest, NewCorpsGetASpriteAndRemovedCorpsLoseIt) {
    Views().CreateMapSprites();
    const int corps = MakeCorps();
    ASSERT_NE(Sprites().Find(corps), nullptr);
    MapSprite* sprite = Sprites().Find(corps);
    ASSERT_TRUE(W().RemoveCorps(corps));
    EXPECT_TRUE(sprite->finished);
    EXPECT_EQ(sprite->Id(), 0);
    EXPECT_EQ(Sprites().Count(), 4);  // until the next update
    Views().UpdateMapSprites();
    EXPECT_EQ(Sprites().Count(), 3);
    EXPECT_EQ(Sprites().Find(corps), nullptr);
    // Without updates (the campaign runner) the list still does not grow with every corps made.
    for (int i = 0; i < 5; ++i) {
        const int again = MakeCorps();
        ASSERT_GT(again, 0);
        ASSERT_TRUE(W().RemoveCorps(again));
    }
    EXPECT_LE(Sprites().Count(), 4);
}

TEST_F(MapSpritesTest, SelectionMarksOnlyTheNamedSpriteOfItsKind) {
    const int corps = MakeCorps();
    Views().CreateMapSprites();
    Views().SelectTownSprite(2);
    Views().SelectCorpsSprite(corps);
    for (int i = 0; i < Sprites().Count(); ++i) {
        const MapSprite* s = Sprites().At(i);
        EXPECT_EQ(s->selected, s->Id() == 1002 || s->Id() == corps) << s->Id();
    }
    // A town sprite's id selects no corps, and selecting corps leaves the towns alone.
    Views().SelectCorpsSprite(1002);
    EXPECT_FALSE(Sprites().Find(corps)->selected);
    EXPECT_TRUE(Sprites().Find(1002)->selected);
    Views().SelectTownSprite(corps - 1000);
    EXPECT_FALSE(Sprites().Find(1002)->selected);
}

TEST(MapSpriteCulling, EdgesOfTheDrawnRanges) {
    struct Case {
        int x, y;
        bool corps, town;
    } cases[] = {
        {-10, -10, true, true},  {-11, 0, false, true},  {0, -11, false, true},
        {650, 350, true, true},  {651, 0, false, true},  {0, 351, false, true},
        {-40, -20, false, true}, {-41, 0, false, false}, {0, -21, false, false},
        {660, 360, false, true}, {661, 0, false, false}, {0, 361, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CorpsSprite::Visible(c.x, c.y), c.corps) << c.x << "," << c.y;
        EXPECT_EQ(TownSprite::Visible(c.x, c.y), c.town) << c.x << "," << c.y;
    }
}

TEST_F(MapSpritesTest, CorpsMarchOnlyWithAPathFinderAndFlagsWave) {
    const int corps = MakeCorps();
    Views().CreateMapSprites();
    auto* c = dynamic_cast<CorpsSprite*>(Sprites().Find(corps));
    auto* t = dynamic_cast<TownSprite*>(Sprites().Find(1001));
    Views().UpdateMapSprites();
    EXPECT_EQ(c->frame, 0);
    EXPECT_EQ(t->flagFrame, 1);
    StrategicMap map;
    map.mesh.cellWidth = map.mesh.cellHeight = 10;
    map.mesh.columns = map.mesh.rows = 4;
    map.mesh.passable.assign(16, 1);
    W().AttachMap(map);
    for (int i = 0; i < 12; ++i) Views().UpdateMapSprites();
    EXPECT_EQ(c->frame, 0);       // twelve steps: round once
    EXPECT_EQ(t->flagFrame, 13);  // 1 + 12
    for (int i = 0; i < 8; ++i) Views().UpdateMapSprites();
    EXPECT_EQ(c->frame, 8);
    EXPECT_EQ(t->flagFrame, 0);  // 21 frames
}

TEST_F(MapSpritesTest, OwnerChangeRecoloursTheTownPictureOnce) {
    InterfaceMap map;
    map.subAnimations.resize(2);
    map.subAnimations[0].argument = "T1";
    map.subAnimations[1].argument = "T2";
    Views().CreateMapSprites();
    MapSpriteList& list = Sprites();
    list.Update(W(), &map);
    // Town 1 belongs to King 1 (flag colour 1), town 2 to nobody (grey, table 0).
    EXPECT_EQ(map.subAnimations[0].record.mode, 8);
    EXPECT_EQ(map.subAnimations[0].record.parameter, 1);
    EXPECT_EQ(map.subAnimations[1].record.mode, 8);
    EXPECT_EQ(map.subAnimations[1].record.parameter, 0);
    // Nothing changes while the owner stays.
    map.subAnimations[0].record.mode = 1;
    list.Update(W(), &map);
    EXPECT_EQ(map.subAnimations[0].record.mode, 1);
    // King 3 (flag colour 3 + 19 wraps to 3) takes town 1.
    W().FindKing(3)->flagColour = 22;
    W().FindTown(1)->kingId = 3;
    list.Update(W(), &map);
    EXPECT_EQ(map.subAnimations[0].record.mode, 8);
    EXPECT_EQ(map.subAnimations[0].record.parameter, 3);
    auto* t = dynamic_cast<TownSprite*>(list.Find(1001));
    EXPECT_EQ(t->kingName, "G3");
    EXPECT_EQ(t->lastOwner, 3);
}

// The sprites on a map view: the corps figure is frame step + 12 x direction, remapped through the
// table of its King's colour, with the ring under it while selected; only owned towns fly a flag.
// Each picture frame is one pixel of cloth blue whose red channel tells the frame apart.
TEST_F(MapSpritesTest, SpritesGoToTheViewInTheKingsColour) {
    graphics::ResetGraphicsState();
    BuildFlagColourTables();
    auto frames = [](const char* name, int count) {
        graphics::GlbImage image;
        image.name = name;
        image.width = image.height = 1;
        image.framesFirst = count;
        image.colourKey = 0x7C1F;
        for (int f = 0; f < count; ++f)
            image.pixels.push_back(static_cast<uint16_t>(((f % 4) << 10) | (2 << 5) | 31));
        return image;
    };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(graphics::WriteGlb(
        {frames("IDG_CROPSANI", 144), frames("IDG_RING", 1), frames("IDG_FLAG0", 21)}, &bytes));
    auto library = std::make_unique<graphics::ImageLibrary>(World::kCrafLibrary, bytes);
    ASSERT_TRUE(library->Ok());

    const int corps = MakeCorps();
    Corps* c = W().FindCorps(corps);
    c->x = 120;
    c->y = 50;
    c->direction = 5;
    W().FindTown(1)->kingId = 1;  // town 1 at (100, 100) owned, town 2 at (300, 100) not
    Views().CreateMapSprites();
    MapView view;
    view.width = 1000;
    view.height = 400;
    view.SetWindow(0, 0, 640, 330);
    view.collectAnimations = view.drawMesh = false;
    Views().AttachMapSprites(&view);
    Views().SelectCorpsSprite(corps);
    auto* sprite = dynamic_cast<CorpsSprite*>(Views().MapSprites().Find(corps));
    sprite->frame = 7;
    graphics::Canvas555 canvas;
    ASSERT_TRUE(canvas.Create(640, 480));
    view.DrawBackground(canvas);
    Views().DrawMapSprites();
    ASSERT_EQ(view.SpriteCount(), 4);  // flags of towns 1 and 3, ring, corps
    EXPECT_EQ(view.SpriteAt(0).placeX, 100);
    EXPECT_EQ(view.SpriteAt(0).parameter, 1);  // town 1's owner, King 1
    EXPECT_EQ(view.SpriteAt(1).parameter, 3);  // town 3's owner, King 3
    EXPECT_EQ(view.SpriteAt(2).mode, 1);
    EXPECT_EQ(view.SpriteAt(2).pixels, library->FramePixels(1, 0));
    EXPECT_EQ(view.SpriteAt(3).mode, 8);
    EXPECT_EQ(view.SpriteAt(3).parameter, 1);  // King 1's flag colour
    EXPECT_EQ(view.SpriteAt(3).pixels, library->FramePixels(0, 7 + 12 * 5));
    // Drawn, the cloth shows the King's red.
    view.DrawForeground(canvas);
    const graphics::Pixel drawn = canvas.GetPixel(120, 50);
    EXPECT_GT((drawn >> 10) & 31, 12);
    EXPECT_LT(drawn & 31, 4);
    // Eleven pixels left of the view the corps is culled, ring and all; town 3 stays.
    view.JumpTo(120 + 11, 0);
    view.DrawBackground(canvas);
    Views().DrawMapSprites();
    ASSERT_EQ(view.SpriteCount(), 1);
    EXPECT_EQ(view.SpriteAt(0).placeX, 500);
    Views().DetachMapSprites();
    Views().MapSprites().Clear();
    library.reset();
    graphics::ResetGraphicsState();
}

}  // namespace
}  // namespace velmora::test
