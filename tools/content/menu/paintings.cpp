// The five menu paintings, 2560 x 1440. Each card and the slideshow show a part of the width
// (a horizontal focus), so each painting keeps its subject at those focus values.
#include <cmath>

#include "menu_art.h"

namespace menuart {

namespace {

// Each painting is laid down roughly from back to front, since cairo paints every call over what
// is already there, so the order of the blocks is the depth order. Most positions are fractions of
// W and H, while radii, line widths and many shapes are plain pixels. Changing W or H therefore
// moves things without resizing them.
constexpr int W = 2560, H = 1440;
constexpr double PI = 3.14159265358979323846;

// Scatters n blades rooted between y0 and the bottom edge. y0 must lie above H, because the length
// divides by H - y0.
void grass(cairo_t* cr, double y0, Rgb c, Random& rnd, int n) {
  set(cr, c);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < n; ++i) {
    // Roots may fall 20 pixels outside either side, so the grass does not thin out at the
    // picture's edges.
    const double x = rnd.range(-20, W + 20), y = y0 + rnd.range(0, H - y0);
    // Blades grow with nearness to the viewer: a root at y0 gives 18 pixels, one at the bottom
    // edge 38 to 66.
    const double len = 18 + 40 * (y - y0) / (H - y0) * rnd.range(0.5, 1.2);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + rnd.range(-8, 8), y - len);
    cairo_stroke(cr);
  }
}

// The look is whatever a default-built Figure holds, so changing those defaults changes this
// fighter in the arcade, versus and night paintings.
Figure kor_belam() { return {}; }

// Fields not set here, such as weapon and rim, keep the defaults of Figure.
Figure lion() {
  Figure f;
  f.skin = hex(0xb07a3a);
  f.robe = hex(0x5a3b22);
  f.cloak = hex(0xc98a35);
  f.head = hex(0x8a5220);
  f.hat = Figure::Hat::LION;
  f.arms = Figure::Weapon::NONE;
  return f;
}

Figure samilore() {
  Figure f;
  f.skin = hex(0x6a3f22);
  f.robe = hex(0xb5532e);
  f.cloak = hex(0x7d1f2a);
  f.head = hex(0x201515);
  f.hat = Figure::Hat::CREST;
  f.arms = Figure::Weapon::SPEAR;
  return f;
}

// paint_versus turns this figure into the griot by replacing its arms, hat, head and robe, so the
// skin and cloak chosen here show up there.
Figure pelunari() {
  Figure f;
  f.skin = hex(0x4a2e1c);
  f.robe = hex(0x3b3f4a);
  f.cloak = hex(0x9c3a12);
  f.head = hex(0x2a2a30);
  f.weapon = hex(0xa0a4ac);
  f.hat = Figure::Hat::HORNS;
  f.arms = Figure::Weapon::HAMMER;
  return f;
}

}  // namespace

