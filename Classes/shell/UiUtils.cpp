/*
 * Builds text labels, turns a layer into a touch barrier and tests the player state for a review
 * request. The functions keep no state of their own.
 */
#include "UiUtils.h"

#include "AutostretchLabel.h"
#include "EntityManager.h"
#include "PlayerState.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Layer.h"

namespace Qel {

AutostretchLabel* UiUtils::createStandardLabel(const std::string& text, float size) {
    return AutostretchLabel::createWithSystemFont(text, STANDARD_FONT, size, engine::Size::ZERO,
                                                  engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
}

void UiUtils::modalSetting(engine::Layer* layer, int priority, bool closeOnEnd) {
    if (!layer) return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Swallowing takes effect for a touch that onTouchBegan claims by returning true, so the two
    // settings belong together. The claim is also what brings the touch's end to onTouchEnded.
    listener->setSwallowTouches(true);
    listener->setPriority(priority);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    if (closeOnEnd) {
        // The engine keeps the layer alive while its own listener runs.
        listener->onTouchEnded = [layer](engine::Touch*, engine::Event*) { layer->removeFromParentAndCleanup(true); };
    }
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

bool UiUtils::canReviewRequest() {
    // Both values must still be 0: one given review or one refusal is enough to make this false.
    const PlayerState* player = EntityManager::getInstance().get_player_state();
    return player->get_reviewed() == 0 && player->get_deny_review() == 0;
}

}  // namespace Qel
