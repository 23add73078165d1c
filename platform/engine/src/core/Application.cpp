/*
 * Registers the most recently constructed Application as the global instance, without owning it,
 * and holds one shared set of GL attributes.
 */
#include "engine/Application.h"

#include "engine/Director.h"

namespace engine {

namespace {
Application* g_application = nullptr;
GLContextAttrs g_glContextAttrs;
}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    // Destroying an older instance after a newer one was constructed must leave the newer one
    // registered.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_glContextAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return g_glContextAttrs; }

void Application::setAnimationInterval(double seconds) { Director::getInstance()->setAnimationInterval(seconds); }

}  // namespace engine