// Two fighters face off on the savanna at sunset, the sun between them; an army on the horizon.
std::string paint_arcade(const std::string& out) {
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  // One random stream feeds the clouds, ridge, army and grass in turn. An extra or missing draw
  // anywhere shifts everything after it.
  Random rnd(11);
  // The sky runs down to 0.72 H although the ground starts at 0.68 H. The overlap leaves no bare
  // strip between them.
  vgrad(cr, 0, 0, W, H * 0.72,
        {{0, hex(0x2a1640)}, {0.45, hex(0xb8432a)}, {0.8, hex(0xf29a3c)}, {1, hex(0xffd27a)}});
  radial_glow(cr, W * 0.5, H * 0.62, 900, hex(0xffc45a), 0.7);
  set(cr, hex(0xfff0b8));
  // The sun's lower rim reaches about y = 1063, below the ground line at about 979, so the ground
  // painted later cuts it off as a setting sun.
  cairo_arc(cr, W * 0.5, H * 0.62, 170, 0, 2 * PI);
  cairo_fill(cr);
  // Long thin clouds lit from below.
  for (int k = 0; k < 9; ++k) {
    set(cr, k % 2 ? hex(0x7a2a3a) : hex(0xf0a060), 0.3);
    // A unit circle under this scaling becomes a long flat ellipse. Restoring brings back the old
    // matrix but keeps the path, so the fill can follow it.
    cairo_save(cr);
    cairo_translate(cr, rnd.range(0, W), H * rnd.range(0.12, 0.45));
    cairo_scale(cr, rnd.range(250, 600), rnd.range(8, 18));
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  ridge(cr, W, H, H * 0.66, 10, hex(0x7a3a30), rnd, 60);
  // The army: spears and banners along the horizon.
  for (int i = 0; i < 90; ++i) {
    const double x = rnd.range(0, W);
    // Keeps the army away from the sun, whose radius is 170. A skipped soldier is not replaced, so
    // fewer than 90 may stand there, and it uses up only its x draw.
    if (std::fabs(x - W * 0.5) < 260) continue;
    silhouette(cr, x, H * 0.685, rnd.range(38, 54), hex(0x4a1e22), rnd, rnd.uniform() < 0.6);
  }
  // Painted after the army, which is placed at 0.685 H, so the ground covers whatever reaches
  // below 0.68 H.
  vgrad(cr, 0, H * 0.68, W, H * 0.32, {{0, hex(0x8a4a22)}, {0.5, hex(0x5a2c16)}, {1, hex(0x2a140c)}});
  acacia(cr, W * 0.1, H * 0.7, 520, hex(0x1e0e0c));
  baobab(cr, W * 0.92, H * 0.74, 760, hex(0x1a0c0a));
  acacia(cr, W * 0.78, H * 0.69, 300, hex(0x3a1a14));
  grass(cr, H * 0.7, hex(0x2a1408), rnd, 900);
  // The duel.
  radial_glow(cr, W * 0.5, H * 0.62, 520, hex(0xffe0a0), 0.35);
  Figure a = kor_belam();
  // The fighters stand 0.115 W, about 294 pixels, to each side of the sun's centre. Their
  // direction arguments are opposite so that they mirror each other.
  figure(cr, W * 0.385, H * 0.93, 680, 1, a);
  Figure b = lion();
  figure(cr, W * 0.615, H * 0.93, 700, -1, b);
  return c.save_webp(out, 88);
}

// A clash in a torch-lit courtyard before a crowd; a griot beats the tall drum on the right.
std::string paint_versus(const std::string& out) {
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  Random rnd(23);
  vgrad(cr, 0, 0, W, H, {{0, hex(0x120a24)}, {0.55, hex(0x3a1c3a)}, {1, hex(0x140a10)}});
  // Mud wall with buttresses.
  vgrad(cr, 0, H * 0.3, W, H * 0.38, {{0, hex(0x6a3a22)}, {1, hex(0x3a1e14)}});
  for (int i = 0; i < 14; ++i) {
    // Dividing by 13 puts the first and last of the 14 buttresses exactly on the picture's edges,
    // about 197 pixels apart, with half of each outer one cut off.
    const double x = i * W / 13.0;
    set(cr, hex(0x7a4428));
    // The foot at 0.68 H matches the foot of the wall, while the top rises 0.04 H above it.
    cairo_rectangle(cr, x - 30, H * 0.26, 60, H * 0.42);
    cairo_fill(cr);
    set(cr, hex(0x7a4428));
    // Cairo closes an open path when it fills, so three points are enough for the pointed cap.
    cairo_move_to(cr, x - 30, H * 0.26);
    cairo_line_to(cr, x, H * 0.2);
    cairo_line_to(cr, x + 30, H * 0.26);
    cairo_fill(cr);
  }
  // Torches.
  for (double fx : {0.12, 0.3, 0.58, 0.68, 0.95}) {
    // The glow goes down before the flame, which then keeps its solid colour on top.
    radial_glow(cr, W * fx, H * 0.36, 260, hex(0xff9a3a), 0.55);
    set(cr, hex(0xffd070));
    cairo_arc(cr, W * fx, H * 0.36, 14, 0, 2 * PI);
    cairo_fill(cr);
  }
  // Crowd.
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 60; ++i)
      silhouette(cr, rnd.range(0, W), H * (0.7 + 0.04 * row), rnd.range(110, 150) + row * 20,
                 mix(hex(0x1a0c14), hex(0x2a1420), row / 2.0), rnd, rnd.uniform() < 0.15);
  // The crowd rows are placed at 0.7, 0.74 and 0.78 of H. Painting the ground after them hides
  // what lies below 0.74 H.
  vgrad(cr, 0, H * 0.74, W, H * 0.26, {{0, hex(0xa0683a)}, {1, hex(0x4a2a18)}});
  radial_glow(cr, W * 0.42, H * 0.7, 700, hex(0xffc070), 0.35);
  // The clash: sabre against spear.
  Figure a = kor_belam();
  // a is a local copy of the fighter, so the pose set here does not reach the other paintings.
  a.lunge = 1;
  figure(cr, W * 0.3, H * 0.95, 680, 1, a);
  Figure b = samilore();
  b.lunge = 0.7;
  figure(cr, W * 0.55, H * 0.95, 690, -1, b);
  // Lies close to the midpoint of the fighters at 0.3 W and 0.55 W, and comes after both so that
  // the flash shines over their weapons.
  radial_glow(cr, W * 0.43, H * 0.52, 140, hex(0xfff4c0), 0.9);
  // The griot and his drum.
  Figure g = pelunari();
  g.arms = Figure::Weapon::NONE;
  g.hat = Figure::Hat::TURBAN;
  g.head = hex(0xd8c8a0);
  g.robe = hex(0x2a5a3a);
  figure(cr, W * 0.77, H * 0.94, 480, 1, g);
  {
    // x is the drum's centre line and y its foot. The body is 300 tall, 140 wide at the top, 60 at
    // the waist and 100 at the foot.
    const double x = W * 0.83, y = H * 0.94;
    set(cr, hex(0x5a3018));
    cairo_move_to(cr, x - 70, y - 300);
    cairo_line_to(cr, x + 70, y - 300);
    cairo_line_to(cr, x + 30, y - 150);
    cairo_line_to(cr, x + 50, y);
    cairo_line_to(cr, x - 50, y);
    cairo_line_to(cr, x - 30, y - 150);
    cairo_close_path(cr);
    // Keeps the path for the outline below; a plain fill would clear it and the stroke would draw
    // nothing.
    cairo_fill_preserve(cr);
    set(cr, hex(0x0d070a));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y - 300);
    // The skin is 72 pixels in half-width against the body's 70, so it covers the top edge and its
    // outline.
    cairo_scale(cr, 72, 18);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    set(cr, hex(0xe8d8b0));
    cairo_fill(cr);
    for (int k = 0; k < 6; ++k) {
      set(cr, hex(0xd8b060), 0.8);
      cairo_set_line_width(cr, 3);
      // The six cords gather toward the waist: the first runs from -64 to -28 and the last from 61
      // to 32, measured from the centre line.
      cairo_move_to(cr, x - 64 + k * 25, y - 296);
      cairo_line_to(cr, x - 28 + k * 12, y - 150);
      cairo_stroke(cr);
    }
  }
  return c.save_webp(out, 88);
}

