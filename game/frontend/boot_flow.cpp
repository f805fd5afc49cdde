/*
 * Runs the boot as a chain of coroutines over one pack manager: _run waits out the splash, mounts
 * the packs and branches by token and pack state, and the branches end in a scene change, a
 * restart notice or a retry button. Alongside, process animates the splash, the picture cross-fade
 * and the slide timer each frame. The two sides meet in step_, _downloading and the layer fields.
 * The manager reports results as strings, where empty means success and any other text is the
 * error to act on or show.
 */
#include "game/frontend/boot_flow.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/gui/button.h"
#include "engine/gui/canvas_painter.h"
#include "engine/gui/gui.h"
#include "engine/gui/label.h"
#include "engine/gui/panel.h"
#include "engine/gui/texture_rect.h"
#include "engine/io/json_util.h"
#include "engine/io/resources.h"
#include "engine/render/texture.h"
#include "game/core/app_quit.h"

namespace game {

namespace ju = eng::json_util;
using eng::Button;
using eng::ColorRect;
using eng::Control;
using eng::Label;
using eng::TextureRect;

namespace {

constexpr float W = 1920, H = 1080;

// The boot's own primary button: gold, bright when pointed at, grey when disabled, an outline
// only when it holds the focus; dark brown 40-point text; at least 96 high.
std::unique_ptr<Button> primary_button(const std::string& text, eng::Vec2 size) {
  auto b = std::make_unique<Button>(text);
  const eng::Color ink{0.16f, 0.08f, 0.02f};
  const eng::StyleBox normal = eng::StyleBox::flat(BootFlow::GOLD, BootFlow::GOLD, 3, 10, 14);
  const eng::StyleBox hover = eng::StyleBox::flat(BootFlow::GOLD_HI, BootFlow::GOLD_HI, 3, 10, 14);
  const eng::StyleBox off = eng::StyleBox::flat({0.3f, 0.3f, 0.3f, 0.6f}, {0.5f, 0.5f, 0.5f}, 3, 10, 14);
  b->set_style(Button::State::NORMAL, normal);
  b->set_style(Button::State::HOVER, hover);
  b->set_style(Button::State::PRESSED, hover);
  b->set_style(Button::State::HOVER_PRESSED, hover);
  b->set_style(Button::State::DISABLED, off);
  b->set_focus_style(eng::StyleBox::flat(eng::colors::TRANSPARENT, BootFlow::GOLD_HI, 4, 10, 14));
  for (auto s : {Button::State::NORMAL, Button::State::HOVER, Button::State::PRESSED, Button::State::HOVER_PRESSED,
                 Button::State::DISABLED})
    b->set_font_color(s, ink);
  b->set_focus_font_color(ink);
  b->set_font_size(40);
  // The floor applies to the real size too: the download screen asks for a height of 90 and gets
  // 96.
  b->set_custom_minimum_size({size.x, std::max(96.0f, size.y)});
  b->set_size({size.x, std::max(96.0f, size.y)});
  return b;
}

Label* centred_label(Control* parent, const std::string& text, int size, eng::Color color, eng::Rect2 r) {
  auto* l = parent->add<Label>(text, size, color);
  l->set_align(eng::TextAlign::CENTER);
  l->set_valign(eng::VAlign::CENTER);
  l->set_autowrap(true);
  l->set_position(r.position());
  l->set_size(r.size());
  return l;
}

ColorRect* full_rect(Control* parent, eng::Color c) {
  auto* r = parent->add<ColorRect>(c);
  r->set_position({0, 0});
  r->set_size({W, H});
  // Backdrops cover the whole screen, so they must let the mouse through to the buttons.
  r->set_mouse_filter(Control::MouseFilter::IGNORE);
  return r;
}

// A missing picture gives an empty image instead of reaching the loader, so the boot goes on
// without its art.
eng::GuiImage load_image(const std::string& path) {
  if (!eng::texture_exists(path)) return {};
  return eng::gui_image(eng::load_texture(path));
}

std::string mib_text(const std::string& id, std::int64_t done, std::int64_t total) {
  char buf[64];
  // Integer division rounds down, so 5767168 bytes (5.5 MiB) reads as 5. The casts match %lld
  // whatever type std::int64_t is on the platform.
  std::snprintf(buf, sizeof buf, "%lld / %lld Mo", static_cast<long long>(done / 1048576),
                static_cast<long long>(total / 1048576));
  return "Téléchargement de « " + id + " » — " + buf;
}

// One generator for the process, seeded on first use and shared by the slide shuffle and the
// thinning of progress logs.
std::mt19937& chance() {
  static std::mt19937 g{std::random_device{}()};
  return g;
}

}  // namespace

BootFlow::BootFlow() : Control("BootFlow") {
  set_position({0, 0});
  set_size({W, H});
  // The manager is chosen at construction, so make_manager has to be set before the scene is
  // created; setting it before ready is too late.
  packs_ = make_manager ? make_manager() : std::make_unique<PackManager>();
}

BootFlow::~BootFlow() = default;

void BootFlow::register_scene() {
  if (eng::SceneRegistry::has(PATH)) return;
  eng::SceneRegistry::add(PATH, [] { return std::make_unique<BootFlow>(); });
}

void BootFlow::ready() {
  packs_->on_progress = [this](std::int64_t d, std::int64_t t, const std::string& id) { _on_progress(d, t, id); };
  splash_back_ = full_rect(this, {0.985f, 0.985f, 0.99f});
  splash_logo_ = add<TextureRect>(load_image(LOGO));
  splash_logo_->set_stretch(TextureRect::Stretch::KEEP_ASPECT_CENTERED);
  splash_logo_->set_expand(true);
  splash_logo_->set_position({0, 0});
  splash_logo_->set_size({W, H});
  splash_logo_->set_mouse_filter(MouseFilter::IGNORE);
  // Starts transparent, so the logo does not flash at full strength before process begins the
  // fade-in.
  splash_logo_->set_modulate(eng::Color(1, 1, 1, 0));
  start(_run());
}

void BootFlow::process(double delta) {
  if (step_ == Step::SPLASH) {
    splash_t_ += delta;
    const double t = splash_t_;
    // Opacity ramps up, holds and ramps down: with 0.5, 1.0 and 0.5 seconds, t = 0.25 gives 0.5, t
    // = 1 gives 1 and t = 1.75 gives 0.5 again. The max keeps it at 0 when frames run past the
    // end.
    double a = 0;
    if (t < SPLASH_IN) a = t / SPLASH_IN;
    else if (t < SPLASH_IN + SPLASH_HOLD) a = 1;
    else a = std::max(0.0, 1 - (t - SPLASH_IN - SPLASH_HOLD) / SPLASH_OUT);
    splash_alpha_ = static_cast<float>(a);
    if (splash_logo_) splash_logo_->set_modulate(eng::Color(1, 1, 1, splash_alpha_));
  }
  if (fade_t_ >= 0) {
    fade_t_ += delta;
    // The layers' opacities sum to 1: 0.6 s into a 1.2 s fade both are at 0.5. The min makes the
    // last step land exactly on 1, which ends the fade.
    const float k = static_cast<float>(std::min(1.0, fade_t_ / STORY_FADE));
    layer_alpha_[fade_to_] = k;
    layer_alpha_[1 - fade_to_] = 1 - k;
    if (k >= 1) fade_t_ = -1;
  }
  // Applied every frame, not just during a fade, because _show_story may set layer_alpha_ directly
  // and leaves the widgets to this loop. The layers are null until the download screen is built.
  for (int i = 0; i < 2; ++i)
    if (layers_[i]) layers_[i]->set_modulate(eng::Color(1, 1, 1, layer_alpha_[i]));
  // Slides turn only while a download runs; after an error the current one stays until the retry.
  if (_downloading && !slides_.empty()) {
    story_time_ += delta;
    if (story_time_ >= STORY_HOLD) {
      story_time_ = 0;
      ++story_index_;
      _show_story(story_index_, false);
    }
  }
}

eng::Task<void> BootFlow::_run() {
  // This wait is the sum of the three phases, 2 seconds, while process draws them on its own
  // clock; a shorter wait would cut the fade-out.
  co_await eng::wait_seconds(SPLASH_IN + SPLASH_HOLD + SPLASH_OUT, true);
  splash_alpha_ = 0;
  if (splash_logo_) splash_logo_->queue_free();
  if (splash_back_) splash_back_->queue_free();
  // Cleared along with the release, because process keeps testing splash_logo_ in later frames.
  splash_logo_ = nullptr;
  splash_back_ = nullptr;
  packs_->mount_installed();
  // The update check asked from the options goes to the server even on a full build.
  const bool check = PackManager::check_requested;
  // Static and consumed at once, so one request serves one boot instead of forcing the check on
  // later ones.
  PackManager::check_requested = false;
  if (packs_->token.empty()) {
    if (PackManager::has_full_game() && !check) {
      co_await _go_menu();
    } else {
      co_await _auto_login();
    }
  } else if (packs_->all_required_ready()) {
    co_await _quick_check();
  } else {
    co_await _start_download();
  }
}

eng::Control* BootFlow::waiting_panel(const std::string& text, int size, Label** label) {
  // Must come first: it clears login_label_, the very pointer _auto_login passes in as label, and
  // would otherwise wipe the new value.
  remove_waiting_panel();
  waiting_ = add<Control>("Waiting");
  waiting_->set_position({0, 0});
  waiting_->set_size({W, H});
  full_rect(waiting_, NIGHT);
  Label* l = centred_label(waiting_, text, size, eng::colors::WHITE, {560, 400, 800, 130});
  if (label) *label = l;
  return waiting_;
}

void BootFlow::remove_waiting_panel() {
  if (waiting_) waiting_->queue_free();
  waiting_ = nullptr;
  login_label_ = nullptr;
  login_retry_ = nullptr;
}

eng::Task<void> BootFlow::_quick_check() {
  step_ = Step::CHECK;
  waiting_panel(CHECKING, 36, nullptr);
  // Three outcomes: "auth" is a refused token, an empty string a fresh catalogue, and other text a
  // failure that does not stop the game here, since the required packs are already in place.
  const std::string r = co_await packs_->fetch_catalog(CHECK_TIMEOUT);
  if (r == "auth") {
    co_await _refused();
    co_return;
  }
  if (r.empty() && !packs_->missing_packs().empty()) {
    // Removed here because _start_download builds its own screen and leaves this panel alone.
    remove_waiting_panel();
    co_await _start_download();
    co_return;
  }
  // Any other failure: the game goes on with what is mounted.
  co_await _go_menu();
}

eng::Task<void> BootFlow::_auto_login() {
  step_ = Step::LOGIN;
  waiting_panel(CONNECTING, 40, &login_label_);
  auto b = primary_button(RETRY, {500, 96});
  login_retry_ = adopt(waiting_, std::move(b));
  login_retry_->set_focus_mode(FocusMode::NONE);
  login_retry_->set_position({(W - 500) / 2, 560});
  login_retry_->hide();
  login_retry_->pressed.connect([this] {
    if (login_retry_ && login_retry_->is_visible() && !login_busy_) start(_login_attempt());
  });
  co_await _login_attempt();
}

eng::Task<void> BootFlow::_login_attempt() {
  // The flag is raised before the wait and lowered right after it, so repeated presses cannot run
  // two logins side by side.
  if (login_busy_) co_return;
  login_busy_ = true;
  if (login_retry_) login_retry_->hide();
  if (login_label_) login_label_->set_text(CONNECTING);
  const std::string err = co_await packs_->login();
  login_busy_ = false;
  if (err.empty()) {
    remove_waiting_panel();
    co_await _start_download();
    co_return;
  }
  // With every character built in, a server that cannot be reached only means no update.
  if (PackManager::has_full_game()) {
    eng::log_line("boot", "pas de contenu en ligne : " + err);
    co_await _go_menu();
    co_return;
  }
  // The error string doubles as the message for the player. The panel stays up, so the button can
  // start another attempt without rebuilding it.
  if (login_label_) login_label_->set_text(err);
  if (login_retry_) login_retry_->show();
}

void BootFlow::build_download_screen() {
  // Built once: a retry finds the screen as it was, with the same shuffled slides and the same
  // place among them.
  if (screen_) return;
  slides_ = read_stories(STORIES);
  std::shuffle(slides_.begin(), slides_.end(), chance());
  screen_ = add<Control>("Download");
  screen_->set_position({0, 0});
  screen_->set_size({W, H});
  full_rect(screen_, NIGHT);
  for (int i = 0; i < 2; ++i) {
    layers_[i] = screen_->add<TextureRect>();
    layers_[i]->set_stretch(TextureRect::Stretch::KEEP_ASPECT_COVERED);
    layers_[i]->set_expand(true);
    layers_[i]->set_position({0, 0});
    layers_[i]->set_size({W, H});
    layers_[i]->set_mouse_filter(MouseFilter::IGNORE);
    // Layer 0 starts opaque, so _show_story takes it as the current one and layer 1 as the spare.
    layer_alpha_[i] = i == 0 ? 1.0f : 0.0f;
  }
  // The dark band starts at 669.6 and reaches the bottom edge; the title at 700, the text at 785,
  // the bar at 960 and the status line at 1000 all sit on it.
  auto* band = screen_->add<ColorRect>(eng::Color(0, 0, 0, 0.62f));
  band->set_position({0, H * 0.62f});
  band->set_size({W, H * 0.38f});
  band->set_mouse_filter(MouseFilter::IGNORE);
  title_ = centred_label(screen_, "", 64, GOLD, {120, H - 380, W - 240, 80});
  text_ = centred_label(screen_, "", 36, eng::colors::WHITE, {220, H - 295, W - 440, 145});
  auto* track = screen_->add<ColorRect>(eng::Color(1, 1, 1, 0.16f));
  track->set_position({220, H - 120});
  track->set_size({W - 440, 30});
  // A child of the track, so its position is relative to it and its width runs from 0 to the
  // track's W - 440 = 1480.
  bar_fill_ = track->add<ColorRect>(GOLD);
  bar_fill_->set_position({0, 0});
  bar_fill_->set_size({0, 30});
  status_ = centred_label(screen_, "", 28, eng::colors::WHITE, {120, H - 80, W - 240, 60});
  retry_ = adopt(screen_, primary_button(RETRY, {420, 90}));
  retry_->set_font_size(38);
  retry_->set_position({(W - 420) / 2, 60});
  retry_->hide();
  retry_->pressed.connect([this] {
    if (!_downloading) start(_start_download());
  });
  if (!slides_.empty()) _show_story(0, true);
}

void BootFlow::set_slides(std::vector<StorySlide> slides) {
  slides_ = std::move(slides);
  story_index_ = 0;
  story_time_ = 0;
  // Forgetting the old names keeps a later slide from being taken for a picture already on screen.
  layer_image_[0].clear();
  layer_image_[1].clear();
  if (!slides_.empty()) _show_story(0, true);
}

eng::GuiImage BootFlow::story_image(const std::string& stem) {
  auto it = pictures_.find(stem);
  if (it != pictures_.end()) return it->second;
  eng::GuiImage img = load_image(STORY_DIR + stem);
  // An empty image is kept as well, so a missing picture is looked for once per name and not at
  // each turn of the slides.
  pictures_[stem] = img;
  return img;
}

void BootFlow::_show_story(int i, bool at_once) {
  if (slides_.empty() || !layers_[0]) return;
  // The index keeps growing and wraps here: with 5 slides, index 7 shows slide 2.
  const StorySlide& s = slides_[static_cast<std::size_t>(i) % slides_.size()];
  // The more opaque layer counts as the current one; on a tie it is layer 0.
  const int cur = layer_alpha_[1] > layer_alpha_[0] ? 1 : 0;
  if (at_once) {
    layers_[cur]->set_image(story_image(s.image));
    layer_image_[cur] = s.image;
    layer_alpha_[cur] = 1;
    layer_alpha_[1 - cur] = 0;
  } else if (layer_image_[cur] != s.image) {
    // The new picture goes onto the hidden layer and fades in over the old. A slide with the same
    // picture skips this and changes only the texts. On the timer, the 9 s hold outlasts the 1.2 s
    // fade, so the spare layer is free again by then.
    const int spare = 1 - cur;
    layers_[spare]->set_image(story_image(s.image));
    layer_image_[spare] = s.image;
    fade_to_ = spare;
    fade_t_ = 0;
    ++fades_;
  }
  title_->set_text(s.name);
  text_->set_text(s.text);
}

std::vector<StorySlide> BootFlow::read_stories(const std::string& res_path) {
  std::vector<StorySlide> out;
  const auto text = eng::res::read_text(res_path);
  if (!text) return out;
  const auto doc = ju::parse(*text);
  // A missing file, broken JSON or a root that is not an array gives an empty list, and the
  // download screen then runs without slides.
  if (!doc || !doc->is_array()) return out;
  for (const auto& e : *doc) {
    const auto* image = ju::find(e, "image");
    const auto* name = ju::find(e, "name");
    const auto* body = ju::find(e, "text");
    if (!image || !name || !body || !image->is_string() || !name->is_string() || !body->is_string()) continue;
    out.push_back({image->get<std::string>(), name->get<std::string>(), body->get<std::string>()});
  }
  return out;
}

eng::Task<void> BootFlow::_start_download() {
  // _downloading stays true through the success paths, which keeps the slides turning and the
  // retry inert until the scene changes. It falls only where the player can act again: on the
  // failure below and on the refused panel.
  if (_downloading) co_return;
  _downloading = true;
  step_ = Step::DOWNLOAD;
  build_download_screen();
  retry_->hide();
  status_->set_text(CHECKING);
  bar_ = 0;
  bar_fill_->set_size({0, 30});
  std::string err = co_await packs_->fetch_catalog();
  if (err == "auth") {
    co_await _refused();
    co_return;
  }
  if (err.empty()) {
    // Asked for only after the catalogue has arrived; nothing missing leads straight to the menu.
    const std::vector<PackRecord> list = packs_->missing_packs();
    if (list.empty()) {
      co_await _go_menu();
      co_return;
    }
    err = co_await packs_->download_all(list);
    if (err.empty()) {
      // Tested before the menu opens, because the notice ends this boot and no route follows it.
      if (packs_->restart_needed) {
        _show_restart();
        co_return;
      }
      status_->set_text("Terminé !");
      co_await eng::wait_seconds(DONE_PAUSE, true);
      co_await _go_menu();
      co_return;
    }
  }
  // Catalogue and download errors both arrive here, and the error text becomes the status line.
  _downloading = false;
  status_->set_text(err);
  retry_->show();
}

void BootFlow::_on_progress(std::int64_t done, std::int64_t total, const std::string& id) {
  // Reports that come before the download screen exists are dropped, as there is no bar to move.
  if (!screen_) return;
  // The bar counts in thousandths: 300 of 1200 bytes gives 250, a fill 370 wide. The max avoids
  // dividing by a zero total, and the clamp holds the bar at full if done exceeds total.
  bar_ = static_cast<int>(std::clamp<std::int64_t>(1000 * done / std::max<std::int64_t>(1, total), 0, 1000));
  bar_fill_->set_size({(W - 440) * static_cast<float>(bar_) / 1000.0f, 30});
  status_->set_text(mib_text(id, done, total));
  // Logs about one report in 300, so that frequent progress calls do not flood the log.
  if (std::uniform_int_distribution<int>(0, 299)(chance()) == 0)
    eng::log_line("boot", id + " " + std::to_string(done / 1048576) + "/" + std::to_string(total / 1048576) + " Mo");
}

eng::Task<void> BootFlow::_refused() {
  packs_->token.clear();
  // Saved with the token already cleared, so the next boot does not start from the refused one.
  packs_->save_session();
  // A token this process was just given and is already refused: starting over would only
  // loop; the player decides when to try again.
  if (PackManager::token_issued_here) {
    step_ = Step::REFUSED;
    _downloading = false;
    Label* l = nullptr;
    waiting_panel(PackManager::SESSION_REFUSED, 40, &l);
    refused_retry_ = adopt(waiting_, primary_button(RETRY, {500, 96}));
    refused_retry_->set_position({(W - 500) / 2, 560});
    // Retrying reloads the boot scene from the splash instead of resuming this coroutine, which
    // has ended.
    refused_retry_->pressed.connect([this] {
      if (tree()) tree()->change_scene(PATH);
    });
    if (eng::Gui* g = gui()) g->set_focus(refused_retry_);
    co_return;
  }
  if (tree()) tree()->change_scene(PATH);
}

eng::Task<void> BootFlow::_go_menu() {
  step_ = Step::ROUTING;
  eng::log_line("boot", "packs prêts, ouverture du menu");
  const std::string path = account_route ? account_route() : std::string(MENU_SCENE);
  if (tree()) tree()->change_scene(path);
  // There is no co_await in this body, so the co_return is what makes it a coroutine its callers
  // can await.
  co_return;
}

void BootFlow::_show_restart() {
  step_ = Step::RESTART;
  eng::log_line("boot", "mise à jour du jeu installée : redémarrage requis");
  auto* panel = add<Control>("Restart");
  panel->set_position({0, 0});
  panel->set_size({W, H});
  auto* art = panel->add<TextureRect>(load_image(NIGHT_ART));
  art->set_stretch(TextureRect::Stretch::KEEP_ASPECT_COVERED);
  art->set_expand(true);
  art->set_position({0, 0});
  art->set_size({W, H});
  full_rect(panel, eng::Color(0.02f, 0.01f, 0.06f, 0.72f));
  // The height comes to 404. Inside it the title takes 48 to 118, the message 144 to 244 and the
  // button 270 to 366, so a change to one row has to be carried into the offsets below it.
  const float cw = 1100, ch = 60 + 26 + 100 + 26 + 96 + 2 * 48;
  auto* card = panel->add<eng::Panel>();
  card->set_style(eng::StyleBox::flat({0.04f, 0.03f, 0.1f, 0.92f}, GOLD, 4, 18, 48));
  card->set_position({(W - cw) / 2, (H - ch) / 2});
  card->set_size({cw, ch});
  centred_label(card, "MISE À JOUR INSTALLÉE", 60, GOLD, {48, 48, cw - 96, 70});
  centred_label(card, "Ferme complètement le jeu, puis rouvre-le pour jouer avec la nouvelle version.", 34,
                eng::colors::WHITE, {48, 48 + 70 + 26, cw - 96, 100});
  quit_ = adopt(card, primary_button("QUITTER", {420, 96}));
  quit_->set_position({(cw - 420) / 2, 48 + 70 + 26 + 100 + 26});
  quit_->set_focus_mode(FocusMode::ALL);
  quit_->pressed.connect([this] { AppQuit::quit(tree()); });
  // The button takes the focus at once, so it can be pressed without a pointer.
  if (eng::Gui* g = gui()) g->set_focus(quit_);
}

std::string BootFlow::status_text() const { return status_ ? status_->text() : ""; }
std::string BootFlow::login_text() const { return login_label_ ? login_label_->text() : ""; }
std::string BootFlow::title_text() const { return title_ ? title_->text() : ""; }
std::string BootFlow::slide_text() const { return text_ ? text_->text() : ""; }

}  // namespace game
