// The lore atlas's second page: the dossier of the selected figure, its tabs, the name call
// and the arcade start.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/io/resources.h"
#include "game/core/character_select_preselect.h"
#include "game/core/game_settings.h"
#include "game/lore/lore_atlas.h"
#include "game/lore/lore_atlas_style.h"

namespace game {

namespace {

using namespace lore_style;
// Centre x of each tab heading. The click areas reach 105 to either side, so the row runs from 908
// to 1610, the span of the thin line drawn under it; move a centre and that line has to follow.
constexpr float TAB_X[] = {1013, 1258, 1505};

// An empty key marks a figure with no fighter, so it is rejected before GameSettings is asked.
bool playable(const LoreEntry& e) { return *e.key != '\0' && GameSettings::is_playable(e.key); }

}  // namespace

// ---- pure layout rules ----

std::vector<LoreAtlas::Related> LoreAtlas::related(std::string_view id, int n) {
  // Candidates go in by strength: explicit links in table order, then the same country, then the
  // same kind, and the final cut to n drops the weakest. For "korbelam" with n = 2 the link gives
  // dulvaran, no other entry shares SEN, and the first other "historique" entry, marekoba, takes
  // the second place.
  std::vector<Related> out;
  const int own = LoreData::index_of(id);
  const LoreEntry* me = LoreData::at(own);
  if (!me || n <= 0) return out;
  // Keeps a figure already added by a stronger rule from coming back under a weaker one with a
  // different caption. The link loop does not use it.
  auto has = [&](int i) { return std::any_of(out.begin(), out.end(), [&](const Related& r) { return r.index == i; }); };
  for (const LoreLink& l : LoreData::LINKS) {
    const int a = LoreData::index_of(l.a), b = LoreData::index_of(l.b);
    // A link counts from both ends, so shango shows oya and oya shows shango with the same
    // caption. A link whose other end is not in the table is passed over.
    if (a == own && b >= 0)
      out.push_back({b, l.caption});
    else if (b == own && a >= 0)
      out.push_back({a, l.caption});
  }
  const int count = static_cast<int>(LoreData::CHARACTERS.size());
  // An empty iso means no single country, so the country pass is skipped; otherwise two such
  // entries would count as compatriots. The string_view makes the comparison one of text, not of
  // pointers.
  if (*me->iso)
    for (int i = 0; i < count; ++i)
      if (i != own && !has(i) && std::string_view(LoreData::CHARACTERS[static_cast<std::size_t>(i)].iso) == me->iso)
        out.push_back({i, "Même terre d'Afrique"});
  // The last pass can still leave fewer than n: kasifo has no link and no compatriot, and only
  // three other figures are "legende", so asking for 4 returns 3.
  for (int i = 0; i < count; ++i)
    if (i != own && !has(i) && std::string_view(LoreData::CHARACTERS[static_cast<std::size_t>(i)].kind) == me->kind)
      out.push_back({i, "Même grande famille de légendes"});
  if (static_cast<int>(out.size()) > n) out.resize(static_cast<std::size_t>(n));
  return out;
}

// Breaks a name into one or two lines and picks one font size for both. The width function is a
// parameter, so the rules here depend on no font. Cutting at a space byte cannot split an accented
// letter, because UTF-8 never uses that byte inside a longer character.
LoreAtlas::NameLines LoreAtlas::layout_name(const std::string& name, const Measure& width_at) {
  NameLines out;
  out.lines = {name};
  std::vector<std::size_t> spaces;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] == ' ') spaces.push_back(i);
  // Tries each space and keeps the cut whose halves are closest in width; on a tie the earlier one
  // stays. If all glyphs were equally wide, "WENARO LA TIBUKÉ" would give 6 against 9 at both
  // spaces and so break after WENARO. A name without spaces stays whole and can only shrink.
  if (width_at(name, 96) > 700 && !spaces.empty()) {
    float best = 1e30f;
    for (std::size_t sp : spaces) {
      const float d = std::abs(width_at(name.substr(0, sp), 96) - width_at(name.substr(sp + 1), 96));
      if (d < best) {
        best = d;
        out.lines = {name.substr(0, sp), name.substr(sp + 1)};
      }
    }
  }
  // The size carries over from one line to the next, so the widest line decides it. It drops from
  // 96 in steps of 4 and stops at 52 even if the text is still wider than 700.
  float size = 96;
  for (const std::string& line : out.lines)
    while (width_at(line, size) > 700 && size > 52) size -= 4;
  out.size = size;
  return out;
}

