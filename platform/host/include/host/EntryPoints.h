#pragma once
// The library's native entry points as the host sees them. GameEntryPoints calls the game's
// own; tests put a recorder in between.
namespace host {

class EntryPoints {
public:
    virtual ~EntryPoints() = default;
    virtual void saveIncentiveJumpSns() = 0;
    virtual void onSuccess(const char* sku) = 0;
    virtual void onCancel() = 0;
    virtual void quitApplication() = 0;
    virtual void cancelQuitApplication() = 0;
    virtual void videoAdsStarted() = 0;
    virtual void videoAdsFinished() = 0;
    virtual void videoAdsFailed() = 0;
};

class GameEntryPoints : public EntryPoints {
public:
    void saveIncentiveJumpSns() override;
    void onSuccess(const char* sku) override;
    void onCancel() override;
    void quitApplication() override;
    void cancelQuitApplication() override;
    void videoAdsStarted() override;
    void videoAdsFinished() override;
    void videoAdsFailed() override;
};

}  // namespace host
