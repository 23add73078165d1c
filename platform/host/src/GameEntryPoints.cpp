/*
 * Passes each GameEntryPoints call straight on to the NativeEntryPoints function of the same name,
 * with no state, check or change of thread; onSuccess hands over the pointer itself, so the string
 * must stay valid during the call.
 */
#include "NativeEntryPoints.h"
#include "host/EntryPoints.h"

namespace host {

void GameEntryPoints::saveIncentiveJumpSns() { NativeEntryPoints::saveIncentiveJumpSns(); }
void GameEntryPoints::onSuccess(const char* sku) { NativeEntryPoints::onSuccess(sku); }
void GameEntryPoints::onCancel() { NativeEntryPoints::onCancel(); }
void GameEntryPoints::quitApplication() { NativeEntryPoints::quitApplication(); }
void GameEntryPoints::cancelQuitApplication() { NativeEntryPoints::cancelQuitApplication(); }
void GameEntryPoints::videoAdsStarted() { NativeEntryPoints::videoAdsStarted(); }
void GameEntryPoints::videoAdsFinished() { NativeEntryPoints::videoAdsFinished(); }
void GameEntryPoints::videoAdsFailed() { NativeEntryPoints::videoAdsFailed(); }

}  // namespace host