// Returns how many leading pills fit before x = 1625, with a gap of 10. From x = 1400 with widths
// 120 and 110, the first ends at 1520, the second would end at 1640, so the result is 1.
int LoreAtlas::pills_that_fit(float x, const std::array<float, 2>& widths) {
  int n = 0;
  for (float w : widths) {
    if (x + w > 1625) break;
    x += w + 10;
    ++n;
  }
  return n;
}

// ---- actions ----

void LoreAtlas::set_tab(int t) {
  // Choosing the open tab again does nothing, so it neither restarts the fade nor replays the
  // sound. The range check matters because tab_ later indexes TAB_X and TABS.
  if (t == tab_ || t < 0 || t >= static_cast<int>(TABS.size())) return;
  // The old tab must be saved before it is overwritten: draw_dossier fades its contents out and
  // slides the underline away from it while tab_t_ climbs from 0 to 1.
  tab_prev_ = tab_;
  tab_ = t;
  tab_t_ = 0;
  sfx("move");
}

// Takes a position in LoreData::CHARACTERS, while sel_i_ is a position in the filtered list_. If
// the current filter hides the figure, filter 0 is applied and the search repeated, since the
// earlier iterator says nothing about the rebuilt list.
void LoreAtlas::goto_entry(int entry) {
  if (!LoreData::at(entry)) return;
  auto pos = std::find(list_.begin(), list_.end(), entry);
  if (pos == list_.end()) {
    filter_ = 0;
    apply_filter(true);
    pos = std::find(list_.begin(), list_.end(), entry);
    if (pos == list_.end()) return;
  }
  sel_i_ = static_cast<int>(pos - list_.begin());
  changed();
  // Set directly instead of through set_tab: the new figure opens on its first tab with the
  // transition already finished, and only the confirm sound is heard.
  tab_ = tab_prev_ = 0;
  tab_t_ = 1;
  sfx("confirm");
}

// An empty voice name, a missing file and a failed load all leave stream null and end in the same
// message. For marekoba the file looked up is VOICE_DIR followed by ann_name_marekoba_1.
void LoreAtlas::play_voice() {
  const LoreEntry* e = LoreData::at(selected());
  if (!e) return;
  const std::string path = std::string(VOICE_DIR) + "ann_name_" + e->voice + "_1";
  std::shared_ptr<const eng::AudioStream> stream;
  if (*e->voice && eng::res::exists(path)) stream = eng::AudioStream::load(path);
  if (!stream) {
    toast_msg("VOIX BIENTÔT DISPONIBLE");
    return;
  }
  voice_->set_stream(stream);
  voice_->play(0);
}

void LoreAtlas::incarnate() {
  const LoreEntry* e = LoreData::at(selected());
  if (!e) return;
  // The button is clickable for every figure, so this is where one without a fighter is turned
  // away, before any game setting is touched.
  if (!playable(*e)) {
    sfx("back");
    toast_msg("BIENTÔT DISPONIBLE");
    return;
  }
  sfx("confirm");
  GameSettings::mode = GameSettings::Mode::ARCADE;
  GameSettings::arcade_stage = 0;
  GameSettings::online = false;
  // Like every other arcade start, the run does not inherit the last stage picked.
  GameSettings::stage = -1;
  character_select::preselect = e->key;
  leave_for(SELECT_SCENE);
}

// ---- drawing ----

void LoreAtlas::draw_name(eng::Canvas& c, const std::string& name, float a) {
  const NameLines nl = layout_name(name, [&](std::string_view s, float size) { return text_width(s, Face::BOLD, size); });
  // ease clamps its input, so the name stays invisible until dos_t_ reaches 0.2 and is fully in
  // place at 0.7.
  const float st = ease((dos_t_ - 0.2f) / 0.5f);
  for (std::size_t k = 0; k < nl.lines.size(); ++k) {
    // A single line sits at 205. Two lines start at 150 with a gap of 0.9 times the size, so at 96
    // the second baseline is 236.4. The second line also slides in from further right, 56 against
    // 40.
    const float base = nl.lines.size() == 1 ? 205 : (k == 0 ? 150 : 150 + 0.9f * nl.size);
    const float slide = (k == 0 ? 40.0f : 56.0f) * (1 - st);
    text(c, {906 + slide, base}, nl.lines[k], Face::BOLD, nl.size, with(CREAM, a * st));
  }
}

