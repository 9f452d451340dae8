#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace bb {

class Canvas;
class EventSystem;
class GameObject;
class Graphic;
class Selectable;
class UiPainter;
class World;
struct TypeInfo;

/// Feeds the interface from an input system, once a frame (UiInputGlue does it for the
/// engine's input).
class UiInputBridge {
  public:
    virtual ~UiInputBridge() = default;
    /// Appends this frame's pointer reports (screen pixels, in order) and sets the
    /// navigation state.
    virtual void gather(std::vector<UiPointerEvent>& pointers, UiNavigation& navigation) = 0;
    /// After dispatch: the same reports, `taken` set on those the interface used.
    virtual void release(const std::vector<UiPointerEvent>& pointers) = 0;
};

/// One object of a canvas as laid out this frame, in drawing order.
struct UiNode {
    Ref<GameObject> object;
    /// Index of the parent node; -1 for a canvas.
    int parent = -1;
    UiBox box;
    /// Screen pixels per reference pixel here (canvas scale times transform scales).
    Vec2 pixelScale{1, 1};
    /// Product of the canvas groups' alphas down to here.
    float alpha = 1;
    /// No canvas group above refuses interaction / raycasts.
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Its graphic takes pointers (raycastTarget, and raycasts not blocked off).
    bool raycast = false;
    /// Some enabled component is a PointerHandler.
    bool handler = false;
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
};

/// The interface: lays out the canvases, dispatches pointer reports and keyboard / gamepad
/// navigation in the user-interface stage of the frame (after the physics steps, before the
/// every-frame hooks), shows widget states, and draws the canvases through a UiPainter
/// after the world. Headless runs dispatch the same way; nothing needs a renderer. A stage
/// with no pointer known and no input lays nothing out.
///
/// Pointer reports are screen pixels. A report over a picture of the interface is taken
/// (`taken`), and so are the up and moves of a pointer whose down the interface took, so
/// that the world's tap handling leaves them alone.
class UiModule : public EngineModule {
  public:
    explicit UiModule(World& world);
    ~UiModule() override;
    UiModule(const UiModule&) = delete;
    UiModule& operator=(const UiModule&) = delete;

    /// The screen the canvases are laid out on, in pixels (default 1920 x 1080).
    void setScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screen_; }

    // ---- feeding ----
    /// A pointer report for this frame's dispatch (after the bridge's).
    void addPointer(UiPointerEvent event);
    /// Navigation for this frame (combined with the bridge's: strongest direction, any
    /// submit).
    void setNavigation(UiNavigation navigation);
    void setInputBridge(std::unique_ptr<UiInputBridge> bridge);
    /// The reports of the last dispatch, with `taken` set.
    const std::vector<UiPointerEvent>& dispatchedPointers() const { return dispatched_; }

    // ---- queries ----
    /// The topmost object taking pointers at a screen point (as laid out now), or null.
    GameObject* raycast(Vec2 screenPoint);
    /// A pointer is over the object or something below it that takes pointers.
    bool isHovered(const GameObject& object) const;
    /// A pointer went down on the object and is held over it.
    bool isPressed(const GameObject& object) const;
    /// Lays out every canvas now; nodes() then lists them in drawing order.
    void refreshLayout();
    /// The objects as of the last layout (made by a stage with input, a draw, raycast() or
    /// refreshLayout()). Valid until the objects change.
    const std::vector<UiNode>& nodes() const { return nodes_; }

    // ---- frame ----
    void userInterface() override;
    /// Draws every canvas, back to front, laid out afresh. Not the frame's draw stage: the
    /// render module calls this through its overlay, with a painter.
    void drawCanvases(UiPainter& painter);

  private:
    struct PointerState {
        Vec2 position{};
        Vec2 pressPosition{};
        bool held = false;
        bool seenThisFrame = false;
        // Handler objects under the pointer, deepest first.
        std::vector<Ref<GameObject>> hover;
        Ref<GameObject> press;
    };
    enum Kind : std::uint8_t {
        KindRect = 1,
        KindGraphic = 2,
        KindGroup = 4,
        KindSelectable = 8,
        KindHandler = 16,
    };

    void ensureLayout();
    static std::uint8_t classify(const Component& c);
    std::uint8_t kindsOf(const Component& c);
    void visit(GameObject& object, int parent, const UiSpace& space, bool isRoot);
    int hitTest(Vec2 point) const;
    std::vector<Ref<GameObject>> handlerChain(int node) const;
    void dispatch(UiPointerEvent& event);
    void updateHover(PointerState& state, std::vector<Ref<GameObject>> chain,
                     const UiPointerEvent& event);
    void navigate(const UiNavigation& navigation);
    void moveSelection(EventSystem& es, Vec2 direction);
    Selectable* usableSelection(const EventSystem& es, int* node) const;
    bool usable(const UiNode& node) const;
    void showStates();
    void drawNode(UiPainter& painter, const UiNode& node);

    World& world_;
    Vec2 screen_{1920, 1080};
    std::unique_ptr<UiInputBridge> bridge_;
    std::vector<UiPointerEvent> queued_;
    std::vector<UiPointerEvent> dispatched_;
    UiNavigation navigation_;
    std::map<int, PointerState> pointers_;
    std::vector<UiNode> nodes_;
    bool laidOut_ = false;
    struct KindSlot {
        const TypeInfo* type = nullptr;
        std::uint8_t kinds = 0;
    };
    std::array<KindSlot, 64> kinds_{};
};

} // namespace bb
