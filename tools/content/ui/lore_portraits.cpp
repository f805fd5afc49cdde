// Lore portraits of the fourteen figures without fighter art. Each is drawn after who the figure
// is in the lore: attributes, dress and bearing, with its face in the avatar circle.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "figure_kit.h"

namespace uiart {
namespace {

using namespace fig;

struct Ctx {
  Painter& p;
  Rgb skin;
  Rgb accent;
};

Pt at(double x, double y) { return {CX + x, y}; }

// ------------------------------------------------------------------------------------------
// Borulo, king of the Zulu: cowhide shield, short stabbing spear, feather crest.

void borulo(Ctx& k) {
  Painter& p = k.p;
  p.aura();
  // Crest of dark feathers fanning up behind the head.
  for (int i = -4; i <= 4; ++i) {
    const double a = -M_PI / 2 + i * 0.2;
    const Pt base = at(i * 10, HEAD_Y - 100), tip = {base.x + std::cos(a) * 170, base.y + std::sin(a) * 170};
    p.part([&](cairo_t* c) {
      const double nx = -std::sin(a) * 16, ny = std::cos(a) * 16;
      smooth(c, {base, {(base.x + tip.x) / 2 + nx, (base.y + tip.y) / 2 + ny}, tip, {(base.x + tip.x) / 2 - nx, (base.y + tip.y) / 2 - ny}}, true);
    }, {0.08, 0.07, 0.09}, 0.35, 3.5);
  }
  p.neck(k.skin, 38);
  p.torso(k.skin, 214, 132, false);
  // Kilt of leopard hide with white cow tails over it, on a beaded belt.
  p.skirt(800, 150, 200, [&](const PathFn& f) { p.patterned(f, leopard_tile({0.86, 0.6, 0.26}, {0.2, 0.1, 0.04}), 0.4); });
  for (int i = 0; i < 9; ++i) {
    const double x = -120 + i * 30;
    p.flat([&](cairo_t* c) { smooth(c, {at(x - 8, 812), at(x + 8, 812), at(x + 12, 960), at(x, 990), at(x - 12, 960)}, true); },
           {0.95, 0.93, 0.88}, 1.0, 3);
  }
  p.belt(804, 146, 26, false);
  const Pt spear_butt = at(-260, 1120), spear_tip = at(-150, 250);
  const Pt grip = on_line(spear_butt, spear_tip, 770);
  // Spear arm (his right, our left): hand low, spear raised.
  p.limb({at(-186, 524), at(-228, 650), {grip.x + 8, grip.y - 20}}, 82, k.skin);
  p.armband(at(-246, 580), at(-170, 590), 24, false);
  for (int i = 0; i < 9; ++i) {  // white cow-tail tassels at the upper arm
    const double x = -250 + i * 9;
    p.flat([&](cairo_t* c) { smooth(c, {at(x, 588), at(x + 8, 588), at(x + 10 + (i - 3) * 2, 650), at(x + 2 + (i - 3) * 2, 656)}, true); },
           {0.95, 0.93, 0.88}, 1.0, 2.5);
  }
  // Leopard-skin cape over the shoulders.
  p.patterned([&](cairo_t* c) {
    std::vector<Pt> half{at(0, 440), at(60, 446), at(170, 470), at(226, 520), at(236, 590), at(200, 600), at(170, 628), at(120, 600),
                         at(70, 630), at(30, 596), at(0, 620)};
    smooth(c, mirrored(half, CX), true, 0.8);
  }, leopard_tile({0.86, 0.6, 0.26}, {0.2, 0.1, 0.04}), 0.5);
  p.necklace(486, 70, 40, 8, {{0.95, 0.93, 0.88}, {0.7, 0.15, 0.1}, {0.95, 0.93, 0.88}, {0.1, 0.08, 0.08}});
  // The short spear.
  p.spear(spear_butt, spear_tip, 12, {0.45, 0.28, 0.14}, 120, 36);
  p.fist(grip, -1.7, k.skin, 1.15);
  // Cowhide shield on his left arm, covering our right.
  const Pt sc = at(150, 800);
  auto shield = [&](cairo_t* c) { ellipse(c, sc.x, sc.y, 128, 300); };
  p.part(shield, {0.95, 0.93, 0.88}, 0.45);
  cairo_t* cr = p.cr;
  cairo_save(cr);
  cairo_new_path(cr);
  shield(cr);
  cairo_clip(cr);
  Rng r(17);
  for (int i = 0; i < 7; ++i) {  // the hide's patches
    const double x = sc.x + r.range(-120, 120), y = sc.y + r.range(-280, 280);
    std::vector<Pt> blob;
    for (int j = 0; j < 9; ++j) {
      const double a = j * 2 * M_PI / 9;
      const double rad = r.range(28, 60);
      blob.push_back({x + std::cos(a) * rad, y + std::sin(a) * rad * 1.3});
    }
    smooth(cr, blob, true);
    set(cr, i % 2 ? Rgb{0.12, 0.07, 0.05} : Rgb{0.45, 0.22, 0.1});
    cairo_fill(cr);
  }
  // Lacing of dark hide down the middle.
  for (int i = 0; i < 12; ++i) {
    const double y = sc.y - 250 + i * 44;
    cairo_rectangle(cr, sc.x - 34, y, 68, 18);
    set(cr, i % 2 ? Rgb{0.95, 0.93, 0.88} : Rgb{0.12, 0.07, 0.05});
    cairo_fill(cr);
  }
  cairo_restore(cr);
  p.staff(at(150, 460), at(150, 1150), 12, {0.45, 0.28, 0.14});
  poly(cr, {at(150, 432), at(162, 462), at(138, 462)});
  set(cr, {0.08, 0.07, 0.09});
  cairo_fill(cr);
  p.fist(at(150, 600), M_PI, k.skin, 1.0);

  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.jaw = 0.9;
  f.brow_tilt = 0.9;
  f.brow_weight = 1.3;
  f.mouth = 3;
  f.marks = 0;
  p.head(f);
  p.hair_short({0.06, 0.05, 0.05}, 0.9);
  // Leopard headband with side plumes.
  p.patterned([&](cairo_t* c) {
    smooth(c, {at(-96, HEAD_Y - 70), at(0, HEAD_Y - 98), at(96, HEAD_Y - 70), at(98, HEAD_Y - 40), at(0, HEAD_Y - 66), at(-98, HEAD_Y - 40)}, true);
  }, leopard_tile({0.86, 0.6, 0.26}, {0.2, 0.1, 0.04}, 0.7), 0.4);
  for (double s : {-1.0, 1.0})
    p.part([&](cairo_t* c) {
      smooth(c, {at(s * 92, HEAD_Y - 60), at(s * 130, HEAD_Y - 150), at(s * 140, HEAD_Y - 230), at(s * 116, HEAD_Y - 150), at(s * 84, HEAD_Y - 74)}, true);
    }, {0.93, 0.9, 0.84}, 0.3, 4);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Anubis, the jackal-headed god: striped headcloth, broad collar, was-sceptre and ankh.

void anubis(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  const Rgb lapis{0.1, 0.2, 0.6}, turq{0.2, 0.75, 0.8}, black{0.07, 0.06, 0.09};
  p.aura();
  p.neck(black, 40);
  p.torso(k.skin, 206, 130, false);
  // Pleated white kilt with a gold and lapis apron.
  p.skirt(800, 140, 190, [&](const PathFn& f) { p.part(f, {0.93, 0.9, 0.82}, 0.4); });
  p.patterned([&](cairo_t* c) { poly(c, {at(-44, 810), at(44, 810), at(64, 1160), at(-64, 1160)}); }, stripes_tile({p.pal.gold, lapis, p.pal.gold, turq}, 14, 0), 0.3);
  p.belt(804, 140, 30, true);
  // Headcloth lappets falling onto the chest, striped gold and lapis.
  for (double s : {-1.0, 1.0})
    p.patterned([&](cairo_t* c) {
      poly(c, {at(s * 70, 330), at(s * 118, 330), at(s * 150, 640), at(s * 84, 650)});
    }, stripes_tile({p.pal.gold, lapis}, 16, 0), 0.4);
  // Broad collar: bands of gold, turquoise and lapis, with drop beads.
  const Rgb bands[5] = {p.pal.gold, turq, lapis, p.pal.gold, turq};
  for (int i = 4; i >= 0; --i) {
    const double r = 110 + i * 26;
    p.part([&](cairo_t* c) {
      cairo_new_sub_path(c);
      cairo_save(c);
      cairo_translate(c, CX, 430);
      cairo_scale(c, 1.45, 1.0);
      cairo_arc(c, 0, 0, r / 1.45 + 40, 0.05 * M_PI, 0.95 * M_PI);
      cairo_restore(c);
      cairo_close_path(c);
    }, bands[i], 0.3, 3);
  }
  for (int i = 0; i < 15; ++i) {
    const double a = (0.1 + 0.8 * i / 14.0) * M_PI;
    const double x = CX + std::cos(a) * (110 + 4 * 26 + 40) * 1.45 * 0.7, y = 430 + std::sin(a) * (110 + 4 * 26 + 40) * 0.7 + 26;
    p.beads({{x, y}}, 8, {i % 2 ? turq : p.pal.gold});
  }
  // Arms: sceptre arm raised at his right, ankh hanging at his left.
  p.limb({at(-180, 524), at(-236, 660), at(-214, 590)}, 80, k.skin);
  p.armband(at(-262, 620), at(-196, 604), 22);
  p.limb({at(182, 524), at(224, 660), at(196, 776)}, 80, k.skin);
  p.armband(at(190, 610), at(258, 620), 22);
  p.armband(at(176, 740), at(226, 744), 16);
  // Was-sceptre: a straight staff, a forked foot and an angled animal head.
  const double sx = -214;
  p.staff(at(sx, 1150), at(sx, 300), 14, {0.55, 0.4, 0.15});
  p.gold([&](cairo_t* c) { poly(c, {at(sx - 8, 300), at(sx - 10, 260), at(sx + 38, 232), at(sx + 44, 248), at(sx + 8, 272), at(sx + 8, 300)}); }, 230, 300);
  for (double y : {420.0, 480.0, 900.0}) p.armband(at(sx - 10, y), at(sx + 10, y), 10);
  p.fist(at(sx, 580), -M_PI / 2, k.skin, 1.1);
  // Ankh.
  const Pt ah = at(196, 790);
  p.gold([&](cairo_t* c) {
    rounded_rect(c, ah.x - 7, ah.y, 14, 120, 4);
    rounded_rect(c, ah.x - 40, ah.y + 34, 80, 14, 4);
  }, ah.y, ah.y + 120);
  cairo_new_path(cr);
  ellipse(cr, ah.x, ah.y - 12, 20, 28);
  set(cr, INK);
  cairo_set_line_width(cr, 16);
  cairo_stroke_preserve(cr);
  use(cr, linear(0, ah.y - 40, 0, ah.y + 16, {{0, p.pal.gold_hi}, {1, p.pal.gold_deep}}));
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  p.fist(at(196, 784), M_PI / 2, k.skin, 1.0);
  p.shadow_under_head();

  // The jackal head.
  auto head = [&](cairo_t* c) {
    std::vector<Pt> half{at(0, HEAD_Y - 120), at(40, HEAD_Y - 116), at(58, HEAD_Y - 240), at(72, HEAD_Y - 246), at(104, HEAD_Y - 100),
                         at(96, HEAD_Y - 20), at(72, HEAD_Y + 40), at(40, HEAD_Y + 96), at(20, HEAD_Y + 130), at(0, HEAD_Y + 134)};
    smooth(c, mirrored(half, CX), true, 0.7);
  };
  p.part(head, black, 0.5);
  // Inner ears, gold lined.
  for (double s : {-1.0, 1.0}) {
    p.part([&](cairo_t* c) { smooth(c, {at(s * 52, HEAD_Y - 120), at(s * 64, HEAD_Y - 222), at(s * 86, HEAD_Y - 110)}, true); }, lapis, 0.3, 3);
    cairo_new_path(cr);
    smooth(cr, {at(s * 52, HEAD_Y - 120), at(s * 64, HEAD_Y - 222), at(s * 86, HEAD_Y - 110)}, true);
    use(cr, linear(0, HEAD_Y - 230, 0, HEAD_Y - 110, {{0, p.pal.gold_hi}, {1, p.pal.gold_deep}}));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  // Muzzle ridge and a glossy nose.
  cairo_new_path(cr);
  smooth(cr, {at(-22, HEAD_Y - 20), at(-14, HEAD_Y + 60), at(0, HEAD_Y + 118), at(14, HEAD_Y + 60), at(22, HEAD_Y - 20)}, false);
  set(cr, lighten(black, 0.12), 0.9);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  p.flat([&](cairo_t* c) { smooth(c, {at(-18, HEAD_Y + 110), at(0, HEAD_Y + 102), at(18, HEAD_Y + 110), at(0, HEAD_Y + 130)}, true); }, {0.02, 0.02, 0.03}, 1, 3);
  circle(cr, CX - 5, HEAD_Y + 110, 3.5);
  set(cr, {1, 1, 1}, 0.5);
  cairo_fill(cr);
  // Gold-rimmed eyes with long kohl lines.
  for (double s : {-1.0, 1.0}) {
    cairo_new_path(cr);
    smooth(cr, {at(s * 18, EYE_Y - 4), at(s * 40, EYE_Y - 16), at(s * 66, EYE_Y - 8), at(s * 44, EYE_Y + 4)}, true);
    set(cr, p.pal.gold_hi);
    cairo_fill_preserve(cr);
    set(cr, INK);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circle(cr, CX + s * 42, EYE_Y - 6, 6);
    set(cr, {0.1, 0.05, 0.02});
    cairo_fill(cr);
    cairo_move_to(cr, CX + s * 66, EYE_Y - 8);
    cairo_line_to(cr, CX + s * 98, EYE_Y - 2);
    set(cr, p.pal.gold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  // Gold band across the brow.
  p.gold([&](cairo_t* c) { smooth(c, {at(-98, HEAD_Y - 60), at(0, HEAD_Y - 84), at(98, HEAD_Y - 60), at(96, HEAD_Y - 44), at(0, HEAD_Y - 66), at(-96, HEAD_Y - 44)}, true); },
         HEAD_Y - 84, HEAD_Y - 44);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Anansi, the cunning spider of the Akan tales: spider legs behind him, a web, kente cloth,
// a sly grin, four little spider eyes on his brow and the pot of all the world's wisdom.

void anansi(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  p.aura();
  // The web.
  p.backdrop([&](cairo_t* bcr) {
    cairo_set_line_width(bcr, 2);
    set(bcr, {1, 1, 1}, 0.3);
    for (int i = 0; i < 12; ++i) {
      const double a = i * M_PI / 6;
      cairo_move_to(bcr, CX, HEAD_Y + 60);
      cairo_line_to(bcr, CX + std::cos(a) * 420, HEAD_Y + 60 + std::sin(a) * 420);
    }
    cairo_stroke(bcr);
    for (int ring = 1; ring <= 6; ++ring) {
      const double r = ring * 62;
      for (int i = 0; i < 12; ++i) {
        const double a0 = i * M_PI / 6, a1 = (i + 1) * M_PI / 6;
        const Pt p0{CX + std::cos(a0) * r, HEAD_Y + 60 + std::sin(a0) * r}, p1{CX + std::cos(a1) * r, HEAD_Y + 60 + std::sin(a1) * r};
        const Pt m{(p0.x + p1.x) / 2 - std::cos((a0 + a1) / 2) * 10, (p0.y + p1.y) / 2 - std::sin((a0 + a1) / 2) * 10};
        cairo_move_to(bcr, p0.x, p0.y);
        cairo_curve_to(bcr, m.x, m.y, m.x, m.y, p1.x, p1.y);
      }
    }
    cairo_stroke(bcr);
  });
  // Six long jointed legs reaching out from his back.
  const Rgb leg{0.16, 0.1, 0.07};
  const Pt knees[3] = {{270, 300}, {330, 470}, {300, 660}}, feet[3] = {{330, 150}, {372, 640}, {350, 900}};
  for (double s : {-1.0, 1.0})
    for (int i = 0; i < 3; ++i) {
      const Pt o = at(s * 110, 560), kn = at(s * knees[i].x, knees[i].y), ft = at(s * feet[i].x, feet[i].y);
      p.limb({o, kn}, 26, leg);
      p.limb({kn, ft}, 18, leg);
      p.gold([&](cairo_t* c) { circle(c, kn.x, kn.y, 14); }, kn.y - 14, kn.y + 14, 4);
    }
  p.neck(k.skin, 34);
  p.torso(k.skin, 196, 124, false);
  // Kente cloth draped over his left shoulder and round the body.
  p.patterned([&](cairo_t* c) {
    smooth(c, {at(60, 452), at(200, 472), at(236, 560), at(214, 760), at(196, 1160), at(-190, 1160), at(-176, 900), at(-150, 790),
               at(-60, 640), at(10, 520)},
           true, 0.7);
  }, kente_tile(p.pal.gold, p.pal.kente_green, p.pal.kente_red, {0.08, 0.05, 0.04}, 0.8), 0.5);
  // Bare arm round the calabash; his other hand comes out from under the cloth.
  p.limb({at(-168, 524), at(-224, 680), at(-96, 770)}, 74, k.skin);
  p.armband(at(-250, 640), at(-196, 622), 18);
  // The calabash of wisdom, with burnt-in patterns and a stopper.
  const Pt cc = at(-6, 790);
  p.part([&](cairo_t* c) { circle(c, cc.x, cc.y, 82); }, {0.78, 0.48, 0.2}, 0.4);
  p.part([&](cairo_t* c) { rounded_rect(c, cc.x - 22, cc.y - 118, 44, 50, 12); }, {0.7, 0.42, 0.18}, 0.3);
  p.part([&](cairo_t* c) { ellipse(c, cc.x, cc.y - 124, 18, 12); }, {0.45, 0.28, 0.12}, 0.2, 4);
  cairo_set_line_width(cr, 3);
  set(cr, {0.32, 0.16, 0.06}, 0.9);
  for (int i = 0; i < 8; ++i) {
    const double a = M_PI * (1.1 + 0.8 * i / 7.0);
    cairo_move_to(cr, cc.x + std::cos(a) * 40, cc.y + 10 + std::sin(a) * 10);
    cairo_line_to(cr, cc.x + std::cos(a) * 70, cc.y + 10 + std::sin(a) * 24);
  }
  cairo_stroke(cr);
  cairo_new_path(cr);
  ellipse(cr, cc.x, cc.y + 6, 72, 18);
  cairo_stroke(cr);
  p.fist(at(-96, 780), 0.3, k.skin, 1.0);
  p.fist(at(80, 800), M_PI - 0.3, k.skin, 1.0);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.jaw = 0.35;
  f.brow_tilt = -0.5;
  f.mouth = 2;
  p.head(f);
  p.hair_short({0.06, 0.05, 0.05}, 0.85);
  // A kente cap.
  p.patterned([&](cairo_t* c) {
    smooth(c, {at(-88, HEAD_Y - 70), at(-70, HEAD_Y - 130), at(0, HEAD_Y - 148), at(70, HEAD_Y - 130), at(88, HEAD_Y - 70), at(0, HEAD_Y - 88)}, true);
  }, kente_tile(p.pal.gold, p.pal.kente_green, p.pal.kente_red, {0.08, 0.05, 0.04}, 0.5), 0.4);
  // Four small spider eyes over the brow.
  for (Pt e : {Pt{-46, -62}, Pt{-18, -72}, Pt{18, -72}, Pt{46, -62}}) {
    circle(cr, CX + e.x, HEAD_Y + e.y, 7);
    set(cr, {0.95, 0.7, 0.15});
    cairo_fill_preserve(cr);
    set(cr, INK);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    circle(cr, CX + e.x - 2, HEAD_Y + e.y - 2, 2.2);
    set(cr, {1, 1, 1}, 0.9);
    cairo_fill(cr);
  }
  p.earrings(p.pal.gold, 8);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Wenaro, hero of the Duala by the estuary: a carved paddle, cowries, a blue and white wrapper,
// the river behind him.

void wenaro(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  p.aura();
  // Rolling river waves behind.
  p.backdrop([&](cairo_t* bcr) {
    for (int row = 0; row < 4; ++row) {
      const double y = 620 + row * 90;
      cairo_new_path(bcr);
      cairo_move_to(bcr, -20, y + 60);
      for (int i = 0; i < 9; ++i) {
        const double x = -20 + i * 100;
        cairo_curve_to(bcr, x + 30, y - 30, x + 80, y - 20, x + 100, y + 20);
      }
      cairo_line_to(bcr, W + 20, y + 100);
      cairo_line_to(bcr, -20, y + 100);
      cairo_close_path(bcr);
      set(bcr, mix(k.accent, {0.05, 0.2, 0.35}, 0.4 + row * 0.12), 0.5);
      cairo_fill(bcr);
    }
  });
  p.neck(k.skin, 38);
  p.torso(k.skin, 220, 134, false);
  // Wrapper of indigo and white cloth, knotted at the hip.
  p.skirt(790, 150, 210, [&](const PathFn& f) { p.patterned(f, stripes_tile({{0.1, 0.2, 0.55}, {0.93, 0.92, 0.88}, {0.1, 0.2, 0.55}, {0.25, 0.45, 0.8}}, 18, 0.5), 0.4); });
  p.part([&](cairo_t* c) { smooth(c, {at(100, 790), at(150, 800), at(170, 880), at(130, 960), at(110, 880)}, true); }, {0.93, 0.92, 0.88}, 0.3);
  p.belt(792, 150, 22, false);
  // Cowrie necklace.
  for (int i = 0; i <= 12; ++i) {
    const double t = i / 12.0 * 2 - 1, x = CX + t * 86, y = 482 + 46 * (1 - t * t);
    p.part([&](cairo_t* c) { ellipse(c, x, y, 8, 12); }, {0.95, 0.92, 0.84}, 0.2, 2.5);
    cairo_move_to(cr, x, y - 7);
    cairo_line_to(cr, x, y + 7);
    set(cr, {0.4, 0.3, 0.2});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // The paddle, blade up, its butt on the ground.
  const Pt pb = at(-250, 1150), pt = at(-238, 430);
  p.staff(pb, pt, 16, {0.5, 0.3, 0.14});
  p.part([&](cairo_t* c) { smooth(c, {at(-238, 440), at(-276, 340), at(-272, 230), at(-238, 150), at(-204, 230), at(-200, 340)}, true, 0.8); },
         {0.55, 0.32, 0.14}, 0.4);
  for (int i = 0; i < 5; ++i) {  // carved and painted chevrons
    const double y = 220 + i * 40;
    poly(cr, {at(-262, y), at(-238, y - 22), at(-214, y), at(-226, y + 6), at(-238, y - 8), at(-250, y + 6)});
    set(cr, i % 2 ? Rgb{0.95, 0.92, 0.84} : Rgb{0.7, 0.12, 0.08});
    cairo_fill(cr);
  }
  const Pt grip = on_line(pb, pt, 600);
  p.limb({at(-184, 524), at(-236, 620), {grip.x + 10, grip.y + 6}}, 82, k.skin);
  p.fist(grip, -M_PI / 2, k.skin, 1.1);
  // Other hand on the knot of the wrapper.
  p.limb({at(186, 524), at(256, 680), at(150, 800)}, 82, k.skin);
  p.fist(at(146, 804), M_PI + 0.4, k.skin, 1.05);
  p.armband(at(230, 612), at(282, 640), 16, false);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.jaw = 0.75;
  f.mouth = 1;
  f.brow_tilt = 0.2;
  p.head(f);
  p.hair_short({0.05, 0.04, 0.04}, 0.8);
  // Headband set with cowries.
  p.part([&](cairo_t* c) { smooth(c, {at(-94, HEAD_Y - 56), at(0, HEAD_Y - 84), at(94, HEAD_Y - 56), at(94, HEAD_Y - 36), at(0, HEAD_Y - 62), at(-94, HEAD_Y - 36)}, true); },
         {0.1, 0.2, 0.55}, 0.4, 4);
  for (int i = -3; i <= 3; ++i) {
    const double x = CX + i * 26, y = HEAD_Y - 60 - 10 * (1 - (i / 3.0) * (i / 3.0));
    p.part([&](cairo_t* c) { ellipse(c, x, y, 7, 10); }, {0.95, 0.92, 0.84}, 0.2, 2.5);
  }
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Léoparde, warrior of the leopard: the animal's head worn as a hood, its pelt as a cloak,
// a claw necklace and a spear held across the body.

void leoparde(Ctx& k) {
  Painter& p = k.p;
  const Rgb fur{0.9, 0.64, 0.28};
  p.aura();
  // The pelt hanging behind the shoulders.
  p.patterned([&](cairo_t* c) {
    smooth(c, {at(-120, HEAD_Y - 60), at(120, HEAD_Y - 60), at(240, 560), at(270, 1160), at(-270, 1160), at(-240, 560)}, true, 0.8);
  }, leopard_tile(fur, {0.18, 0.09, 0.03}), 0.5);
  p.neck(k.skin, 32);
  p.torso(k.skin, 178, 110, true);
  // Red wrap across the chest with a gold hem, leopard-skin skirt.
  p.part([&](cairo_t* c) { smooth(c, {at(-170, 560), at(0, 580), at(170, 560), at(160, 690), at(0, 704), at(-160, 690)}, true, 0.6); }, {0.68, 0.12, 0.1}, 0.4);
  p.gold([&](cairo_t* c) { smooth(c, {at(-166, 682), at(0, 696), at(166, 682), at(164, 698), at(0, 712), at(-164, 698)}, true, 0.6); }, 680, 712, 3);
  p.skirt(800, 130, 190, [&](const PathFn& f) { p.patterned(f, leopard_tile(fur, {0.18, 0.09, 0.03}, 0.8), 0.4); });
  p.belt(800, 128, 20, true);
  // Claw necklace.
  for (int i = 0; i <= 8; ++i) {
    const double t = i / 8.0 * 2 - 1, x = CX + t * 80, y = 478 + 44 * (1 - t * t);
    p.part([&](cairo_t* c) { smooth(c, {{x - 6, y}, {x + 6, y}, {x + 4, y + 22}, {x - 2, y + 34}, {x - 4, y + 20}}, true); }, {0.96, 0.94, 0.86}, 0.2, 2.5);
  }
  // The spear, held across with both hands.
  const Pt sb = at(-240, 1080), st = at(240, 200);
  const Pt low = on_line(sb, st, 840), high = on_line(sb, st, 640);
  p.limb({at(-150, 526), at(-206, 690), {low.x - 4, low.y - 4}}, 66, k.skin);
  p.armband(at(-226, 640), at(-182, 636), 14);
  p.spear(sb, st, 11, {0.4, 0.24, 0.12}, 110, 32);
  p.limb({at(152, 526), at(204, 680), {high.x + 6, high.y}}, 66, k.skin);
  p.armband(at(182, 640), at(226, 650), 14);
  p.fist(low, -2.2, k.skin, 1.0);
  p.fist(high, -2.2, k.skin, 1.0);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.female = true;
  f.jaw = 0.2;
  f.brow_tilt = 0.7;
  f.mouth = 3;
  f.marks = 2;
  f.iris = {0.5, 0.3, 0.05};
  f.lips = {0.45, 0.16, 0.14};
  p.head(f);
  // The leopard's head worn as a hood: crown, ears, and the upper jaw over her brow.
  p.patterned([&](cairo_t* c) {
    smooth(c, {at(-106, HEAD_Y + 10), at(-112, HEAD_Y - 90), at(-60, HEAD_Y - 150), at(0, HEAD_Y - 160), at(60, HEAD_Y - 150), at(112, HEAD_Y - 90),
               at(106, HEAD_Y + 10), at(90, HEAD_Y - 40), at(60, HEAD_Y - 62), at(0, HEAD_Y - 70), at(-60, HEAD_Y - 62), at(-90, HEAD_Y - 40)},
           true, 0.8);
  }, leopard_tile(fur, {0.18, 0.09, 0.03}, 0.6), 0.4);
  for (double s : {-1.0, 1.0}) {
    p.part([&](cairo_t* c) { smooth(c, {at(s * 56, HEAD_Y - 140), at(s * 84, HEAD_Y - 196), at(s * 110, HEAD_Y - 120)}, true); }, fur, 0.4);
    p.flat([&](cairo_t* c) { smooth(c, {at(s * 66, HEAD_Y - 140), at(s * 84, HEAD_Y - 180), at(s * 100, HEAD_Y - 126)}, true); }, {0.3, 0.14, 0.06}, 1, 0);
    // Fangs.
    p.flat([&](cairo_t* c) { poly(c, {at(s * 34, HEAD_Y - 66), at(s * 48, HEAD_Y - 66), at(s * 42, HEAD_Y - 38)}); }, {0.97, 0.95, 0.88}, 1, 2.5);
    // The leopard's eyes on top of the hood.
    p.flat([&](cairo_t* c) { smooth(c, {at(s * 20, HEAD_Y - 112), at(s * 40, HEAD_Y - 122), at(s * 56, HEAD_Y - 112), at(s * 38, HEAD_Y - 104)}, true); },
           {0.95, 0.8, 0.2}, 1, 3);
  }
  p.flat([&](cairo_t* c) { smooth(c, {at(-12, HEAD_Y - 84), at(12, HEAD_Y - 84), at(0, HEAD_Y - 72)}, true); }, {0.2, 0.1, 0.08}, 1, 2);
  p.earrings(p.pal.gold, 10);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Tabresi, king of the Téké: the great brass collar of the Téké kings, a feathered cap,
// raffia robe and a fly whisk.

void tabresi(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  p.aura();
  p.neck(k.skin, 38);
  // Raffia robe with woven pattern, wide over the shoulders.
  p.patterned([&](cairo_t* c) {
    std::vector<Pt> half{at(0, 446), at(60, 450), at(200, 480), at(236, 560), at(240, 700), at(220, 900), at(230, 1160), at(0, 1160)};
    smooth(c, mirrored(half, CX), true, 0.8);
  }, mudcloth_tile({0.55, 0.36, 0.2}, {0.2, 0.1, 0.05}), 0.5);
  // Whisk arm raised at his left.
  p.limb({at(196, 540), at(262, 660), at(206, 560)}, 84, {0.55, 0.36, 0.2});
  p.fly_whisk(at(206, 560), at(236, 400), 0.35, 150, {0.85, 0.82, 0.75}, {0.4, 0.22, 0.1});
  p.fist(at(206, 560), -M_PI / 2 + 0.2, k.skin, 1.1);
  // Other arm, resting, its hand on a carved staff.
  const Pt sb = at(-236, 1150), st = at(-228, 520);
  p.staff(sb, st, 14, {0.35, 0.2, 0.1});
  p.gold([&](cairo_t* c) { circle(c, st.x, st.y - 10, 22); }, st.y - 32, st.y + 12);
  p.limb({at(-196, 540), at(-256, 680), at(-232, 760)}, 84, {0.55, 0.36, 0.2});
  p.fist(at(-232, 770), -M_PI / 2, k.skin, 1.1);
  p.shadow_under_head();
  // The collar: a broad brass disc round the neck, with four raised platforms of rings.
  const double ccy = 468;
  p.gold([&](cairo_t* c) {
    ellipse(c, CX, ccy, 220, 96);
    ellipse(c, CX, ccy - 10, 62, 24);
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
  }, ccy - 96, ccy + 96);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_width(cr, 3);
  for (double rr : {0.45, 0.62, 0.82}) {
    set(cr, p.pal.gold_deep, 0.9);
    ellipse(cr, CX, ccy, 220 * rr, 96 * rr);
    cairo_stroke(cr);
  }
  for (double a : {0.2, 0.8, 1.2, 1.8}) {
    const double x = CX + std::cos(a * M_PI) * 150, y = ccy + std::sin(a * M_PI) * 64;
    for (double rr : {30.0, 20.0, 10.0}) {
      p.gold([&](cairo_t* c) { ellipse(c, x, y, rr, rr * 0.5); }, y - rr, y + rr, 2.5);
    }
  }
  Face f;
  f.skin = k.skin;
  f.jaw = 0.8;
  f.beard = 1;
  f.age = 0.6;
  f.brow_tilt = 0.3;
  f.mouth = 0;
  f.marks = 1;
  p.head(f);
  // Woven cap with a tuft of red feathers.
  p.patterned([&](cairo_t* c) {
    smooth(c, {at(-92, HEAD_Y - 60), at(-86, HEAD_Y - 128), at(0, HEAD_Y - 150), at(86, HEAD_Y - 128), at(92, HEAD_Y - 60), at(0, HEAD_Y - 76)}, true);
  }, mudcloth_tile({0.7, 0.5, 0.28}, {0.25, 0.12, 0.05}, 0.6), 0.4);
  for (int i = -3; i <= 3; ++i) {
    const double a = -M_PI / 2 + i * 0.16 + 0.35;
    const Pt b = at(50, HEAD_Y - 130), t{b.x + std::cos(a) * 120, b.y + std::sin(a) * 120};
    p.part([&](cairo_t* c) { smooth(c, {b, {(b.x + t.x) / 2 + 10, (b.y + t.y) / 2}, t, {(b.x + t.x) / 2 - 10, (b.y + t.y) / 2}}, true); },
           i % 2 ? Rgb{0.85, 0.12, 0.1} : Rgb{0.95, 0.3, 0.15}, 0.3, 3);
  }
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Mami Wata, spirit of the waters: a great python over her shoulders, flowing hair, a mirror,
// and a fish's tail below the hips.

void mamiwata(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  p.aura();
  // Hair flowing wide behind her.
  p.part([&](cairo_t* c) {
    smooth(c, {at(0, HEAD_Y - 170), at(130, HEAD_Y - 150), at(210, HEAD_Y - 40), at(230, 500), at(190, 640), at(120, 600), at(100, 450),
               at(-100, 450), at(-120, 600), at(-190, 640), at(-230, 500), at(-210, HEAD_Y - 40), at(-130, HEAD_Y - 150)},
           true, 0.8);
  }, {0.06, 0.04, 0.05}, 0.5);
  Rng r(5);
  cairo_set_line_width(cr, 2.5);
  for (int i = 0; i < 220; ++i) {  // curls
    const double x = CX + r.range(-220, 220), y = r.range(HEAD_Y - 160, 620);
    if (std::abs(x - CX) < 100 && y > HEAD_Y - 100) continue;
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r.range(5, 10), 0, 4);
    set(cr, k.accent, 0.35);
    cairo_stroke(cr);
  }
  p.neck(k.skin, 30);
  p.torso(k.skin, 176, 108, true);
  // The tail, scaled and shimmering, from the hips down.
  p.patterned([&](cairo_t* c) {
    std::vector<Pt> half{at(0, 770), at(116, 770), at(140, 880), at(120, 1010), at(90, 1160), at(0, 1160)};
    smooth(c, mirrored(half, CX), true, 0.8);
  }, scales_tile(mix(k.accent, {0.05, 0.3, 0.35}, 0.4), lighten(k.accent, 0.4), 26), 0.5);
  p.belt(776, 118, 22, true);
  // Shell-and-bead bodice.
  p.part([&](cairo_t* c) { smooth(c, {at(-150, 580), at(0, 600), at(150, 580), at(140, 680), at(0, 700), at(-140, 680)}, true, 0.6); }, mix(k.accent, {0.05, 0.3, 0.35}, 0.5), 0.4);
  for (int i = 0; i < 9; ++i) {
    const double x = CX - 120 + i * 30;
    p.part([&](cairo_t* c) { ellipse(c, x, 690, 9, 13); }, {0.96, 0.93, 0.86}, 0.2, 2.5);
  }
  // Mirror in her raised hand.
  p.limb({at(-150, 526), at(-226, 640), at(-214, 520)}, 64, k.skin);
  p.armband(at(-250, 600), at(-206, 610), 14);
  p.staff(at(-214, 510), at(-220, 420), 14, p.pal.gold_deep);
  p.gold([&](cairo_t* c) { ellipse(c, at(-222, 360).x, 360, 52, 62); }, 298, 422);
  p.part([&](cairo_t* c) { ellipse(c, at(-222, 360).x, 360, 38, 48); }, {0.75, 0.9, 0.95}, 0.6, 3);
  ellipse(cr, at(-236, 344).x, 344, 10, 20);
  set(cr, {1, 1, 1}, 0.6);
  cairo_fill(cr);
  p.fist(at(-214, 530), -M_PI / 2, k.skin, 0.95);
  // Other arm down, its hand at the waist.
  p.limb({at(152, 526), at(210, 680), at(140, 780)}, 64, k.skin);
  p.armband(at(186, 640), at(232, 650), 14);
  p.fist(at(136, 786), M_PI + 0.5, k.skin, 0.95);
  // The python: over the shoulders, its head raised at her side.
  const Rgb snake{0.35, 0.5, 0.2};
  const std::vector<Pt> body{at(-260, 900), at(-200, 700), at(-160, 520), at(-60, 470), at(60, 470), at(170, 500), at(230, 560),
                             at(250, 450), at(236, 380)};
  p.limb(body, 40, snake);
  cairo_new_path(cr);
  smooth(cr, body, false, 0.8);
  const double dash[2] = {14, 22};
  cairo_set_dash(cr, dash, 2, 0);
  set(cr, {0.9, 0.78, 0.3}, 0.8);
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  p.part([&](cairo_t* c) { smooth(c, {at(220, 400), at(236, 350), at(262, 344), at(276, 366), at(262, 392), at(240, 404)}, true); }, snake, 0.4);
  circle(cr, at(252, 360).x, 360, 5);
  set(cr, {0.95, 0.8, 0.1});
  cairo_fill(cr);
  cairo_move_to(cr, at(276, 368).x, 368);
  cairo_line_to(cr, at(296, 374).x, 374);
  set(cr, {0.8, 0.1, 0.1});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.female = true;
  f.jaw = 0.1;
  f.mouth = 1;
  f.brow_tilt = -0.2;
  f.iris = {0.1, 0.45, 0.45};
  f.lips = {0.5, 0.18, 0.2};
  p.head(f);
  // Hair framing the face, shells in it.
  p.part([&](cairo_t* c) {
    smooth(c, {at(-96, HEAD_Y + 10), at(-104, HEAD_Y - 90), at(-40, HEAD_Y - 150), at(40, HEAD_Y - 150), at(104, HEAD_Y - 90), at(96, HEAD_Y + 10),
               at(84, HEAD_Y - 50), at(40, HEAD_Y - 88), at(0, HEAD_Y - 78), at(-40, HEAD_Y - 88), at(-84, HEAD_Y - 50)},
           true, 0.8);
  }, {0.06, 0.04, 0.05}, 0.4);
  for (Pt sh : {Pt{-60, -110}, Pt{0, -132}, Pt{60, -110}}) p.part([&](cairo_t* c) { ellipse(c, CX + sh.x, HEAD_Y + sh.y, 10, 14); }, {0.96, 0.93, 0.86}, 0.2, 2.5);
  p.earrings(p.pal.gold, 12);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Fadi Kesso, emperor of Mali: a gold crown over a white turban, an embroidered robe, a gold
// sceptre and a nugget of gold in his hand.

void fadikesso(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  const Rgb robe{0.94, 0.91, 0.83};
  p.aura();
  p.neck(k.skin, 38);
  // Wide robe over the shoulders and arms.
  p.part([&](cairo_t* c) {
    std::vector<Pt> half{at(0, 446), at(70, 450), at(220, 484), at(262, 580), at(292, 800), at(300, 1160), at(0, 1160)};
    smooth(c, mirrored(half, CX), true, 0.8);
  }, robe, 0.5);
  // The embroidered front: green and gold round the neck opening and down the chest.
  p.patterned([&](cairo_t* c) { smooth(c, {at(-96, 452), at(0, 480), at(96, 452), at(110, 560), at(70, 760), at(0, 800), at(-70, 760), at(-110, 560)}, true, 0.6); },
              embroidery_tile({0.08, 0.3, 0.18}, {p.pal.gold, {0.95, 0.9, 0.8}, p.pal.gold_deep}, 0.7), 0.3);
  p.flat([&](cairo_t* c) { smooth(c, {at(-44, 452), at(0, 470), at(44, 452), at(0, 560)}, true); }, {0.08, 0.1, 0.3}, 1, 4);
  // Sleeve folds.
  cairo_set_line_width(cr, 3);
  set(cr, INK, 0.35);
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, CX + s * 200, 520);
    cairo_curve_to(cr, CX + s * 240, 640, CX + s * 250, 760, CX + s * 270, 900);
    cairo_move_to(cr, CX + s * 150, 600);
    cairo_curve_to(cr, CX + s * 170, 700, CX + s * 180, 820, CX + s * 190, 1000);
  }
  cairo_stroke(cr);
  // Gold chain.
  p.necklace(474, 120, 70, 7, {p.pal.gold, p.pal.gold_hi});
  // Sceptre topped with a golden orb.
  const Pt sb = at(-250, 1150), st = at(-240, 330);
  p.staff(sb, st, 16, p.pal.gold_deep);
  for (double y : {420.0, 560.0, 900.0}) p.armband(on_line(sb, st, y - 8), on_line(sb, st, y + 8), 20);
  p.gold([&](cairo_t* c) { circle(c, st.x, st.y - 20, 30); }, st.y - 50, st.y + 10);
  p.gold([&](cairo_t* c) { poly(c, {{st.x, st.y - 92}, {st.x + 10, st.y - 56}, {st.x, st.y - 46}, {st.x - 10, st.y - 56}}); }, st.y - 92, st.y - 46, 4);
  p.fist(on_line(sb, st, 640), -M_PI / 2, k.skin, 1.15);
  // Gold nugget in his other hand.
  p.open_hand(at(176, 700), -M_PI - 0.3, k.skin, 1.2);
  p.gold([&](cairo_t* c) { smooth(c, {at(150, 660), at(176, 640), at(206, 650), at(214, 676), at(190, 692), at(156, 688)}, true); }, 640, 692);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.jaw = 0.75;
  f.beard = 2;
  f.age = 0.3;
  f.brow_tilt = 0.1;
  f.mouth = 0;
  p.head(f);
  // White turban with the gold crown over it.
  p.part([&](cairo_t* c) { smooth(c, {at(-98, HEAD_Y - 40), at(-104, HEAD_Y - 110), at(0, HEAD_Y - 130), at(104, HEAD_Y - 110), at(98, HEAD_Y - 40), at(0, HEAD_Y - 74)}, true); },
         robe, 0.4);
  p.gold([&](cairo_t* c) {
    poly(c, {at(-86, HEAD_Y - 104), at(-96, HEAD_Y - 190), at(-62, HEAD_Y - 160), at(-30, HEAD_Y - 220), at(0, HEAD_Y - 172), at(30, HEAD_Y - 220),
             at(62, HEAD_Y - 160), at(96, HEAD_Y - 190), at(86, HEAD_Y - 104), at(0, HEAD_Y - 118)});
  }, HEAD_Y - 220, HEAD_Y - 104);
  for (Pt g : {Pt{-50, -134}, Pt{0, -140}, Pt{50, -134}}) {
    p.part([&](cairo_t* c) { poly(c, {at(g.x, HEAD_Y + g.y - 14), at(g.x + 10, HEAD_Y + g.y), at(g.x, HEAD_Y + g.y + 14), at(g.x - 10, HEAD_Y + g.y)}); }, {0.1, 0.6, 0.35}, 0.4, 3);
  }
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Kasifo, hero of the Nyanga epic: young, clay-painted, raffia skirt, a shoulder bag, the
// magic whisk of buffalo tail raised and an axe at his side.

void kasifo(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  p.aura();
  p.neck(k.skin, 32);
  p.torso(k.skin, 196, 120, false);
  // Body paint: white clay stripes on the chest.
  cairo_set_line_width(cr, 6);
  set(cr, {0.96, 0.94, 0.88}, 0.8);
  for (double s : {-1.0, 1.0})
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, CX + s * (40 + i * 26), 640 + i * 4);
      cairo_line_to(cr, CX + s * (50 + i * 26), 720 + i * 4);
    }
  cairo_stroke(cr);
  // Raffia skirt.
  p.skirt(786, 136, 200, [&](const PathFn& f) { p.part(f, {0.82, 0.68, 0.38}, 0.4); });
  Rng r(8);
  cairo_set_line_width(cr, 2.5);
  for (int i = 0; i < 90; ++i) {
    const double x = CX + r.range(-150, 150);
    cairo_move_to(cr, x, 800);
    cairo_line_to(cr, x + r.range(-20, 20), 1150);
    set(cr, r.uniform() < 0.5 ? Rgb{0.55, 0.42, 0.2} : Rgb{0.95, 0.85, 0.55}, 0.8);
    cairo_stroke(cr);
  }
  p.belt(790, 136, 22, false);
  // Strap across the chest, bag at the hip.
  p.part([&](cairo_t* c) { poly(c, {at(150, 480), at(178, 500), at(-130, 800), at(-160, 782)}); }, {0.4, 0.22, 0.1}, 0.3, 4);
  p.part([&](cairo_t* c) { rounded_rect(c, at(-214, 0).x, 770, 100, 90, 20); }, {0.5, 0.28, 0.12}, 0.4);
  p.part([&](cairo_t* c) { smooth(c, {at(-214, 776), at(-164, 770), at(-114, 776), at(-120, 816), at(-164, 826), at(-208, 816)}, true); }, {0.42, 0.22, 0.1}, 0.3, 4);
  // Axe in his lowered hand.
  const Pt ab = at(200, 1000), atp = at(214, 700);
  p.staff(ab, atp, 13, {0.5, 0.3, 0.14});
  p.part([&](cairo_t* c) { smooth(c, {{atp.x - 6, atp.y + 6}, {atp.x + 50, atp.y - 20}, {atp.x + 70, atp.y + 30}, {atp.x + 46, atp.y + 50}, {atp.x - 6, atp.y + 34}}, true); },
         {0.75, 0.76, 0.8}, 0.3, 4);
  p.limb({at(176, 526), at(226, 680), at(206, 800)}, 72, k.skin);
  p.fist(at(206, 806), -M_PI / 2, k.skin, 1.05);
  // The whisk raised high.
  p.limb({at(-176, 526), at(-262, 450), at(-236, 330)}, 72, k.skin);
  p.armband(at(-280, 470), at(-240, 430), 14, false);
  p.fly_whisk(at(-236, 330), at(-250, 200), 0.5, 140, {0.2, 0.14, 0.1}, p.pal.gold_deep);
  p.fist(at(-236, 334), -M_PI / 2, k.skin, 1.05);
  p.necklace(480, 60, 30, 7, {{0.8, 0.1, 0.1}, {0.96, 0.94, 0.88}});
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.jaw = 0.35;
  f.mouth = 1;
  f.brow_tilt = 0.1;
  f.marks = 4;
  p.head(f);
  p.hair_short({0.05, 0.04, 0.04}, 0.9);
  // Bead headband with a feather.
  p.necklace(HEAD_Y - 74, 94, -24, 7, {{0.8, 0.1, 0.1}, {0.96, 0.94, 0.88}, {0.1, 0.35, 0.7}});
  p.part([&](cairo_t* c) { smooth(c, {at(80, HEAD_Y - 80), at(120, HEAD_Y - 170), at(140, HEAD_Y - 250), at(108, HEAD_Y - 170), at(70, HEAD_Y - 86)}, true); },
         {0.95, 0.9, 0.8}, 0.3, 4);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Ruvessa, founding mother of the Nso: an embroidered black robe, strands of red and yellow
// beads, a tall headwrap, a carved staff and a hoe over her shoulder.

void ruvessa(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  const Rgb black{0.08, 0.06, 0.08};
  const std::vector<Rgb> threads{{0.9, 0.15, 0.1}, {0.98, 0.8, 0.2}, {0.95, 0.93, 0.88}};
  p.aura();
  // Hoe behind her shoulder.
  p.staff(at(170, 760), at(240, 300), 14, {0.45, 0.28, 0.12});
  p.part([&](cairo_t* c) { smooth(c, {at(226, 300), at(290, 262), at(318, 300), at(300, 340), at(238, 330)}, true); }, {0.4, 0.38, 0.4}, 0.3, 4);
  p.neck(k.skin, 32);
  // Black robe with bands of embroidery.
  p.part([&](cairo_t* c) {
    std::vector<Pt> half{at(0, 446), at(60, 450), at(186, 478), at(222, 560), at(236, 760), at(250, 1160), at(0, 1160)};
    smooth(c, mirrored(half, CX), true, 0.8);
  }, black, 0.5);
  p.patterned([&](cairo_t* c) { poly(c, {at(-40, 470), at(40, 470), at(56, 1160), at(-56, 1160)}); }, embroidery_tile(black, threads, 0.6), 0.2, 3);
  for (double s : {-1.0, 1.0})
    p.patterned([&](cairo_t* c) { smooth(c, {at(s * 60, 456), at(s * 186, 482), at(s * 200, 520), at(s * 70, 500)}, true); }, embroidery_tile(black, threads, 0.4), 0.2, 3);
  // Strands of beads.
  p.necklace(470, 70, 40, 8, {{0.85, 0.15, 0.1}});
  p.necklace(480, 96, 70, 8, {{0.98, 0.78, 0.2}, {0.85, 0.15, 0.1}});
  p.necklace(490, 120, 104, 9, {{0.85, 0.15, 0.1}, {0.85, 0.15, 0.1}, {0.96, 0.94, 0.88}});
  // Staff in her right hand, hoe steadied by the left.
  const Pt sb = at(-230, 1150), st = at(-226, 380);
  p.staff(sb, st, 16, {0.4, 0.24, 0.1});
  p.part([&](cairo_t* c) { smooth(c, {{st.x - 20, st.y}, {st.x - 24, st.y - 50}, {st.x, st.y - 80}, {st.x + 24, st.y - 50}, {st.x + 20, st.y}}, true); }, {0.45, 0.28, 0.12}, 0.4);
  circle(cr, st.x, st.y - 44, 6);
  set(cr, INK);
  cairo_fill(cr);
  p.limb({at(-176, 530), at(-236, 660), on_line(sb, st, 700)}, 70, black);
  p.fist(on_line(sb, st, 712), -M_PI / 2, k.skin, 1.05);
  p.limb({at(176, 530), at(236, 640), at(196, 620)}, 70, black);
  p.fist(at(200, 612), -M_PI / 2 + 0.4, k.skin, 1.05);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.female = true;
  f.jaw = 0.35;
  f.age = 0.7;
  f.mouth = 1;
  f.brow_tilt = -0.1;
  f.lips = {0.4, 0.17, 0.14};
  p.head(f);
  // Tall headwrap, black with an embroidered band.
  p.part([&](cairo_t* c) {
    smooth(c, {at(-96, HEAD_Y - 40), at(-110, HEAD_Y - 120), at(-80, HEAD_Y - 210), at(0, HEAD_Y - 240), at(80, HEAD_Y - 210), at(110, HEAD_Y - 120),
               at(96, HEAD_Y - 40), at(0, HEAD_Y - 78)},
           true, 0.8);
  }, black, 0.5);
  p.patterned([&](cairo_t* c) { smooth(c, {at(-100, HEAD_Y - 90), at(0, HEAD_Y - 114), at(100, HEAD_Y - 90), at(104, HEAD_Y - 60), at(0, HEAD_Y - 82), at(-100, HEAD_Y - 60)}, true); },
              embroidery_tile(black, threads, 0.4), 0.2, 3);
  p.earrings({0.85, 0.15, 0.1}, 9);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Temiral, queen of Ndongo and Matamba: a gold diadem with a plume, a royal wrap, a battle axe
// raised at her shoulder.

void temiral(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  const Rgb cloth = mix(k.accent, {0.45, 0.05, 0.25}, 0.6);
  p.aura();
  p.neck(k.skin, 32);
  p.torso(k.skin, 184, 112, true);
  // Royal wrap over one shoulder, striped with gold.
  p.patterned([&](cairo_t* c) {
    smooth(c, {at(-184, 540), at(-120, 470), at(-30, 520), at(100, 600), at(180, 600), at(160, 820), at(200, 1160), at(-200, 1160), at(-180, 820)}, true, 0.7);
  }, stripes_tile({cloth, cloth, p.pal.gold, cloth, {0.2, 0.04, 0.12}}, 14, 0.9), 0.5);
  p.belt(780, 132, 24, true);
  p.necklace(472, 70, 36, 7, {p.pal.gold, {0.85, 0.15, 0.4}});
  // The battle axe raised.
  const Pt hb = at(-190, 820), ht = at(-250, 250);
  p.staff(hb, ht, 14, {0.38, 0.22, 0.1});
  // A crescent blade, its edge curving out to two horns.
  p.part([&](cairo_t* c) {
    cairo_move_to(c, ht.x + 6, ht.y + 6);
    cairo_curve_to(c, ht.x - 30, ht.y - 10, ht.x - 70, ht.y - 40, ht.x - 110, ht.y - 30);
    cairo_curve_to(c, ht.x - 136, ht.y + 20, ht.x - 136, ht.y + 90, ht.x - 110, ht.y + 140);
    cairo_curve_to(c, ht.x - 70, ht.y + 150, ht.x - 30, ht.y + 120, ht.x + 4, ht.y + 96);
    cairo_close_path(c);
  }, {0.78, 0.8, 0.86}, 0.3);
  cairo_new_path(cr);
  cairo_move_to(cr, ht.x - 112, ht.y - 22);
  cairo_curve_to(cr, ht.x - 128, ht.y + 24, ht.x - 128, ht.y + 86, ht.x - 106, ht.y + 132);
  set(cr, {1, 1, 1}, 0.6);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  circle(cr, ht.x - 46, ht.y + 52, 10);
  set(cr, INK);
  cairo_fill(cr);
  p.gold([&](cairo_t* c) { poly(c, {{ht.x - 8, ht.y - 30}, {ht.x + 8, ht.y - 30}, {ht.x, ht.y - 60}}); }, ht.y - 60, ht.y - 30, 4);
  const Pt grip = on_line(hb, ht, 560);
  p.limb({at(-150, 528), at(-214, 640), {grip.x + 4, grip.y + 10}}, 64, k.skin);
  p.armband(at(-236, 600), at(-192, 610), 14);
  p.fist(grip, -M_PI / 2 - 0.1, k.skin, 1.0);
  // Other hand on her hip.
  p.limb({at(152, 528), at(236, 660), at(150, 780)}, 64, k.skin);
  p.armband(at(196, 610), at(246, 620), 14);
  p.fist(at(146, 786), M_PI + 0.5, k.skin, 0.95);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.female = true;
  f.jaw = 0.3;
  f.brow_tilt = 0.6;
  f.mouth = 3;
  f.marks = 3;
  f.lips = {0.42, 0.14, 0.16};
  p.head(f);
  p.hair_short({0.05, 0.04, 0.04}, 0.95);
  // Diadem with a plume of white and red feathers.
  for (int i = -2; i <= 2; ++i) {
    const double a = -M_PI / 2 + i * 0.14;
    const Pt b = at(0, HEAD_Y - 110), t{b.x + std::cos(a) * 170, b.y + std::sin(a) * 170};
    p.part([&](cairo_t* c) { smooth(c, {b, {(b.x + t.x) / 2 + 14, (b.y + t.y) / 2}, t, {(b.x + t.x) / 2 - 14, (b.y + t.y) / 2}}, true); },
           i % 2 ? Rgb{0.85, 0.15, 0.2} : Rgb{0.96, 0.94, 0.9}, 0.3, 3.5);
  }
  p.gold([&](cairo_t* c) {
    poly(c, {at(-92, HEAD_Y - 64), at(-88, HEAD_Y - 100), at(-40, HEAD_Y - 118), at(0, HEAD_Y - 150), at(40, HEAD_Y - 118), at(88, HEAD_Y - 100),
             at(92, HEAD_Y - 64), at(0, HEAD_Y - 84)});
  }, HEAD_Y - 150, HEAD_Y - 64);
  p.part([&](cairo_t* c) { poly(c, {at(0, HEAD_Y - 132), at(12, HEAD_Y - 112), at(0, HEAD_Y - 94), at(-12, HEAD_Y - 112)}); }, cloth, 0.3, 3);
  p.earrings(p.pal.gold, 11);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Oya, orisha of the winds and of the Niger: ribbons of wind, a skirt of nine colours, a
// beaded crown, a horsetail whisk raised and a machete lowered.

void oya(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  const Rgb wine{0.45, 0.06, 0.14};
  p.aura();
  // Ribbons of wind sweeping round her.
  const Rgb ribbons[5] = {wine, k.accent, {0.85, 0.45, 0.2}, lighten(k.accent, 0.3), {0.6, 0.1, 0.3}};
  p.backdrop([&](cairo_t* bcr) {
    for (int i = 0; i < 5; ++i) {
      const double y = 300 + i * 130, dir = i % 2 ? 1 : -1;
      cairo_new_path(bcr);
      cairo_move_to(bcr, CX + dir * 380, y + 80);
      cairo_curve_to(bcr, CX + dir * 200, y - 60, CX - dir * 200, y + 120, CX - dir * 380, y - 20);
      set(bcr, INK, 0.6);
      cairo_set_line_width(bcr, 30);
      cairo_stroke_preserve(bcr);
      set(bcr, ribbons[i], 0.85);
      cairo_set_line_width(bcr, 22);
      cairo_stroke(bcr);
    }
  });
  p.lightning(at(260, 40), at(200, 330), {1, 0.95, 0.85}, k.accent, 5, 3);
  p.neck(k.skin, 32);
  p.torso(k.skin, 180, 110, true);
  p.part([&](cairo_t* c) { smooth(c, {at(-160, 560), at(0, 590), at(160, 560), at(150, 700), at(0, 720), at(-150, 700)}, true, 0.6); }, wine, 0.4);
  // Skirt of nine colours.
  p.skirt(780, 130, 220, [&](const PathFn& f) {
    p.patterned(f, stripes_tile({wine, {0.85, 0.45, 0.2}, k.accent, {0.1, 0.4, 0.3}, {0.95, 0.8, 0.3}, {0.6, 0.1, 0.3}, {0.2, 0.2, 0.6}, {0.95, 0.93, 0.88}, {0.3, 0.15, 0.1}}, 16, M_PI / 2),
                0.4);
  });
  p.belt(784, 130, 22, true);
  p.necklace(474, 70, 40, 8, {wine, {0.85, 0.45, 0.2}});
  // Machete lowered.
  p.limb({at(152, 528), at(226, 670), at(200, 800)}, 64, k.skin);
  p.armband(at(200, 620), at(252, 634), 14);
  p.part([&](cairo_t* c) { smooth(c, {at(196, 810), at(214, 820), at(250, 980), at(262, 1090), at(226, 1000), at(190, 840)}, true, 0.8); }, {0.78, 0.8, 0.86}, 0.3);
  p.fist(at(200, 806), -M_PI / 2 + 0.2, k.skin, 0.95);
  // Horsetail whisk raised into the wind.
  p.limb({at(-152, 528), at(-246, 460), at(-230, 340)}, 64, k.skin);
  p.armband(at(-266, 470), at(-226, 440), 14);
  p.fly_whisk(at(-230, 340), at(-262, 220), 0.6, 150, {0.95, 0.9, 0.82}, wine);
  p.fist(at(-230, 344), -M_PI / 2, k.skin, 0.95);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.female = true;
  f.jaw = 0.2;
  f.brow_tilt = 0.35;
  f.mouth = 0;
  f.iris = {0.25, 0.1, 0.3};
  f.lips = {0.45, 0.12, 0.18};
  p.head(f);
  p.hair_short({0.05, 0.04, 0.04}, 0.9);
  // Beaded crown, cone-shaped, with a short fringe at the brow.
  p.patterned([&](cairo_t* c) { smooth(c, {at(-92, HEAD_Y - 70), at(-60, HEAD_Y - 190), at(0, HEAD_Y - 250), at(60, HEAD_Y - 190), at(92, HEAD_Y - 70), at(0, HEAD_Y - 88)}, true, 0.6); },
              stripes_tile({wine, {0.85, 0.45, 0.2}, k.accent, {0.95, 0.93, 0.88}}, 12, 0.0), 0.4);
  p.gold([&](cairo_t* c) { poly(c, {at(-10, HEAD_Y - 250), at(10, HEAD_Y - 250), at(0, HEAD_Y - 290)}); }, HEAD_Y - 290, HEAD_Y - 250, 4);
  for (int i = -6; i <= 6; ++i) {
    const double x = CX + i * 14, y = HEAD_Y - 80 - 10 * (1 - (i / 6.0) * (i / 6.0));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + 14);
    set(cr, INK);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    p.beads({{x, y + 18}}, 4.5, {i % 2 ? k.accent : Rgb{0.95, 0.93, 0.88}});
  }
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Shango, orisha of thunder: the double axe raised, lightning behind him, red and white beads.

void shango(Ctx& k) {
  Painter& p = k.p;
  const Rgb red{0.75, 0.1, 0.08}, white{0.96, 0.94, 0.9};
  p.aura();
  p.lightning(at(-320, 80), at(-220, 520), {1, 0.95, 0.75}, p.pal.gold, 6, 11);
  p.lightning(at(330, 140), at(250, 640), {1, 0.95, 0.75}, p.pal.gold, 6, 12);
  p.neck(k.skin, 40);
  p.torso(k.skin, 226, 136, false);
  // Red wrapper with a white hem, cowrie belt.
  p.skirt(792, 150, 210, [&](const PathFn& f) { p.part(f, red, 0.4); });
  p.belt(796, 150, 26, false);
  for (int i = -5; i <= 5; ++i) p.part([&](cairo_t* c) { ellipse(c, CX + i * 26, 798, 7, 10); }, white, 0.2, 2.5);
  // Bead sashes crossing on the chest.
  for (double s : {-1.0, 1.0}) {
    std::vector<Pt> pts;
    for (int i = 0; i <= 22; ++i) {
      const double t = i / 22.0;
      pts.push_back(at(s * (170 - 320 * t), 500 + 290 * t));
    }
    p.beads(pts, 8, {red, red, white});
  }
  // The double axe raised high.
  p.limb({at(-190, 524), at(-276, 430), at(-250, 320)}, 84, k.skin);
  p.armband(at(-300, 450), at(-252, 410), 18, false);
  const Pt gb = at(-250, 380), gt = at(-262, 150);
  p.staff(gb, gt, 16, {0.45, 0.25, 0.1});
  for (double s : {-1.0, 1.0})
    p.part([&](cairo_t* c) {
      cairo_move_to(c, gt.x, gt.y - 8);
      cairo_curve_to(c, gt.x + s * 40, gt.y - 40, gt.x + s * 80, gt.y - 36, gt.x + s * 96, gt.y - 70);
      cairo_curve_to(c, gt.x + s * 110, gt.y - 20, gt.x + s * 110, gt.y + 20, gt.x + s * 96, gt.y + 60);
      cairo_curve_to(c, gt.x + s * 80, gt.y + 30, gt.x + s * 40, gt.y + 30, gt.x, gt.y + 14);
      cairo_close_path(c);
    }, s < 0 ? red : Rgb{0.78, 0.8, 0.86}, 0.3);
  p.part([&](cairo_t* c) { smooth(c, {{gt.x - 14, gt.y - 6}, {gt.x, gt.y - 60}, {gt.x + 14, gt.y - 6}}, true); }, {0.45, 0.25, 0.1}, 0.3, 4);
  p.fist(at(-250, 330), -M_PI / 2, k.skin, 1.15);
  // Fist at his side, crackling.
  p.limb({at(190, 524), at(250, 680), at(220, 800)}, 84, k.skin);
  p.armband(at(226, 610), at(282, 620), 18, false);
  p.fist(at(220, 806), M_PI / 2, k.skin, 1.15);
  p.lightning(at(250, 760), at(300, 880), {1, 0.95, 0.75}, p.pal.gold, 3, 13);
  p.shadow_under_head();
  Face f;
  f.skin = k.skin;
  f.jaw = 0.95;
  f.brow_tilt = 1.0;
  f.brow_weight = 1.3;
  f.mouth = 4;
  f.beard = 1;
  p.head(f);
  // Red and white crown.
  p.part([&](cairo_t* c) { smooth(c, {at(-96, HEAD_Y - 60), at(-90, HEAD_Y - 150), at(0, HEAD_Y - 186), at(90, HEAD_Y - 150), at(96, HEAD_Y - 60), at(0, HEAD_Y - 84)}, true, 0.7); },
         red, 0.4);
  for (int band = 0; band < 3; ++band) {
    std::vector<Pt> pts;
    for (int i = -8; i <= 8; ++i) {
      const double t = i / 8.0;
      pts.push_back(at(t * (92 - band * 10), HEAD_Y - 76 - band * 32 - 18 * (1 - t * t)));
    }
    p.beads(pts, 5, {white, red});
  }
  p.gold([&](cairo_t* c) { poly(c, {at(-16, HEAD_Y - 180), at(0, HEAD_Y - 236), at(16, HEAD_Y - 180)}); }, HEAD_Y - 236, HEAD_Y - 180, 4);
  p.finish();
}

// ------------------------------------------------------------------------------------------
// Zamblé, mask spirit of the Guro: the antelope-and-leopard mask with its horns and open jaw,
// a collar of raffia, a leopard pelt, and whisks in both hands for the dance.

void zamble(Ctx& k) {
  Painter& p = k.p;
  cairo_t* cr = p.cr;
  const Rgb wood{0.62, 0.22, 0.1}, black{0.07, 0.05, 0.05}, white{0.96, 0.94, 0.88};
  const Rgb straw{0.84, 0.7, 0.38};
  p.aura();
  // Raffia body: layers of fringe.
  auto fringe = [&](double y0, double y1, double half_w, Rgb c0, uint64_t seed) {
    Rng r(seed);
    p.part([&](cairo_t* c) {
      smooth(c, {at(-half_w * 0.4, y0), at(half_w * 0.4, y0), at(half_w * 0.85, y0 + (y1 - y0) * 0.3), at(half_w, y1), at(half_w * 0.5, y1 + 12),
                 at(0, y1 - 6), at(-half_w * 0.5, y1 + 12), at(-half_w, y1), at(-half_w * 0.85, y0 + (y1 - y0) * 0.3)},
             true, 0.8);
    }, c0, 0.4);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 120; ++i) {
      const double t = r.range(-1, 1);
      cairo_move_to(cr, CX + t * half_w * 0.45, y0 + 10);
      cairo_line_to(cr, CX + t * half_w + r.range(-10, 10), y1);
      set(cr, r.uniform() < 0.5 ? darken(c0, 0.35) : lighten(c0, 0.3), 0.8);
      cairo_stroke(cr);
    }
  };
  fringe(600, 1160, 250, straw, 1);
  // Arms spread for the dance, whisks in the hands.
  p.limb({at(-170, 540), at(-276, 620), at(-300, 500)}, 60, k.skin);
  p.limb({at(170, 540), at(276, 620), at(300, 500)}, 60, k.skin);
  for (double s : {-1.0, 1.0}) {
    p.fly_whisk(at(s * 300, 500), at(s * 316, 390), 0.5, 110, straw, wood);
    p.fist(at(s * 300, 504), -M_PI / 2, k.skin, 1.0);
  }
  fringe(440, 700, 220, mix(straw, wood, 0.2), 2);
  // Leopard pelt tied at the waist.
  p.patterned([&](cairo_t* c) { smooth(c, {at(-190, 760), at(190, 760), at(170, 900), at(0, 960), at(-170, 900)}, true, 0.6); },
              leopard_tile({0.88, 0.62, 0.28}, {0.2, 0.1, 0.04}), 0.4);
  // Red and yellow scarves round the neck.
  p.part([&](cairo_t* c) { smooth(c, {at(-120, 430), at(0, 470), at(120, 430), at(130, 480), at(0, 520), at(-130, 480)}, true, 0.6); }, {0.85, 0.15, 0.1}, 0.4);
  p.part([&](cairo_t* c) { smooth(c, {at(-100, 470), at(0, 506), at(100, 470), at(104, 508), at(0, 540), at(-104, 508)}, true, 0.6); }, {0.98, 0.78, 0.2}, 0.4);
  // The mask: long face, horns sweeping back, leopard jaw with teeth.
  for (double s : {-1.0, 1.0})
    p.part([&](cairo_t* c) {
      smooth(c, {at(s * 30, HEAD_Y - 110), at(s * 60, HEAD_Y - 200), at(s * 130, HEAD_Y - 250), at(s * 180, HEAD_Y - 230), at(s * 120, HEAD_Y - 220),
                 at(s * 74, HEAD_Y - 170), at(s * 56, HEAD_Y - 100)},
             true, 0.8);
    }, {0.3, 0.18, 0.1}, 0.4);
  auto mask = [&](cairo_t* c) {
    smooth(c, {at(0, HEAD_Y - 130), at(70, HEAD_Y - 110), at(92, HEAD_Y - 30), at(80, HEAD_Y + 40), at(60, HEAD_Y + 110), at(30, HEAD_Y + 140),
               at(0, HEAD_Y + 146), at(-30, HEAD_Y + 140), at(-60, HEAD_Y + 110), at(-80, HEAD_Y + 40), at(-92, HEAD_Y - 30), at(-70, HEAD_Y - 110)},
           true, 0.8);
  };
  p.part(mask, wood, 0.45);
  // Painted triangles on the brow and cheeks.
  cairo_save(cr);
  cairo_new_path(cr);
  mask(cr);
  cairo_clip(cr);
  for (int i = -3; i <= 2; ++i) {
    poly(cr, {at(i * 26, HEAD_Y - 70), at(i * 26 + 26, HEAD_Y - 70), at(i * 26 + 13, HEAD_Y - 100)});
    set(cr, i % 2 ? black : white);
    cairo_fill(cr);
  }
  for (double s : {-1.0, 1.0}) {
    poly(cr, {at(s * 40, HEAD_Y + 20), at(s * 86, HEAD_Y + 10), at(s * 70, HEAD_Y + 60)});
    set(cr, black);
    cairo_fill(cr);
    poly(cr, {at(s * 44, HEAD_Y + 30), at(s * 72, HEAD_Y + 24), at(s * 64, HEAD_Y + 50)});
    set(cr, white);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // Slit eyes under heavy lids.
  for (double s : {-1.0, 1.0}) {
    p.flat([&](cairo_t* c) { smooth(c, {at(s * 18, HEAD_Y - 24), at(s * 44, HEAD_Y - 40), at(s * 70, HEAD_Y - 26), at(s * 44, HEAD_Y - 14)}, true); }, black, 1, 3);
    cairo_move_to(cr, CX + s * 24, HEAD_Y - 26);
    cairo_line_to(cr, CX + s * 64, HEAD_Y - 28);
    set(cr, white, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // Ridge down the long nose.
  cairo_move_to(cr, CX, HEAD_Y - 60);
  cairo_line_to(cr, CX, HEAD_Y + 40);
  set(cr, lighten(wood, 0.35));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // The open leopard jaw.
  auto jaw = [&](cairo_t* c) { smooth(c, {at(-52, HEAD_Y + 70), at(0, HEAD_Y + 58), at(52, HEAD_Y + 70), at(40, HEAD_Y + 120), at(0, HEAD_Y + 132), at(-40, HEAD_Y + 120)}, true, 0.8); };
  p.flat(jaw, {0.25, 0.03, 0.04}, 1, 4);
  for (int i = -3; i <= 3; ++i) {
    poly(cr, {at(i * 13 - 6, HEAD_Y + 64 + std::abs(i) * 2), at(i * 13 + 6, HEAD_Y + 64 + std::abs(i) * 2), at(i * 13, HEAD_Y + 84)});
    poly(cr, {at(i * 11 - 5, HEAD_Y + 124 - std::abs(i) * 2), at(i * 11 + 5, HEAD_Y + 124 - std::abs(i) * 2), at(i * 11, HEAD_Y + 108)});
  }
  set(cr, white);
  cairo_fill(cr);
  // Small ears of the antelope.
  for (double s : {-1.0, 1.0}) p.part([&](cairo_t* c) { smooth(c, {at(s * 80, HEAD_Y - 90), at(s * 130, HEAD_Y - 110), at(s * 96, HEAD_Y - 60)}, true); }, wood, 0.4);
  p.finish();
}

using Drawer = void (*)(Ctx&);

const std::map<std::string, Drawer>& drawers() {
  static const std::map<std::string, Drawer> m{
      {"anansi", anansi},     {"anubis", anubis},   {"wenaro", wenaro},   {"leoparde", leoparde}, {"tabresi", tabresi},
      {"mamiwata", mamiwata}, {"fadikesso", fadikesso}, {"kasifo", kasifo}, {"ruvessa", ruvessa},   {"temiral", temiral},
      {"oya", oya},           {"borulo", borulo},   {"shango", shango},   {"zamble", zamble}};
  return m;
}

}  // namespace

namespace {

// Draws the figure of a lore portrait into c, with or without what stands behind it.
std::string draw_figure(Job& job, const std::string& stem, Canvas& c, bool bare) {
  std::string err;
  auto cfg = read_json(job.content_dir + "/lore.json", err);
  if (!err.empty()) return err;
  if (!cfg.contains("figures") || !cfg["figures"].contains(stem)) return "lore.json: no figure " + stem;
  const auto& entry = cfg["figures"][stem];
  auto it = drawers().find(stem);
  if (it == drawers().end()) return "no drawing for " + stem;
  const Rgb accent = rgb_of(entry.value("accent", nlohmann::json()), job.pal.gold);
  fig::Painter painter(c, job.pal, accent);
  painter.bare = bare;
  Ctx ctx{painter, rgb_of(entry.value("skin", nlohmann::json()), {0.36, 0.22, 0.14}), accent};
  it->second(ctx);
  return "";
}

}  // namespace

std::string make_lore(Job& job, const std::string& stem) {
  Canvas c(int(fig::W), int(fig::H));
  if (std::string err = draw_figure(job, stem, c, false); !err.empty()) return err;
  return job.save(c, "assets/ui/lore/art/" + stem + ".webp", 92);
}

std::string make_select_figure(Job& job, const std::string& stem) {
  Canvas c(int(fig::W), int(fig::H));
  if (std::string err = draw_figure(job, stem, c, true); !err.empty()) return err;
  // The figure's box, so that the preview holds the figure and little else.
  c.flush();
  int x0 = int(fig::W), y0 = int(fig::H), x1 = -1, y1 = -1;
  for (int y = 0; y < int(fig::H); ++y)
    for (int x = 0; x < int(fig::W); ++x)
      if (c.alpha_at(x, y) > 0.1) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return "figure " + stem + " draws nothing";
  const int m = 8;
  x0 = std::max(0, x0 - m), y0 = std::max(0, y0 - m), x1 = std::min(int(fig::W) - 1, x1 + m), y1 = std::min(int(fig::H) - 1, y1 + m);
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;

  // The hologram: the figure framed as in its lore picture.
  if (std::string err = job.save(c, "assets/ui/select/holo/" + stem + ".png"); !err.empty()) return err;

  // The standing preview: six cells at half size, breathing (a slight stretch up from the base).
  constexpr int FRAMES = 6;
  constexpr double K = 0.5;
  constexpr double BREATH[FRAMES] = {0, 0.004, 0.008, 0.01, 0.008, 0.004};
  const int cw = int(std::ceil(w * K)) + 4, ch = int(std::ceil(h * K * 1.01)) + 4;
  Canvas sheet(cw * FRAMES, ch);
  cairo_t* cr = sheet.cr();
  for (int f = 0; f < FRAMES; ++f) {
    cairo_save(cr);
    cairo_rectangle(cr, f * cw, 0, cw, ch);
    cairo_clip(cr);
    cairo_translate(cr, f * cw + 2, ch - 2);
    cairo_scale(cr, K, K * (1 + BREATH[f]));
    cairo_set_source_surface(cr, c.surface(), -x0, -(y1 + 1));
    cairo_paint(cr);
    cairo_restore(cr);
  }
  const std::string dir = "assets/characters/" + stem + "/";
  if (std::string err = job.save(sheet, dir + "idle.png"); !err.empty()) return err;
  const int top = ch - 2 - int(std::lround(h * K));
  nlohmann::json rec = {{"texture", "idle.png"}, {"hframes", FRAMES}, {"vframes", 1},
                        {"feet_x", cw / 2}, {"feet_y", ch - 2}, {"art_scale", 0.85},
                        {"frames", {0, 1, 2, 3, 4, 5}}, {"ticks_per_frame", 10},
                        {"body_x", std::vector<int>(FRAMES, 0)}, {"body_top", std::vector<int>(FRAMES, top)}};
  const std::string json_path = job.out(dir + "idle.json");
  if (std::string err = make_parent_dirs(json_path); !err.empty()) return err;
  std::ofstream out(json_path, std::ios::trunc);
  out << rec.dump(2) << "\n";
  if (!out) return "cannot write " + json_path;
  job.written.push_back(dir + "idle.json");
  return "";
}

}  // namespace uiart
