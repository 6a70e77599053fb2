// The window build end to end: the fixture scene drawn offscreen (or under xvfb) and read back
// as a PNG, and mouse clicks pushed as SDL events reaching a UI button. Skips when no GL
// context can be made.
#include "engine/audio/register.h"
#include "engine/core/register.h"
#include "engine/input/input.h"
#include "engine/input/register.h"
#include "engine/platform/ads.h"
#include "engine/platform/register.h"
#include "engine/render/audio_mixer.h"
#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/register.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/register.h"
#include "engine/ui/selectable.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "engine/view/register.h"
#include "tests/render/hidden_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using engine::Color32;
using engine::render::Bitmap;

// The content root that RenderWorld gives to its World. SWISH_FIXTURES_DIR has to come from the
// build as a string that a path can be made from.
const std::filesystem::path kContent = std::filesystem::path(SWISH_FIXTURES_DIR) / "render" / "content";

// A fresh world with a window for one test. The constructor registers the component types, makes
// the World, then installs the modules, and the window goes last because it is installed on the
// current runtime. Tests must check ok before they use CurrentWindow().
struct RenderWorld {
    std::unique_ptr<engine::testing::World> world;
    bool ok = false;

    RenderWorld() {
        engine::RegisterCoreTypes();
        engine::RegisterViewTypes();
        engine::RegisterUITypes();
        engine::RegisterInputTypes();
        engine::RegisterAudioTypes();
        engine::testing::WorldOptions o;
        o.content = kContent;
        world = std::make_unique<engine::testing::World>(o);
        engine::InstallViewModule();
        engine::InstallInputModule();
        engine::InstallUIModule();
        engine::InstallAudioModule();
        ok = InstallHiddenWindow();
    }
};

// Compares each channel on its own, with tol included, and ignores alpha. The expected values are
// ints, so a difference may go negative before abs: 26 with a tolerance of 6 accepts 20 to 32.
bool Near(Color32 c, int r, int g, int b, int tol) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

// A missing object gives a default Rect, not a null dereference, so the drawing test asserts a
// positive width before it samples inside one.
engine::Rect RectOfObject(const char* path) {
    auto* go = engine::GameObject::Find(path);
    return go ? engine::RectOf(go)->WorldRect() : engine::Rect();
}