// Paints back to front and registers the click areas as it goes, so each button's picture and its
// hit rectangle come from the same numbers. Opacities are scaled by p, which fades the page as a
// whole.
void LoreAtlas::draw_dossier(eng::Canvas& c) {
  const int sel = selected();
  const float p = ease(page_t_);
  const float t = static_cast<float>(t_);
  // Staggers the entrance of each block. With the default duration, stage(0.35) at dos_t_ = 0.55
  // is halfway, and ease turns 0.5 into 0.875.
  auto stage = [&](float delay, float dur = 0.4f) { return ease((dos_t_ - delay) / dur); };
  // Backdrop, glows and dust.
  c.draw_rect({0, 0, DESIGN_W, DESIGN_H}, with({0.03f, 0.03f, 0.06f}, p));
  if (sel < 0) return;
  // The same index is used here and in LoreData::at, so chars_ must keep the order of
  // LoreData::CHARACTERS.
  const CharRec& rec = chars_[static_cast<std::size_t>(sel)];
  const LoreEntry& e = *rec.entry;
  const float gl = stage(0, 0.5f) * p;
  glow(c, {430, 470}, 520, with(GOLD, 0.22f * gl));
  glow(c, {430, 470}, 380, with(e.color, 0.4f * gl));
  for (const Mote& m : motes_)
    if (m.pos.x < 900) c.draw_circle(m.pos, m.radius * 1.4f, with(CREAM, (0.2f + 0.15f * std::sin(2.2f * t + m.phase)) * p), 8, false);
  // The figure.
  if (eng::TexturePtr art = picture(arts_, ART_DIR, e.id)) {
    const float fs = stage(0.05f, 0.7f);
    // The figure starts 5 percent too large, at 1039.5, and settles to 990. The width follows from
    // the picture's proportions, with the height held to at least 1 to avoid dividing by zero.
    const float h = 990 * (1.05f - 0.05f * fs);
    const float w = h * static_cast<float>(art->width()) / static_cast<float>(std::max(1, art->height()));
    const float x = 430 - w / 2 - 70 * (1 - fs);
    // The lower edge lies 60 below the screen, so the bob of 3 up or down never lifts it into
    // view.
    const float y = DESIGN_H + 60 - h + 3 * std::sin(0.8f * t);
    c.draw_texture_rect(art, {x, y, w, h}, {1, 1, 1, fs * p});
  }
  // The border strip on both sides, and the dark band behind the text.
  if (hud_) {
    const eng::Rect2 strip{0, 128, 22, 813};
    c.draw_texture_region(hud_, {0, 128, 22, 813}, strip, {1, 1, 1, p});
    c.draw_texture_region(hud_, {DESIGN_W - 22, 128, 22, 813}, strip, {1, 1, 1, p}, true);
  }
  {
    // Corners and colours pair up by index: clear at x = 760, 0.85 at x = 900. The flat rectangle
    // below starts at 900 with the same opacity, so no seam shows.
    const eng::Vec2 band[] = {{760, 0}, {900, 0}, {900, DESIGN_H}, {760, DESIGN_H}};
    const eng::Color bc[] = {with(NIGHT, 0), with(NIGHT, 0.85f * p), with(NIGHT, 0.85f * p), with(NIGHT, 0)};
    c.draw_textured_polygon(band, {}, bc, nullptr);
    c.draw_rect({900, 0, DESIGN_W - 900 - 22, DESIGN_H}, with(NIGHT, 0.85f * p));
  }
  // Back to the atlas.
  const eng::Rect2 back_r{60, 20, 170, 46};
  // Hover counts only while page_ is 1, because this page can also be drawn during a transition.
  const bool hb = hovered(back_r) && page_ == 1;
  text(c, {72, 52}, "←", Face::REGULAR, 26, with(hb ? GOLD_HI : GOLD, p));
  text(c, {110, 50}, "ATLAS", Face::REGULAR, 20, with(hb ? GOLD_HI : CREAM, p), eng::HAlign::LEFT, 3);
  add_hit(back_r, "back", 0, 1);
  // Kicker line.
  {
    const float ka = stage(0.15f) * p;
    diamond(c, {918, 36}, 5, with(GOLD, ka), false);
    const std::string kicker = upper(e.country) + " · " + rec.extra.tag;
    const float w = text(c, {936, 43}, kicker, Face::REGULAR, 20, with(GOLD, ka), eng::HAlign::LEFT, 3);
    // The rule fills what the text leaves up to x = 1600. A text 300 wide makes it start at 1252
    // and run for 348; a text that reaches the limit gets no rule, which would otherwise have a
    // negative width.
    if (936 + w + 16 < 1600) c.draw_rect({936 + w + 16, 36, 1600 - (936 + w + 16), 1}, with(GOLD, 0.5f * ka));
  }
  // Name.
  draw_name(c, e.name, p);
  // Epithet and pills.
  {
    const float ea = stage(0.35f) * p;
    const float slide = -30 * (1 - stage(0.35f));
    const float w = text(c, {912 + slide, 272}, rec.extra.epithet, Face::ITALIC, 38, with(GOLD, ea));
    float x = 912 + w + 26 + slide;
    // Each width includes 14 of padding on both sides. The step of 10 between pills in the loop
    // below has to equal the gap pills_that_fit assumes.
    const std::array<float, 2> pw{text_width(rec.extra.pills[0], Face::REGULAR, 15) + 28,
                                  text_width(rec.extra.pills[1], Face::REGULAR, 15) + 28};
    const int fit = pills_that_fit(x, pw);
    for (int k = 0; k < fit; ++k) {
      const eng::Rect2 r{x, 247, pw[static_cast<std::size_t>(k)], 30};
      c.draw_style_box(r, {with(NIGHT, 0.6f * ea), with(GOLD, 0.6f * ea), 1, 15, 0});
      text(c, {r.x + 14, 267}, rec.extra.pills[static_cast<std::size_t>(k)], Face::REGULAR, 15, with(CREAM, ea));
      x += r.w + 10;
    }
  }
  // Tab bar.
  {
    const float ta = stage(0.45f) * p;
    c.draw_rect({908, 334, 702, 1}, with(GOLD, 0.35f * ta));
    for (int k = 0; k < 3; ++k) {
      const eng::Rect2 r{TAB_X[k] - 105, 292, 210, 46};
      const bool active = k == tab_;
      const bool hov = hovered(r) && page_ == 1;
      text(c, {TAB_X[k], 322}, TABS[static_cast<std::size_t>(k)], active ? Face::BOLD : Face::REGULAR, 21,
           with(active || hov ? GOLD_HI : MUTED, ta), eng::HAlign::CENTER, 3);
      add_hit(r, "tab", k, 1);
    }
    // Halfway from the first tab to the third, ease gives 0.875 and the underline is centred on
    // 1443.5.
    const float ux = TAB_X[tab_prev_] + (TAB_X[tab_] - TAB_X[tab_prev_]) * ease(tab_t_);
    c.draw_rect({ux - 100, 330, 200, 3}, with(GOLD, ta));
  }
  // Tab contents.
  const float et = ease(tab_t_);
  // The two opacities add up to p, so the old tab fades as fast as the new one appears. The new
  // one also rises by 14 while the old one stays put.
  if (tab_t_ < 1) draw_tab(c, tab_prev_, (1 - et) * p, 0);
  draw_tab(c, tab_, et * p, 14 * (1 - et));
  // Footer.
  {
    const float fa = stage(0.65f) * p;
    const eng::Rect2 vr{904, 844, 300, 68};
    const bool hv = hovered(vr) && page_ == 1;
    const eng::Color vc = with(hv ? GOLD_HI : GOLD, fa);
    c.draw_arc({938, 878}, 31, 0, TWO_PI, 48, vc, 2);
    const eng::Vec2 tri[] = {{930, 866}, {952, 878}, {930, 890}};
    c.draw_polygon(tri, vc);
    const bool playing = voice_playing();
    for (int k = 0; k < 20; ++k) {
      const float fk = static_cast<float>(k);
      // Heights move between 4 and 13 while the voice plays. At rest they leave out t, which gives
      // a still pattern of 4 to 7.
      const float h = playing ? 4 + 9 * std::abs(std::sin(5 * t + 0.7f * fk)) : 4 + 3 * std::abs(std::sin(1.3f * fk));
      c.draw_rect({1000 + 4.2f * fk, 864 - h / 2, 2, h}, vc);
    }
    text(c, {1000, 893}, "ÉCOUTER LE RÉCIT", Face::BOLD, 16, with(hv ? GOLD_HI : CREAM, fa), eng::HAlign::LEFT, 2);
    add_hit(vr, "voice", 0, 1);
    c.draw_rect({1228, 848, 1, 60}, with(GOLD, 0.4f * fa));
    const eng::Rect2 ir{1262, 850, 358, 56};
    const bool hi = hovered(ir) && page_ == 1;
    const char* label = playable(e) ? "INCARNER LA LÉGENDE" : "BIENTÔT JOUABLE";
    const float lw = text_width(label, Face::BOLD, 19, 1.5f);
    const float lx = ir.center().x - (lw + 26) / 2;
    if (playable(e)) {
      glow(c, ir.center(), 240 + 16 * std::sin(3 * t), with(GOLD, 0.22f * fa));
      eng::Color fill{0.96f, 0.78f, 0.36f};
      if (hi) fill = fill.lightened(0.12f);
      c.draw_style_box(ir, {with(fill, fa), {}, 0, 10, 0});
      text(c, {lx, 886}, label, Face::BOLD, 19, with(NIGHT, fa), eng::HAlign::LEFT, 1.5f);
      chevron(c, {lx + lw + 20, 879}, 6, with(NIGHT, fa), 2.5f);
    } else {
      c.draw_style_box(ir, {with({0.22f, 0.2f, 0.22f}, fa), {}, 0, 10, 0});
      text(c, {lx, 886}, label, Face::BOLD, 19, with(CREAM, 0.6f * fa), eng::HAlign::LEFT, 1.5f);
    }
    add_hit(ir, "incarnate", 0, 1);
  }
  // Location box.
  {
    const float la = stage(0.6f) * p;
    c.draw_style_box({30, 843, 245, 64}, {with(NIGHT, 0.75f * la), with(GOLD, 0.5f * la), 1, 10, 0});
    c.draw_circle({60, 869}, 8, with(GOLD, la));
    const eng::Vec2 tip[] = {{53, 873}, {67, 873}, {60, 886}};
    c.draw_polygon(tip, with(GOLD, la));
    c.draw_circle({60, 869}, 3, with(NIGHT, la));
    text(c, {84, 868}, upper(e.country), Face::BOLD, 20, with(CREAM, la), eng::HAlign::LEFT, 2);
    text(c, {84, 894}, e.place, Face::REGULAR, 16, with(MUTED, la));
  }
}

