#pragma once
// What the engine calls at launch and when the application goes to the background and comes
// back: the drawing surface, the design resolution, the frame rate, the platform set-up
// hooks and the boot scene; on the way out and back, drawing, music and the game clock, and
// on return the time-correction overlay over whatever screen shows.
#include "SaveData.h"
#include "engine/Application.h"

class GameApplication : public engine::Application {
public:
    static constexpr float DESIGN_WIDTH = 640;
    static constexpr float DESIGN_HEIGHT = 960;
    static constexpr float MAX_DESIGN_HEIGHT = 1136;
    static constexpr float MAX_NORMAL_ASPECT_RATIO = 1.5f;
    static constexpr double FRAME_INTERVAL = 1.0 / 30;
    // Above the modal band (110000), so above every dialog.
    static constexpr int TIME_CORRECTION_LAYER_ORDER = 120000;

    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    void initScreenSize();
    void initScreenSizeForAndroid();
    // The view's frame height / width.
    float getAspectRatio();
    // 640 x the aspect ratio, at most 1136.
    float getDisplayHeight();

    // Lays a time-correction overlay on the running scene's main layer (the scene itself
    // while it has none; the incoming scene during a transition) and marks the correction
    // as under way. False when there is no scene or the overlay could not be made.
    static bool addTimeCorrectionLayer();

    // The save database as the game writes it, for as long as the application lives.
    Qel::SaveData& getSaveData() { return _saveData; }

private:
    Qel::SaveData _saveData;
};
