#pragma once
// What the UI's per-frame passes know of the canvas trees, kept between frames.
//
// Shape: the enabled root canvases in object order, and under each, in pre-order, its active
// rects with their size fitters and layout groups, and its graphics (the raycast targets in draw
// order). The runtime tells the cache where the tree changes (Runtime::WatchStructure: objects
// made, destroyed, reparented, reordered, (de)activated; components added, removed, enabled,
// disabled); a change at an object inside an enabled canvas's subtree, or a canvas enabled or
// disabled, has the shape read again, and taken only when it differs from the cached one.
// Changes elsewhere (a ball, an effect, a spectator, a camera) cost one walk up from the object
// and read nothing. Where a change below a canvas leaves the shape as it was (an object switched
// off and on again), the layout's watch stays as it was.
// Shapes are told apart by the instance ids of what they hold and by the tree they were read
// from, so an object made in the place of a destroyed one is never mistaken for it. A frame walks
// no tree and casts no object to find them.
//
// Layout: UpdateLayout() sizes every root canvas to the screen (unless the screen, the scaler's
// settings and the root's own rect and placement are as the last sizing left them), then runs
// the fitters (children
// first) and groups (parents first) of every root canvas, exactly as ui::RunLayout does, but
// only when something they read may have changed since the last pass:
//   - a rect they read (a fitter's or group's own rect, a group's children, and the parents
//     of those) changed its anchors, pivot or size, or a rect a group places was moved: the
//     rects are stamped at rebuild and count changes in ui::LayoutWatch;
//   - a setting of a watched object's group, LayoutElement, fitter or Text (what a preferred
//     size reads) differs from what the last pass saw: the settings are plain fields, so they
//     are compared, as Text compares its mesh inputs;
//   - the shape changed (the first pass after a rebuild is always a full one).
// The screen size and the scaler reach the layout through the root rects. A pass that itself
// moved something is followed by another on the next call, so a layout that needs more than
// one pass to settle gets every pass it got before.
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Graphic;
class Runtime;
class Text;

namespace ui {

class CanvasCache {
public:
    // A canvas in a root's subtree that may change the pointer's sorting (nested canvases use
    // their own sortingOrder when they override sorting).
    struct CanvasNode {
        Canvas* canvas;
        int parent;  // index in nodes(), -1 for none
    };
    // A graphic in draw order: the raycast order of the event system.
    struct Target {
        Graphic* graphic;
        GameObject* object;
        int node;  // the nearest canvas on the object or above it inside the root, -1 for none
    };
    // What sizing a root canvas to the screen read and left: while it holds, sizing again
    // would change nothing.
    struct RootFit {
        int screenWidth = 0, screenHeight = 0;
        RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
        bool scalerOn = false;
        ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
        float scalerFactor = 0, matchWidthOrHeight = 0, canvasFactor = 0;
        Vector2 referenceResolution;
        ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
        uint64_t worldVersion = 0;  // the root transform's placement
        bool operator==(const RootFit&) const = default;
    };
    struct Root {
        Ref<Canvas> canvas;
        RectTransform* rect = nullptr;                // the canvas's own, as the shape was read
        CanvasScaler* scaler = nullptr;               // the first on the canvas's object
        bool fitted = false;                          // `fit` is what the last sizing left
        RootFit fit;
        std::vector<ContentSizeFitter*> fitters;      // children first
        std::vector<LayoutGroup*> groups;             // parents first
        std::size_t nodeBegin = 0, nodeEnd = 0;       // its range of nodes()
        std::size_t targetBegin = 0, targetEnd = 0;   // its range of targets()
    };

    // Sizes root canvases to the screen and lays out what may have changed (see above).
    void UpdateLayout();
    // The cached shape, rebuilt first when the tree changed. Valid until the tree changes.
    const std::vector<Root>& roots();
    const std::vector<CanvasNode>& nodes();
    const std::vector<Target>& targets();