// A stone training hall: light falls through high windows on a wooden post and a fighter at
// practice.
std::string paint_training(const std::string& out) {
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  Random rnd(37);
  vgrad(cr, 0, 0, W, H * 0.74, {{0, hex(0x2a2420)}, {1, hex(0x4a3e34)}});
  // Stone courses.
  for (int row = 0; row < 18; ++row) {
    // The last course begins at 986 and its stones end at 1041, just above the floor at about
    // 1066.
    const double y = row * 58.0;
    // Odd courses start 60 pixels further left, half a stone, so the joints do not line up.
    for (double x = (row % 2) * -60.0; x < W; x += 120) {
      set(cr, mix(hex(0x3a322c), hex(0x5a4c40), rnd.uniform()), 0.9);
      // Each stone fills 114 by 52 of its 120 by 58 place. The background showing through the 6
      // pixel gaps makes the mortar.
      cairo_rectangle(cr, x + 3, y + 3, 114, 52);
      cairo_fill(cr);
    }
  }
  // Windows and their light.
  for (double fx : {0.2, 0.42, 0.64, 0.86}) {
    const double x = W * fx;
    set(cr, hex(0xfff0c8));
    cairo_move_to(cr, x - 50, H * 0.36);
    cairo_line_to(cr, x - 50, H * 0.16);
    // With y growing downward, the angles from PI to 2 PI pass over the top, joining the left side
    // of the window to the right as a round arch.
    cairo_arc(cr, x, H * 0.16, 50, PI, 2 * PI);
    cairo_line_to(cr, x + 50, H * 0.36);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The light goes down before the cloths, floor, post and fighter, which are all painted over
    // it.
    rays(cr, x, H * 0.2, H * 0.9, hex(0xfff0c8), 0.16, 3, rnd);
  }
  // Hanging cloths with a woven band.
  for (double fx : {0.31, 0.53, 0.75}) {
    // These values are the midpoints between neighbouring windows, for example 0.31 between 0.2
    // and 0.42. Move both lists together.
    const double x = W * fx;
    set(cr, hex(0x6a1a18));
    cairo_rectangle(cr, x - 40, H * 0.06, 80, H * 0.36);
    cairo_fill(cr);
    for (int k = 0; k < 8; ++k) {
      set(cr, k % 2 ? hex(0xe0b040) : hex(0x1a5a34));
      // The eighth band ends at about 518, well above the lower edge of the cloth at about 605.
      cairo_rectangle(cr, x - 40, H * 0.08 + k * 55, 80, 18);
      cairo_fill(cr);
    }
  }
  vgrad(cr, 0, H * 0.74, W, H * 0.26, {{0, hex(0x7a5a3a)}, {1, hex(0x3a2a1c)}});
  set(cr, hex(0xe0c080), 0.25);
  cairo_set_line_width(cr, 6);
  cairo_save(cr);
  cairo_translate(cr, W * 0.45, H * 0.88);
  cairo_scale(cr, 560, 90);
  cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
  // The scaling must be undone before the stroke, because cairo applies it to the line width too:
  // 6 pixels would become 3360 across.
  cairo_restore(cr);
  cairo_stroke(cr);
  // The wooden post with its arms.
  {
    const double x = W * 0.5, y = H * 0.9;
    set(cr, hex(0x0d070a));
    // The dark shape is 6 pixels larger at the sides and top than the wood painted over it, which
    // leaves an outline.
    cairo_rectangle(cr, x - 44, y - 600, 88, 600);
    cairo_fill(cr);
    set(cr, hex(0x8a5a30));
    cairo_rectangle(cr, x - 38, y - 594, 76, 594);
    cairo_fill(cr);
    for (double ay : {-470.0, -380.0, -250.0}) {
      set(cr, hex(0x0d070a));
      // ay counts from the foot of the post, negative being up. The arms reach only to the left,
      // toward the fighter at 0.33 W.
      cairo_rectangle(cr, x - 150, y + ay - 12, 150, 24);
      cairo_fill(cr);
      set(cr, hex(0xa06a38));
      cairo_rectangle(cr, x - 146, y + ay - 8, 146, 16);
      cairo_fill(cr);
    }
    set(cr, hex(0x5a3a20));
    // Spans the foot of the post from 16 pixels above y to 8 below, hiding its cut end.
    cairo_rectangle(cr, x - 120, y - 16, 240, 24);
    cairo_fill(cr);
  }
  Figure f = samilore();
  f.lunge = 0.6;
  figure(cr, W * 0.33, H * 0.93, 700, 1, f);
  return c.save_webp(out, 88);
}

