/*
 * Builds the running game and drives its main loop. start() brings the layers up in order of need
 * and, at the first failure, returns null with a reason, leaving the destructor to take down what
 * was already up. run() turns real time into scaled steps for frame(), which pumps events,
 * advances the tree and presents the picture. Input flows from the SDL queue through SdlInput into
 * the input map that was attached to the tree.
 */
#include "app/app.h"

#include <algorithm>

#include "app/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/io/resources.h"
#include "engine/os/os.h"
#include "engine/platform/platform.h"
#include "engine/render/graphics.h"
#include "game/combat/content_source.h"
#include "game/core/core_services.h"
#include "game/core/game_settings.h"
#include "game/packs/patch_loader.h"

namespace app {

std::unique_ptr<App> App::start(const StartOptions& options, std::string& error) {
  // The constructor is private, so make_unique cannot reach it. Owning the half-built object from
  // here on means every early return runs the destructor.
  std::unique_ptr<App> app(new App());
  if (!eng::res::init(options.resource_root)) {
    error = "dossier des ressources introuvable : " + options.resource_root;
    return nullptr;
  }
  app->resources_up_ = true;

  eng::SdlInput::set_hints();
  if (std::string why = eng::platform::init(); !why.empty()) {
    error = "SDL ne démarre pas : " + why;
    return nullptr;
  }
  app->platform_up_ = true;

  if (options.headless) {
    app->graphics_ = eng::Graphics::open_headless(1920, 1080, error, options.draw);
  } else {
    eng::WindowSettings ws;
    app->graphics_ = eng::Graphics::open(ws, error);
  }
  if (!app->graphics_) return nullptr;

  app->tree_ = std::make_unique<eng::SceneTree>();
  eng::SceneTree& tree = *app->tree_;
  app->input_ = std::make_unique<eng::Input>();
  app->input_->add_ui_actions();
  app->input_->attach(tree);
  app->sdl_input_ = std::make_unique<eng::SdlInput>(*app->input_);
  app->sdl_input_->open_pads();
  eng::Graphics* g = app->graphics_.get();
  // The lambda keeps a raw pointer to the graphics, so graphics_ must outlive sdl_input_; the
  // destructor's order keeps to that.
  app->sdl_input_->set_pointer_transform([g](float& x, float& y) {
    eng::Vec2 d = g->to_design({x, y});
    x = d.x;
    y = d.y;
  });
  app->sdl_input_->set_window_size(g->window().width(), g->window().height());
  app->audio_ =
      std::make_unique<eng::Audio>(options.headless ? eng::Audio::Device::NULL_DEVICE : eng::Audio::Device::AUTO);
  app->audio_->attach(tree);
  app->graphics_->attach(tree);
  eng::Gui::install(tree);
  game::install_core_services(tree, &g->window());
  // Before the first screen, so a recorded game patch is mounted before anything is loaded.
  tree.add_service(std::make_unique<game::PatchLoader>());
  app->sdl_input_->set_touch_mode(game::GameSettings::touch_ui());

  register_scenes();
  // Registration has to come first, because first_scene() looks its candidates up in the registry.
  tree.change_scene(options.first_scene.empty() ? std::string(first_scene()) : options.first_scene);
  return app;
}

App::~App() {
  // The scenes go first: their controllers read the input map and their players the mixer.
  // The window goes last.
  tree_.reset();
  audio_.reset();
  sdl_input_.reset();
  input_.reset();
  graphics_.reset();
  // The two flags tell a failed start how far it got: if the platform fails to initialise, the
  // resources are shut down but quit() is not called.
  if (resources_up_) eng::res::shutdown();
  if (platform_up_) eng::platform::quit();
}

bool App::pump_events() {
  eng::platform::poll_events([this](const SDL_Event& e, eng::platform::EventKind kind) {
    using Kind = eng::platform::EventKind;
    // Nothing sets this back to true, so one quit event ends the loop for good. The remaining
    // events of the batch are still delivered.
    if (kind == Kind::QUIT) running_ = false;
    graphics_->handle_event(e);
    if (kind == Kind::RESIZED) sdl_input_->set_window_size(graphics_->window().width(), graphics_->window().height());
    if (kind == Kind::FOCUS_LOST) input_->release_devices();
    sdl_input_->handle(e);
  });
  return running_;
}

bool App::frame(double dt) {
  // The answer is held until the end, so the frame in which the window closes is still run and
  // presented.
  const bool open = pump_events();
  tree_->frame(dt);
  graphics_->present();
  return open && !tree_->quit_requested() && !eng::os::quit_requested();
}

void App::set_speed(double speed) {
  speed_ = std::clamp(speed, 1.0, 8.0);
  // Every tick the faster clock owes still runs in its frame.
  tree_->set_max_ticks_per_frame(static_cast<int>(8 * speed_));
}

int App::run(int max_frames) {
  double last = eng::platform::now_seconds();
  int frames = 0;
  // The first frame builds the first scene.
  tree_->frame(0.0);
  for (;;) {
    const double now = eng::platform::now_seconds();
    const double dt = now - last;
    last = now;
    // A stall (debugger, dragged window) must not be replayed as one huge step.
    const double step = std::min(dt, 0.25) * speed_;
    // The script goes before frame(), so the events it pushes are in the queue when that frame
    // pumps it. Its waits count scaled time: a 2 s stall at speed 4 is cut to 0.25 s and then
    // becomes 1 s.
    if (script_) script_->step(*tree_, step);
    if (!frame(step)) break;
    if (max_frames > 0 && ++frames >= max_frames) break;
  }
  return tree_->exit_code();
}

}  // namespace app