    // Canvas::OnEnable / OnDisable keep the list of enabled canvases the roots come from.
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);

    CanvasCache() = default;
    CanvasCache(const CanvasCache&) = delete;
    CanvasCache& operator=(const CanvasCache&) = delete;
    ~CanvasCache();

private:
    // What a pass read of one watched object besides rects; the components are the first of
    // their type on the object, as the layout code finds them.
    struct Watched {
        RectTransform* rect = nullptr;
        LayoutGroup* group = nullptr;
        LayoutElement* element = nullptr;
        ContentSizeFitter* fitter = nullptr;
        Text* text = nullptr;
        struct Seen {
            bool groupOn = false, elementOn = false, fitterOn = false, textOn = false;
            LayoutGroupSettings group;
            bool ignoreLayout = false;
            float preferredWidth = 0, preferredHeight = 0;
            FitMode horizontalFit = FitMode::Unconstrained, verticalFit = FitMode::Unconstrained;
            std::string text;
            int fontSize = 0;
            float lineSpacing = 0;
            bool richText = false;
        } seen;
        bool Unchanged() const;
        void Record();
    };
    // Everything read from the tree, and `key`: the instance ids of all of it and the shape of
    // the tree walked (see Read), equal for two shapes exactly when they hold the same.
    struct Shape {
        std::vector<Root> roots;
        std::vector<CanvasNode> nodes;
        std::vector<Target> targets;
        std::vector<Watched> watched;
        std::vector<RectTransform*> placed;  // rects a layout group places
        std::vector<int32_t> key;
        void Clear();
    };
    // What the cache asks of a component's class (bits of Kind), answered once per class.
    uint8_t KindOf(const Component* c);
    uint8_t NewKind(const Component* c, const std::type_info* type, std::size_t slot);
    uint8_t KindsOn(const GameObject* go);

    void Refresh();
    // Runtime::StructureWatcher: marks the shape for a new read when `at` is in a canvas's subtree.
    static void TreeChanged(void* self, GameObject* at);
    void CanvasesChanged();
    static RootFit FitOf(int screenWidth, int screenHeight, Canvas* c, RectTransform* rect, const CanvasScaler* scaler);
    static bool Fits(const RootFit& f, int screenWidth, int screenHeight, Canvas* c, RectTransform* rect,
                     const CanvasScaler* scaler);
    static void SizeToScreen(Root& root, int screenWidth, int screenHeight);
    void Read(Shape& s);
    bool IsRoot(const Canvas* c);
    void ReadObject(GameObject* go, int node, bool inLayout, Root& root, Shape& s);
    void Watch(RectTransform* r, Shape& s);
    void Adopt();
    bool InputsUnchanged() const;

    std::vector<Ref<Canvas>> enabled_;  // enabled canvases, in the order they were enabled
    std::vector<const GameObject*> canvasObjects_;  // their objects, for TreeChanged's walk up
    uint64_t canvasObjectBits_ = 0;                 // a bit per object address hash (BitOf)
    Runtime* watching_ = nullptr;                   // the runtime TreeChanged is registered with
    bool treeDirty_ = true;                         // the tree changed where the shape may have
    Shape shape_;                       // the cached shape
    Shape read_;                        // the last one read, kept for its storage
    // The answers of KindOf by class, open addressing on the type's address.
    struct KindSlot {
        const std::type_info* type = nullptr;
        uint8_t kind = 0;
    };
    static constexpr std::size_t kKindSlots = 256;
    std::array<KindSlot, kKindSlots> kinds_{};
    std::size_t kindsUsed_ = 0;
    uint32_t generation_ = 0;   // the LayoutWatch stamp of this shape
    uint64_t seenChanges_ = 0;  // LayoutWatch::changes when the last pass began
    bool dirty_ = true;
};

// The runtime's cache (a service of the current runtime).
CanvasCache& Canvases();

}  // namespace ui
}  // namespace engine