void LoreAtlas::draw_tab(eng::Canvas& c, int tab, float a, float dy) {
  if (a <= 0.01f) return;
  const int sel = selected();
  if (sel < 0) return;
  const CharRec& rec = chars_[static_cast<std::size_t>(sel)];
  const LoreEntry& e = *rec.entry;
  const float t = static_cast<float>(t_);
  // Cards take clicks only above 0.6. The two tabs of a cross-fade share an opacity of at most 1,
  // so they can't both register cards in the same spot.
  const bool clickable = a > 0.6f;
  if (tab == 0) {
    // Baselines are 30 apart from 376, and the motto box starts at 492: four lines fit above it,
    // while a fifth at 496 would run into the box.
    const auto lines = wrap(e.story, Face::REGULAR, 22, 700);
    for (std::size_t k = 0; k < lines.size(); ++k)
      text(c, {912, 376 + 30 * static_cast<float>(k) + dy}, lines[k], Face::REGULAR, 22, with(CREAM, a));
    // Motto box.
    const eng::Rect2 box{916, 492 + dy, 706, 84};
    c.draw_style_box(box, {with(NIGHT, 0.5f * a), with(GOLD, 0.55f * a), 1.2f, 8, 0});
    diamond(c, {box.x, box.y + 42}, 5, with(GOLD, a), false);
    diamond(c, {box.right(), box.y + 42}, 5, with(GOLD, a), false);
    text(c, {box.x + 22, box.y + 62}, "“", Face::BOLD, 64, with(GOLD, 0.8f * a));
    text(c, {box.right() - 48, box.y + 62}, "”", Face::BOLD, 64, with(GOLD, 0.8f * a));
    const float qs = text_width(rec.extra.quote, Face::ITALIC, 28) < 560 ? 28.0f : 22.0f;
    text(c, {1269, 540 + dy + qs * 0.35f}, rec.extra.quote, Face::ITALIC, qs, with(CREAM, a), eng::HAlign::CENTER);
    const float cw = text_width("DEVISE DU PERSONNAGE", Face::REGULAR, 12, 2.5f);
    // Covers the box's lower border behind the caption, so the caption seems to interrupt it; it
    // must be drawn after the box and before the text.
    c.draw_rect({1269 - cw / 2 - 12, box.bottom() - 8, cw + 24, 16}, with({0.03f, 0.03f, 0.07f}, a));
    text(c, {1269, box.bottom() + 4}, "DEVISE DU PERSONNAGE", Face::REGULAR, 12, with(GOLD, a), eng::HAlign::CENTER, 2.5f);
    // Path.
    text(c, {912, 628 + dy}, "SON PARCOURS", Face::BOLD, 17, with(GOLD, a), eng::HAlign::LEFT, 3);
    const float pw = text_width("SON PARCOURS", Face::BOLD, 17, 3);
    c.draw_rect({912 + pw + 16, 622 + dy, 1620 - (912 + pw + 16), 1}, with(GOLD, 0.35f * a));
    c.draw_line({1022, 662 + dy}, {1498, 662 + dy}, with(GOLD, 0.5f * a), 2);
    const float nodes[] = {1022, 1262, 1498};
    for (int k = 0; k < 3; ++k) {
      const eng::Vec2 n{nodes[k], 662 + dy};
      const float pulse = 0.5f + 0.5f * std::sin(2 * t + static_cast<float>(k));
      glow(c, n, 26 + 6 * pulse, with(GOLD, 0.35f * a));
      // The dark disc hides the connecting line, which is why that line is drawn before the nodes.
      c.draw_circle(n, 11, with(NIGHT, a));
      c.draw_arc(n, 11, 0, TWO_PI, 32, with(GOLD, a), 2);
      c.draw_circle(n, 4, with(GOLD_HI, a));
      text(c, {n.x, 697 + dy}, upper(rec.extra.path[static_cast<std::size_t>(k)]), Face::REGULAR, 15, with(CREAM, a),
           eng::HAlign::CENTER, 3);
    }
    // Related cards.
    text(c, {912, 742 + dy}, "PERSONNAGES LIÉS", Face::BOLD, 17, with(GOLD, a), eng::HAlign::LEFT, 3);
    const float lw = text_width("PERSONNAGES LIÉS", Face::BOLD, 17, 3);
    c.draw_rect({912 + lw + 16, 736 + dy, 1620 - (912 + lw + 16), 1}, with(GOLD, 0.35f * a));
    const auto rel = related(e.id, 2);
    for (std::size_t k = 0; k < rel.size(); ++k) {
      const float w = k == 0 ? 350.0f : 334.0f;
      const eng::Rect2 r{916 + 372 * static_cast<float>(k), 756 + dy, w, 76};
      const bool hov = hovered(r) && page_ == 1 && clickable;
      c.draw_style_box(r, {with(NIGHT, 0.6f * a), with(GOLD, (hov ? 0.9f : 0.35f) * a), 1.2f, 10, 0});
      round_face(c, {r.x + 44, r.y + 38}, 29, rel[k].index, a);
      const std::string& nm = LoreData::CHARACTERS[static_cast<std::size_t>(rel[k].index)].name;
      const float ns = text_width(nm, Face::BOLD, 19) < w - 150 ? 19.0f : 16.0f;
      const auto nl = wrap(nm, Face::BOLD, ns, w - 140);
      // Centres the name in the card: each extra line moves the start up by 12, half the spacing
      // of 24.
      const float y0 = r.y + 38 - 12 * static_cast<float>(nl.size() - 1) + ns * 0.35f;
      for (std::size_t j = 0; j < nl.size(); ++j)
        text(c, {r.x + 88, y0 + 24 * static_cast<float>(j)}, nl[j], Face::BOLD, ns, with(hov ? GOLD_HI : CREAM, a));
      chevron(c, {r.right() - 22, r.y + 38}, 6, with(GOLD, a), 2);
      if (clickable) add_hit(r, "goto", rel[k].index, 1);
    }
  } else if (tab == 1) {
    for (int k = 0; k < 3; ++k) {
      const eng::Rect2 box{916, 372 + 112 * static_cast<float>(k) + dy, 706, 98};
      c.draw_style_box(box, {with(NIGHT, 0.5f * a), with(GOLD, 0.3f * a), 1, 8, 0});
      const eng::Vec2 dc{box.x + 40, box.y + 49};
      diamond(c, dc, 20, with(GOLD, a), true, 2);
      text(c, {dc.x, dc.y + 8}, std::to_string(k + 1), Face::BOLD, 22, with(GOLD, a), eng::HAlign::CENTER);
      const auto lines = wrap(e.facts[static_cast<std::size_t>(k)], Face::REGULAR, 21, 590);
      const float y0 = box.y + 49 - 14 * static_cast<float>(lines.size() - 1) + 7;
      for (std::size_t j = 0; j < lines.size(); ++j)
        text(c, {box.x + 82, y0 + 28 * static_cast<float>(j)}, lines[j], Face::REGULAR, 21, with(CREAM, a));
    }
    const char* labels[] = {"PAYS", "LIEU", "ÉPOQUE"};
    const char* values[] = {e.country, e.place, e.era};
    for (int k = 0; k < 3; ++k) {
      const eng::Rect2 chip{916 + 241 * static_cast<float>(k), 722 + dy, 224, 94};
      c.draw_style_box(chip, {with(NIGHT, 0.5f * a), with(CYAN, 0.6f * a), 1.2f, 10, 0});
      text(c, {chip.center().x, 750 + dy}, labels[k], Face::REGULAR, 14, with(CYAN, a), eng::HAlign::CENTER, 3);
      auto lines = wrap(values[k], Face::BOLD, 19, 200);
      // A chip has room for two lines; text beyond them is dropped.
      if (lines.size() > 2) lines.resize(2);
      for (std::size_t j = 0; j < lines.size(); ++j)
        text(c, {chip.center().x, 778 + 24 * static_cast<float>(j) + dy}, lines[j], Face::BOLD, 19, with(CREAM, a),
             eng::HAlign::CENTER);
    }
  } else {
    // Four is the most that fits: the last card ends at 814 and the footer starts at 844.
    const auto rel = related(e.id, 4);
    for (std::size_t k = 0; k < rel.size(); ++k) {
      const eng::Rect2 box{916, 372 + 114 * static_cast<float>(k) + dy, 706, 100};
      const bool hov = hovered(box) && page_ == 1 && clickable;
      c.draw_style_box(box, {with(NIGHT, 0.5f * a), with(GOLD, (hov ? 0.9f : 0.3f) * a), 1.2f, 10, 0});
      round_face(c, {box.x + 62, box.y + 50}, 40, rel[k].index, a);
      text(c, {box.x + 124, box.y + 50 - 6}, LoreData::CHARACTERS[static_cast<std::size_t>(rel[k].index)].name,
           Face::BOLD, 25, with(hov ? GOLD_HI : CREAM, a));
      text(c, {box.x + 124, box.y + 50 + 26}, rel[k].caption, Face::ITALIC, 19, with(MUTED, a));
      chevron(c, {box.right() - 28, box.y + 50}, 7, with(GOLD, a), 2.5f);
      if (clickable) add_hit(box, "goto", rel[k].index, 1);
    }
    if (rel.empty())
      text(c, {1268, 460 + dy}, "Aucun lien connu pour l'instant.", Face::ITALIC, 24, with(MUTED, a), eng::HAlign::CENTER);
  }
}

}  // namespace game