TEST(RenderTest, FixtureSceneDrawsBallImageAndText) {
    RenderWorld rw;
    if (!rw.ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    ASSERT_TRUE(rw.world->LoadScene("render_fixture"));
    rw.world->Frames(2);

    auto* window = engine::render::CurrentWindow();
    EXPECT_EQ(window->width(), 540);
    EXPECT_EQ(window->height(), 960);
    EXPECT_EQ(engine::Screen::width(), 540);

    // Through a real PNG file, as --screenshot writes it.
    auto file = rw.world->dataDir() / "shot.png";
    // Asserted, because the later checks read the picture back from this file and would otherwise
    // fail far from the cause.
    ASSERT_TRUE(engine::render::SaveScreenshot(file));
    auto shot = engine::render::LoadImageFile(file);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 540);
    ASSERT_EQ(shot->height, 960);

    // The ball: lit red at its projected centre.
    auto* ball = engine::GameObject::Find("Ball");
    ASSERT_NE(ball, nullptr);
    // WorldToScreenPoint and AtScreen both count y upward from the bottom, so the projected point
    // indexes the picture without a flip.
    engine::Vector3 sp = engine::Camera::main()->WorldToScreenPoint(ball->transform()->position());
    Color32 c = shot->AtScreen(static_cast<int>(sp.x), static_cast<int>(sp.y));
    // Red has only a lower bound because the ball is lit and its shade depends on the light. The
    // low green and blue limits keep out the grey floor and the blue sky.
    EXPECT_GT(c.r, 120) << "ball pixel " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_LT(c.g, 40);
    EXPECT_LT(c.b, 40);

    // The floor below the ball is its grey, not the sky.
    engine::Vector3 fp = engine::Camera::main()->WorldToScreenPoint({3.5f, 0, 0});
    Color32 f = shot->AtScreen(static_cast<int>(fp.x), static_cast<int>(fp.y));
    // This check has to stay beside the next one: the background 26, 26, 77 has equal red and
    // green too, so the grey test alone would pass on bare sky.
    EXPECT_FALSE(Near(f, 26, 26, 77, 6)) << "floor shows the background";
    EXPECT_NEAR(f.r, f.g, 8);

    // The UI image: its plain colour across its rect (no sprite: a coloured quad).
    engine::Rect badge = RectOfObject("Badge");
    ASSERT_GT(badge.width, 0);
    // Two opposite corners and the middle, each a tenth of the size in from the edge, so rounding
    // to whole pixels cannot land outside the quad.
    for (auto [fx, fy] : {std::pair{0.1f, 0.1f}, {0.5f, 0.5f}, {0.9f, 0.9f}}) {
        Color32 p = shot->AtScreen(static_cast<int>(badge.x + badge.width * fx), static_cast<int>(badge.y + badge.height * fy));
        EXPECT_TRUE(Near(p, 0, 255, 0, 2)) << "badge at " << fx << "," << fy;
    }
    // Just outside the image is the background again.
    EXPECT_TRUE(Near(shot->AtScreen(static_cast<int>(badge.xMax()) + 4, static_cast<int>(badge.center().y)), 26, 26, 77, 3));

    // The text: white glyph pixels inside its rect, but far from a filled box.
    engine::Rect title = RectOfObject("Title");
    ASSERT_GT(title.width, 0);
    // The loop counts each pixel of the rect in total and the near-white ones in white. A
    // tolerance of 40 accepts channels from 215 up, so the fainter edge pixels of the glyphs are
    // left out.
    int white = 0, total = 0;
    for (int y = static_cast<int>(title.yMin()); y < static_cast<int>(title.yMax()); ++y)
        for (int x = static_cast<int>(title.xMin()); x < static_cast<int>(title.xMax()); ++x, ++total)
            white += Near(shot->AtScreen(x, y), 255, 255, 255, 40);
    EXPECT_GT(white, 300) << "no text drawn";
    // The upper bound catches glyphs drawn as solid quads, which would still pass the count above.
    EXPECT_LT(white, total / 2) << "text drew as a block";
    // Nothing of the text leaks above its rect.
    int above = 0;
    // One row of pixels 3 px above the top edge, over the full width of the title.
    for (int x = static_cast<int>(title.xMin()); x < static_cast<int>(title.xMax()); ++x)
        above += Near(shot->AtScreen(x, static_cast<int>(title.yMax()) + 3), 255, 255, 255, 40);
    EXPECT_EQ(above, 0);
}