// A Sahelian palace of banco under a golden sky: towers bristling with beams, the great gate
// at the centre of the right half.
std::string paint_palace(const std::string& out) {
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  Random rnd(41);
  vgrad(cr, 0, 0, W, H, {{0, hex(0x3a6aa0)}, {0.45, hex(0xe8b070)}, {0.75, hex(0xf0c888)}, {1, hex(0xb07040)}});
  radial_glow(cr, W * 0.35, H * 0.48, 700, hex(0xfff0c0), 0.6);
  for (int k = 0; k < 6; ++k) {
    set(cr, {1, 1, 1}, 0.18);
    cairo_save(cr);
    cairo_translate(cr, rnd.range(0, W), rnd.range(H * 0.08, H * 0.35));
    cairo_scale(cr, rnd.range(200, 420), rnd.range(20, 40));
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  ridge(cr, W, H, H * 0.74, 14, hex(0xc08050), rnd, 80);
  const Rgb wall = hex(0xb86a38), shade = hex(0x8a4a26), ink = hex(0x2a140c);
  // x is the centre line, w the width at the foot and h the height up to the shoulders, where the
  // walls have narrowed to 0.76 w. The rounded cap rises above h.
  auto tower = [&](double x, double base, double w, double h) {
    set(cr, wall);
    cairo_move_to(cr, x - w / 2, base);
    cairo_line_to(cr, x - w * 0.38, base - h);
    cairo_curve_to(cr, x - w * 0.3, base - h - w * 0.25, x + w * 0.3, base - h - w * 0.25, x + w * 0.38, base - h);
    cairo_line_to(cr, x + w / 2, base);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    set(cr, ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    set(cr, shade);
    // The strip stops at 0.38 w, the half-width at the shoulders, so it stays within the leaning
    // wall all the way down.
    cairo_rectangle(cr, x + w * 0.08, base - h, w * 0.3, h);
    cairo_fill(cr);
    // Beams (toron) in rows.
    set(cr, hex(0x4a2a14));
    cairo_set_line_width(cr, 7);
    // Rows start at 0.85 h and go down by a fifth of h, stopping 40 pixels above the foot. A
    // height of 820 gives five rows, 560 gives four and 70 gives two.
    for (double yy = base - h * 0.85; yy < base - 40; yy += h / 5) {
      // Gives three beams to a row, at -0.36, -0.11 and 0.14 of w.
      for (double xx = x - w * 0.36; xx <= x + w * 0.36; xx += w / 4) {
        cairo_move_to(cr, xx, yy);
        cairo_line_to(cr, xx + 6, yy + 18);
        cairo_stroke(cr);
      }
    }
    set(cr, hex(0xf0e0b0));
    // The cap's curve peaks about 0.19 w above the shoulders, so a ball centred at 0.2 w sits on
    // its tip.
    cairo_arc(cr, x, base - h - w * 0.2, 10, 0, 2 * PI);
    cairo_fill(cr);
  };
  const double base = H * 0.86;
  set(cr, wall);
  cairo_rectangle(cr, W * 0.42, base - 380, W * 0.56, 380);
  cairo_fill(cr);
  set(cr, shade);
  cairo_rectangle(cr, W * 0.42, base - 60, W * 0.56, 60);
  cairo_fill(cr);
  // Thirteen small turrets crown the wall. Their feet are 20 pixels below its top so that no gap
  // shows. The large towers come afterwards and cover those behind them.
  for (double fx = 0.43; fx < 0.98; fx += 0.045) tower(W * fx, base - 360, 70, 70);
  tower(W * 0.52, base, 200, 560);
  tower(W * 0.88, base, 200, 560);
  // The side towers, gate, guards and road are all placed evenly around this 0.7 W, so they must
  // move with it.
  tower(W * 0.7, base, 300, 820);
  // The gate.
  set(cr, hex(0x2a140c));
  cairo_move_to(cr, W * 0.7 - 80, base);
  cairo_line_to(cr, W * 0.7 - 80, base - 220);
  cairo_arc(cr, W * 0.7, base - 220, 80, PI, 2 * PI);
  cairo_line_to(cr, W * 0.7 + 80, base);
  cairo_close_path(cr);
  cairo_fill(cr);
  radial_glow(cr, W * 0.7, base - 120, 160, hex(0xffb050), 0.5);
  // Banners and guards.
  for (double fx : {0.62, 0.78}) {
    silhouette(cr, W * fx, base, 190, hex(0x3a1a10), rnd, true);
    set(cr, hex(0xa01a18));
    cairo_rectangle(cr, W * fx + 18, base - 330, 60, 90);
    cairo_fill(cr);
  }
  // Starts exactly at base and comes after the walls, so it trims the tower outlines that spill
  // below their feet.
  vgrad(cr, 0, base, W, H - base, {{0, hex(0xc08a50)}, {1, hex(0x7a4a28)}});
  // The road to the gate and the palms on the left.
  set(cr, hex(0xd8a868), 0.7);
  // The road widens from 0.08 W at the gate to 0.4 W at the lower edge, which gives the depth.
  cairo_move_to(cr, W * 0.66, base);
  cairo_line_to(cr, W * 0.74, base);
  cairo_line_to(cr, W * 0.9, H);
  cairo_line_to(cr, W * 0.5, H);
  cairo_close_path(cr);
  cairo_fill(cr);
  for (double fx : {0.06, 0.18, 0.3}) {
    const double x = W * fx, y = H * 0.9;
    set(cr, hex(0x3a2414));
    cairo_set_line_width(cr, 22);
    cairo_move_to(cr, x, y);
    // The trunk ends at x + 30, y - 640. px and py below repeat that point, so change them
    // together.
    cairo_curve_to(cr, x + 20, y - 300, x - 10, y - 500, x + 30, y - 640);
    cairo_stroke(cr);
    // Fronds fanning out from the crown and drooping at their tips.
    const double px = x + 30, py = y - 640;
    for (int k = 0; k < 9; ++k) {
      // Nine angles from 189 to 351 degrees, the upper half of the circle as y grows downward; k =
      // 4 points straight up.
      const double a = PI * (1.05 + 0.9 * k / 8.0);
      const double cx1 = px + std::cos(a) * 150, cy1 = py + std::sin(a) * 150 - 30;
      // The tip always lands below the crown: 50 pixels under it for the upright frond and about
      // 101 for the outermost ones.
      const double ex = px + std::cos(a) * 280, ey = py + std::sin(a) * 60 + 110;
      for (int pass = 0; pass < 2; ++pass) {
        set(cr, pass ? hex(0x2e5a2a) : hex(0x0d1a0c));
        // A green stroke 16 wide over a dark one 22 wide leaves a 3 pixel edge. Both passes finish
        // before the next frond, so overlapping fronds stay distinct.
        cairo_set_line_width(cr, pass ? 16 : 22);
        cairo_move_to(cr, px, py);
        cairo_curve_to(cr, cx1, cy1, ex, ey - 60, ex, ey);
        cairo_stroke(cr);
      }
    }
    set(cr, hex(0x5a3a1c));
    cairo_arc(cr, px, py + 14, 22, 0, 2 * PI);
    cairo_fill(cr);
  }
  return c.save_webp(out, 88);
}

// Night over a village: a full moon behind a baobab, fires among the huts, a watcher on a rock.
std::string paint_night(const std::string& out) {
  Canvas c(W, H);
  cairo_t* cr = c.cr();
  Random rnd(53);
  vgrad(cr, 0, 0, W, H, {{0, hex(0x05061a)}, {0.5, hex(0x141c48)}, {0.75, hex(0x24305a)}, {1, hex(0x0a0a18)}});
  stars(cr, W, H * 0.7, 700, rnd);
  // The moon, the baobab in front of it and the gap between the huts all hang on mx.
  const double mx = W * 0.62, my = H * 0.3;
  radial_glow(cr, mx, my, 520, hex(0xb8c8ff), 0.45);
  set(cr, hex(0xf4f0dc));
  cairo_arc(cr, mx, my, 150, 0, 2 * PI);
  cairo_fill(cr);
  set(cr, hex(0xd8d2bc), 0.7);
  for (int k = 0; k < 7; ++k) {
    cairo_arc(cr, mx + rnd.range(-90, 90), my + rnd.range(-90, 90), rnd.range(12, 30), 0, 2 * PI);
    cairo_fill(cr);
  }
  // The farther ridge is higher and lighter, the nearer one lower and darker. Swapping them would
  // bury the near one.
  ridge(cr, W, H, H * 0.66, 30, hex(0x141a36), rnd, 70);
  ridge(cr, W, H, H * 0.74, 18, hex(0x0c1024), rnd, 50);
  baobab(cr, mx, H * 0.78, 900, hex(0x06070f));
  // Huts with firelight.
  for (int i = 0; i < 9; ++i) {
    const double x = W * (0.06 + 0.11 * i) + rnd.range(-40, 40);
    // Leaves the baobab's trunk free. Only i = 5, at about 1562 against mx at about 1587, falls in
    // the gap whatever its shift, so eight huts are drawn.
    if (std::fabs(x - mx) < 200) continue;
    const double y = H * 0.84 + rnd.range(-10, 20), s = rnd.range(150, 210);
    // The glow comes before the hut, whose walls then stand dark against it.
    radial_glow(cr, x + s * 0.6, y - 20, 220, hex(0xff8a30), 0.45);
    set(cr, hex(0x1a1210));
    cairo_rectangle(cr, x - s / 2, y - s * 0.6, s, s * 0.6);
    cairo_fill(cr);
    set(cr, hex(0x2a1c14));
    // The roof overhangs each wall by 0.2 s and starts 0.05 s below the wall top, so no sky shows
    // between them.
    cairo_move_to(cr, x - s * 0.7, y - s * 0.55);
    cairo_line_to(cr, x, y - s * 1.3);
    cairo_line_to(cr, x + s * 0.7, y - s * 0.55);
    cairo_close_path(cr);
    cairo_fill(cr);
    set(cr, hex(0xffb050));
    cairo_rectangle(cr, x - s * 0.1, y - s * 0.35, s * 0.2, s * 0.35);
    cairo_fill(cr);
  }
  vgrad(cr, 0, H * 0.86, W, H * 0.14, {{0, hex(0x0c0c1a)}, {1, hex(0x040408)}});
  // The watcher on his rock, against the sky.
  set(cr, hex(0x080a16));
  cairo_move_to(cr, W * 0.3, H);
  cairo_curve_to(cr, W * 0.32, H * 0.8, W * 0.38, H * 0.74, W * 0.42, H * 0.74);
  cairo_curve_to(cr, W * 0.47, H * 0.74, W * 0.5, H * 0.85, W * 0.52, H);
  cairo_close_path(cr);
  cairo_fill(cr);
  Figure f = kor_belam();
  // Takes the same pale blue as the moon's glow, so the light on him seems to come from the moon.
  f.rim = hex(0xb8c8ff);
  f.robe = hex(0x1a2050);
  f.cloak = hex(0x4a1220);
  radial_glow(cr, W * 0.4, H * 0.6, 300, hex(0xb8c8ff), 0.2);
  // His position is fitted to the rock, whose crest is at 0.42 W and 0.74 H. Move the two
  // together.
  figure(cr, W * 0.4, H * 0.755, 360, 1, f);
  return c.save_webp(out, 88);
}

}  // namespace menuart