TEST(RenderTest, WindowMouseClickReachesButton) {
    RenderWorld rw;
    if (!rw.ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    ASSERT_TRUE(rw.world->LoadScene("render_fixture"));
    rw.world->Frames(1);
    auto* button = engine::GameObject::Find("Badge")->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // SDL_Event is a union, so the type decides whether the motion or the button member is filled.
    // A failed ASSERT leaves only this lambda, and the test body goes on.
    auto push = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    // SDL counts rows from the top; the badge sits 20 px from the top-left corner.
    engine::Rect badge = RectOfObject("Badge");
    int x = static_cast<int>(badge.center().x);
    // Flips a y counted from the bottom into an SDL row: in a 960 px window y 0 becomes row 959
    // and y 959 becomes row 0.
    int ySdl = 960 - 1 - static_cast<int>(badge.center().y);
    push(SDL_MOUSEMOTION, x, ySdl);
    push(SDL_MOUSEBUTTONDOWN, x, ySdl);
    // Press and release go into separate frames, so that GetMouseButtonDown can be checked in the
    // frame that saw the press, before the release completes the click.
    rw.world->Frame();
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    // The position must come back in the engine's bottom-up coordinates, which shows that the
    // window undid the flip. One pixel of slack covers the cut to whole pixels.
    EXPECT_NEAR(engine::Input::mousePosition().x, badge.center().x, 1);
    EXPECT_NEAR(engine::Input::mousePosition().y, badge.center().y, 1);
    push(SDL_MOUSEBUTTONUP, x, ySdl);
    rw.world->Frame();
    EXPECT_EQ(clicks, 1);

    // A click on the sky misses the button.
    push(SDL_MOUSEMOTION, 500, 900);
    // SDL row 900 is screen y 59, low on the right, far from the badge at the top left. The count
    // has to stay at 1 through a full press and release.
    push(SDL_MOUSEBUTTONDOWN, 500, 900);
    rw.world->Frame();
    push(SDL_MOUSEBUTTONUP, 500, 900);
    rw.world->Frame();
    EXPECT_EQ(clicks, 1);
}

TEST(RenderTest, WindowCloseRequestsQuit) {
    RenderWorld rw;
    if (!rw.ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    ASSERT_TRUE(rw.world->LoadScene("render_fixture"));
    rw.world->Frame();
    // Checked after a frame has run, so the flag seen later can only come from the pushed event
    // and not from start-up.
    EXPECT_FALSE(rw.world->runtime().quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    rw.world->Frame();
    EXPECT_TRUE(rw.world->runtime().quitRequested());
}

TEST(RenderTest, FillsMasksAndGroupAlphaShapeTheUi) {
    RenderWorld rw;
    if (!rw.ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    ASSERT_TRUE(rw.world->LoadScene("render_fixture"));
    auto* canvas = engine::GameObject::Find("Canvas");
    // Anchors and pivot all sit at the parent's bottom left, so pos is the object's own
    // bottom-left corner and size its full size. The samples below treat canvas units as window
    // pixels.
    auto place = [](engine::GameObject* go, engine::Vector2 pos, engine::Vector2 size) {
        auto* rt = engine::RectOf(go);
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
    };
    // Left half filled horizontally.
    auto* fill = engine::CreateUIObject("Fill", canvas->transform());
    place(fill, {40, 300}, {200, 60});
    auto* img = fill->AddComponent<engine::Image>();
    img->color = engine::Color::blue();
    img->type = engine::ImageType::Filled;
    img->fillMethod = engine::FillMethod::Horizontal;
    // The rect spans x 40 to 240, so half of it is blue from 40 to 140: the sample at 80 lies
    // inside and the one at 200 in the empty half.
    img->SetFillAmount(0.5f);
    // A child twice its parent's width, clipped by the parent's RectMask2D.
    auto* clip = engine::CreateUIObject("Clip", canvas->transform());
    place(clip, {300, 300}, {100, 60});
    clip->AddComponent<engine::RectMask2D>();
    auto* wide = engine::CreateUIObject("Wide", clip->transform());
    // Spans x 300 to 500 while the parent ends at 400. The sample at 450 is therefore inside the
    // child and can only be missing its colour because of the mask.
    place(wide, {0, 0}, {200, 60});
    wide->AddComponent<engine::Image>()->color = engine::Color::magenta();
    // A group at alpha 0 hides its image.
    auto* faded = engine::CreateUIObject("Faded", canvas->transform());
    place(faded, {40, 400}, {100, 60});
    faded->AddComponent<engine::CanvasGroup>()->alpha = 0;
    faded->AddComponent<engine::Image>()->color = engine::Color::yellow();
    rw.world->Frames(2);

    Bitmap shot = engine::render::CurrentWindow()->ReadPixels();
    EXPECT_TRUE(Near(shot.AtScreen(80, 330), 0, 0, 255, 2)) << "filled half";
    // The checks for an absent colour use a wide tolerance of 60, which makes them stricter: even
    // a washed-out blue here fails.
    EXPECT_FALSE(Near(shot.AtScreen(200, 330), 0, 0, 255, 60)) << "unfilled half";
    EXPECT_TRUE(Near(shot.AtScreen(350, 330), 255, 0, 255, 2)) << "inside the mask";
    EXPECT_FALSE(Near(shot.AtScreen(450, 330), 255, 0, 255, 60)) << "clipped by the mask";
    Color32 hidden = shot.AtScreen(90, 430);
    // Samples the centre of the faded rect, x 40 to 140 and y 400 to 460, and looks for anything
    // close to yellow.
    EXPECT_FALSE(hidden.r > 200 && hidden.g > 200 && hidden.b < 60) << "group alpha 0 still drew";
}

TEST(RenderTest, GradientSkyTiledImagesAndAWorldSpaceMask) {
    RenderWorld rw;
    if (!rw.ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    ASSERT_TRUE(rw.world->LoadScene("render_sky"));
    rw.world->Frames(2);
    Bitmap shot = engine::render::CurrentWindow()->ReadPixels();

    // The sky by view elevation: the top colour above, the horizon level with the camera, the
    // bottom colour below (the camera looks straight along the horizon, 45 degrees up and down).
    Color32 top = shot.AtScreen(270, 955), horizon = shot.AtScreen(20, 480), bottom = shot.AtScreen(270, 5);
    EXPECT_TRUE(Near(top, 75, 75, 255, 25)) << int(top.r) << "," << int(top.g) << "," << int(top.b);
    EXPECT_TRUE(Near(horizon, 255, 255, 255, 12)) << int(horizon.r) << "," << int(horizon.g) << "," << int(horizon.b);
    EXPECT_TRUE(Near(bottom, 0, 255, 0, 12)) << int(bottom.r) << "," << int(bottom.g) << "," << int(bottom.b);

    // A 40 x 20 sprite, red then blue, tiled over 100 x 20 at its own size: the third tile cut.
    const int ys = 110;
    // The bands are 20 px wide from x 100: red to 120, blue to 140, and so on, with the last red
    // ending at 200. Each sample falls in the middle of a band.
    for (auto [x, red] : {std::pair{110, true}, {130, false}, {150, true}, {170, false}, {190, true}})
        EXPECT_TRUE(red ? Near(shot.AtScreen(x, ys), 255, 0, 0, 2) : Near(shot.AtScreen(x, ys), 0, 0, 255, 2)) << x;
    // An uncut third tile would be blue from 200 to 220, so x 205 shows whether the tile was cut
    // at the rect's edge.
    EXPECT_FALSE(Near(shot.AtScreen(205, ys), 0, 0, 255, 60)) << "nothing past the rect";

    // The world-space sign 4 m ahead: a 3 m wide strip shows only through its 1 m window.
    EXPECT_TRUE(Near(shot.AtScreen(250, 480), 255, 0, 255, 2)) << "inside the window";
    EXPECT_TRUE(Near(shot.AtScreen(290, 480), 255, 0, 255, 2)) << "inside the window";
    EXPECT_FALSE(Near(shot.AtScreen(120, 480), 255, 0, 255, 60)) << "clipped by the window";
    EXPECT_FALSE(Near(shot.AtScreen(420, 480), 255, 0, 255, 60)) << "clipped by the window";
}

TEST(RenderTest, TheAdvertisementCardCoversTheGameWhileItShows) {
    RenderWorld rw;
    if (!rw.ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    engine::InstallPlatformModule();
    ASSERT_TRUE(rw.world->LoadScene("render_fixture"));
    // Keeps the card up only briefly, so that the wait for it to close stays short.
    engine::AdsSdk::SetShowSeconds(0.5);
    engine::RewardedAd ad("test-unit");
    ad.Load({});
    ASSERT_TRUE(rw.world->RunUntil([&] { return ad.IsLoaded(); }, 10));
    // Remembers a pixel of the plain game picture, to compare once the card has gone.
    const Color32 before = engine::render::CurrentWindow()->ReadPixels().AtScreen(20, 20);
    ad.Show();
    ASSERT_TRUE(rw.world->RunUntil([] { return engine::AdsSdk::cardVisible(); }, 10));
    rw.world->Frame();
    Bitmap card = engine::render::CurrentWindow()->ReadPixels();
    EXPECT_TRUE(Near(card.AtScreen(20, 20), 15, 18, 26, 6)) << "the dark cover";
    EXPECT_TRUE(Near(card.AtScreen(60, 380), 245, 245, 240, 6)) << "the card";
    // "Advertisement" in dark letters across the card's middle.
    int ink = 0;
    // Scans a single row. The dark cover's 15, 18, 26 would count as ink as well, so the scan has
    // to stay on the card, between x 60 and 479.
    for (int x = 60; x < 480; ++x) ink += Near(card.AtScreen(x, 480), 26, 26, 36, 40);
    EXPECT_GT(ink, 20);
    ASSERT_TRUE(rw.world->RunUntil([] { return !engine::AdsSdk::cardVisible(); }, 120));
    // Another frame has to be drawn after the card closes, or the window would still hold the last
    // picture with the card.
    rw.world->Frame();
    const Color32 after = engine::render::CurrentWindow()->ReadPixels().AtScreen(20, 20);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.b, before.b);
}

TEST(RenderTest, TypedKeysReachTheFocusedFieldThroughTheWindow) {
    RenderWorld rw;
    if (!rw.ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    ASSERT_TRUE(rw.world->LoadScene("render_sky"));
    rw.world->Frame();
    auto* field = engine::GameObject::Find("Field")->GetComponent<engine::InputField>();
    ASSERT_NE(field, nullptr);
    // Collects each onEndEdit call, so the final comparison proves both the text and that the
    // event came exactly once.
    std::vector<std::string> ends;
    field->onEndEdit.AddListener([&](std::string t) { ends.push_back(t); });
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    // Takes y from the bottom, as AtScreen does, and flips it here. The button event carries the
    // position itself, with no motion event before it.
    auto mouse = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = 960 - 1 - y;
        push(e);
    };
    auto text = [&](const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds its text in a fixed array, so snprintf cuts anything longer and always
        // ends it with a zero.
        std::snprintf(e.text.text, sizeof e.text.text, "%s", t);
        push(e);
    };
    // A normal key sends down and up together. A repeat sends only another key-down with the
    // repeat flag set, and returns before the key-up.
    auto key = [&](SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
        if (repeat) return;
        e.type = SDL_KEYUP;
        push(e);
    };
    text("lost");  // nothing focused yet
    rw.world->Frame();
    mouse(SDL_MOUSEBUTTONDOWN, 250, 330);
    rw.world->Frame();
    mouse(SDL_MOUSEBUTTONUP, 250, 330);
    rw.world->Frame();
    ASSERT_TRUE(field->isFocused());
    // Two text events in one frame have to append in order. The exact match with "Games" also
    // shows that "lost", typed before the focus, was dropped and not kept for later.
    text("Gam");
    text("es");
    rw.world->Frame();
    EXPECT_EQ(field->text(), "Games");
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE, /*repeat=*/true);  // held down, it keeps deleting
    rw.world->Frame();
    rw.world->Frame();
    EXPECT_EQ(field->text(), "Gam");
    // Return has to end the edit: the field loses its focus and reports "Gam", what the two
    // deletions left of "Games".
    key(SDLK_RETURN);
    rw.world->Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Gam"});
    // The label draws what was typed.
    Bitmap shot = engine::render::CurrentWindow()->ReadPixels();
    int white = 0;
    for (int y = 300; y < 360; ++y)
        for (int x = 100; x < 250; ++x) white += Near(shot.AtScreen(x, y), 255, 255, 255, 60);
    EXPECT_GT(white, 50);
}

// ---- parts that need no GL ----

TEST(RenderFontTest, LayoutAlignsAndWrapsInsideTheRect) {
    auto font = engine::render::Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans not installed";
    engine::render::TextStyle st;
    st.fontSize = 20;
    const engine::Rect r(100, 100, 200, 100);
    struct Case {
        int alignment;
        const char* name;
    };
    // The three numbers fit a 3 x 3 grid counted row by row from the upper left, so 4 is the
    // centre and 8 the last cell.
    for (Case c : {Case{0, "upper left"}, {4, "middle center"}, {8, "lower right"}}) {
        st.alignment = c.alignment;
        auto quads = font->Layout("Hello", r, st);
        ASSERT_EQ(quads.size(), 5u) << c.name;
        // The bounds start inside out, so the first quad sets all four. The checks after the loop
        // allow 1 px of overhang beyond the rect.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (auto& q : quads) {
            minX = std::min(minX, q.rect.xMin()), maxX = std::max(maxX, q.rect.xMax());
            minY = std::min(minY, q.rect.yMin()), maxY = std::max(maxY, q.rect.yMax());
        }
        EXPECT_GE(minX, r.xMin() - 1) << c.name;
        EXPECT_LE(maxX, r.xMax() + 1) << c.name;
        EXPECT_GE(minY, r.yMin() - 1) << c.name;
        EXPECT_LE(maxY, r.yMax() + 1) << c.name;
        if (c.alignment == 0) {
            EXPECT_LT(minX - r.xMin(), 5) << c.name;
            EXPECT_LT(r.yMax() - maxY, 8) << c.name;
        }
        if (c.alignment == 8) {
            EXPECT_LT(r.xMax() - maxX, 5) << c.name;
            EXPECT_LT(minY - r.yMin(), 8) << c.name;
        }
        if (c.alignment == 4) {
            EXPECT_NEAR((minX + maxX) / 2, r.center().x, 4) << c.name;
        }
    }
    // Words that do not fit on one line wrap below; a newline always breaks.
    st.alignment = 0;
    auto wrapped = font->Layout("one two three four five six", engine::Rect(0, 0, 80, 400), st);
    float lowest = 1e9f, highest = -1e9f;
    for (auto& q : wrapped) lowest = std::min(lowest, q.rect.yMin()), highest = std::max(highest, q.rect.yMax());
    // Over 60 px from the highest to the lowest edge, more than one line of size 20 takes up. With
    // no quads at all the difference is hugely negative, so an empty layout fails too.
    EXPECT_GT(highest - lowest, 3 * st.fontSize);
    for (auto& q : wrapped) EXPECT_LE(q.rect.xMax(), 81);
    EXPECT_GT(font->Measure("a\nb", st).y, font->Measure("a", st).y * 1.5f);
}

TEST(RenderFontTest, RichTextColoursGlyphsAndDropsTags) {
    auto font = engine::render::Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans not installed";
    engine::render::TextStyle st;
    st.color = engine::Color::white();
    auto quads = font->Layout("a<color=#ff0000>b</color><b>c</b>", engine::Rect(0, 0, 500, 50), st);
    // Only a, b and c give quads. The last one being white shows that the closing tag ended the
    // red and that bold leaves the colour alone.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, engine::Color::white());
    EXPECT_EQ(quads[1].color, engine::Color::red());
    EXPECT_EQ(quads[2].color, engine::Color::white());
    // Without rich text the tags are text, and an unknown tag stays as written.
    st.richText = false;
    // With rich text off each character counts: three for the opening tag, one for x and four for
    // the closing tag.
    EXPECT_EQ(font->Layout("<b>x</b>", engine::Rect(0, 0, 500, 50), st).size(), 8u);
    st.richText = true;
    EXPECT_EQ(font->Layout("1<2>3", engine::Rect(0, 0, 500, 50), st).size(), 5u);
}

TEST(RenderMixerTest, MixesVolumeLoopAndSilentClips) {
    // At 100 frames a second one frame lasts 0.01 s, which keeps the times below easy to work out.
    engine::render::AudioMixer mixer(100);
    auto pcm = std::make_shared<engine::render::Pcm>();
    pcm->samples.assign(20, 0.5f);  // 10 frames of 0.5 in both channels
    engine::VoiceParams p;
    p.volume = 0.5f;
    int v = mixer.Play(p, pcm, 0);
    // Room for 20 stereo frames, the most that is mixed here. Samples are interleaved, so out[2 *
    // i] is the first channel of frame i.
    float out[2 * 20];
    // Four frames fill out[0] to out[7] with 0.5 times the volume 0.5, and move the voice on to
    // 0.04 s.
    mixer.Mix(out, 4);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[7], 0.25f);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_NEAR(mixer.Time(v), 0.04f, 1e-6);
    mixer.Mix(out, 20);  // runs out after 6 more frames
    EXPECT_FLOAT_EQ(out[2 * 5], 0.25f);
    // Nobody clears the buffer between calls, so Mix itself must write zeros once the clip has run
    // out.
    EXPECT_FLOAT_EQ(out[2 * 6], 0.f);
    EXPECT_FALSE(mixer.IsPlaying(v));

    // Looping keeps going; a one-shot on top adds; pause and mute silence.
    p.loop = true;
    p.volume = 1;
    int loop = mixer.Play(p, pcm, 0);
    engine::VoiceParams once;
    once.oneShot = true;
    once.volume = 0.2f;
    mixer.Play(once, pcm, 0);
    mixer.Mix(out, 20);
    // The loop gives 0.5 and the one-shot 0.5 times 0.2, together 0.6. By frame 15 the 10-frame
    // one-shot is over and the loop is in its second pass, which leaves 0.5 and one active voice.
    EXPECT_FLOAT_EQ(out[0], 0.6f);
    EXPECT_FLOAT_EQ(out[2 * 15], 0.5f);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_EQ(mixer.activeVoices(), 1);
    p.mute = true;
    // The changed parameters reach a voice that is already playing through Update, not through a
    // new Play.
    mixer.Update(loop, p);
    mixer.Mix(out, 2);
    EXPECT_FLOAT_EQ(out[0], 0.f);
    mixer.Stop(loop);
    EXPECT_FALSE(mixer.IsPlaying(loop));

    // A clip without data is silent but runs its length, so the game sees it end.
    int silent = mixer.Play(engine::VoiceParams{}, nullptr, 0.05f);
    mixer.Mix(out, 3);
    EXPECT_FLOAT_EQ(out[0], 0.f);
    EXPECT_TRUE(mixer.IsPlaying(silent));
    mixer.Mix(out, 3);
    EXPECT_FALSE(mixer.IsPlaying(silent));
}

TEST(RenderMixerTest, DecodesWavToStereoAtTheMixerRate) {
    // A 16-bit mono file of 100 frames at 8 kHz: half a scale.
    auto file = std::filesystem::temp_directory_path() / "swish_render_test.wav";
    {
        // 16384 is half of 32768, the 16-bit full scale, so it should decode to 0.5.
        std::vector<int16_t> data(100, 16384);
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "wb");
        ASSERT_NE(rw, nullptr);
        auto u32 = [&](uint32_t v) { SDL_WriteLE32(rw, v); };
        auto u16 = [&](uint16_t v) { SDL_WriteLE16(rw, v); };
        // WAV numbers are little-endian. The RIFF size counts what follows it: 36 header bytes
        // plus 100 samples of 2 bytes.
        SDL_RWwrite(rw, "RIFF", 1, 4); u32(36 + 200); SDL_RWwrite(rw, "WAVEfmt ", 1, 8);
        // A 16-byte format block: PCM, one channel, 8000 samples and 16000 bytes a second, 2 bytes
        // per frame, 16 bits per sample.
        u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
        SDL_RWwrite(rw, "data", 1, 4); u32(200);
        SDL_RWwrite(rw, data.data(), 2, 100);
        SDL_RWclose(rw);
    }
    auto pcm = engine::render::DecodeWav(file, 16000);
    ASSERT_TRUE(pcm);
    // Doubling the rate turns 100 frames into about 200, with 4 frames of slack for the resampler.
    EXPECT_NEAR(static_cast<double>(pcm->frames()), 200, 4);
    // Samples 40 and 41 are the two channels of frame 20, so both must carry the mono signal.
    EXPECT_NEAR(pcm->samples[40], 0.5f, 0.02f);
    EXPECT_NEAR(pcm->samples[41], 0.5f, 0.02f);
    std::filesystem::remove(file);
    // The capture has to exist before the call, since decoding the file just removed is what logs
    // the message.
    engine::LogCapture log;
    EXPECT_FALSE(engine::render::DecodeWav(file, 16000));
    EXPECT_TRUE(log.Contains("cannot be read"));
}

}  // namespace
