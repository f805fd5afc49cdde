/*
 * Turns game frames into pose numbers, does the arithmetic of the sheet grid and completes a
 * record after reading. A pose number is an index into frames, which gives the cell to draw. read
 * fills an empty list and caps cells at the last one of the sheet, after the table reader has set
 * the grid.
 */
#include "game/combat/sprite_anim.h"

#include <algorithm>
#include <cstdint>

#include "game/combat/json_record.h"
#include "game/combat/record_fields.h"

namespace game {

int SpriteAnim::cell_count() const { return std::max(hframes, 1) * std::max(vframes, 1); }

Vec2 SpriteAnim::sprite_offset() const {
  // Divides as double, so an uneven sheet keeps its fraction. With 1024 pixels, 8 columns and
  // feet_x 50, off.x is 64 - 50 = 14; a negative feet_x means no horizontal shift.
  double cell_w = static_cast<double>(sheet_width) / std::max(hframes, 1);
  double cell_h = static_cast<double>(sheet_height) / std::max(vframes, 1);
  Vec2 off;
  off.x = feet_x >= 0 ? cell_w / 2.0 - feet_x : 0.0;
  off.y = cell_h / 2.0 - feet_y;
  return off;
}

double SpriteAnim::px_per_frame(double scale) const {
  // One full cycle of the poses covers two steps.
  return 2.0 * step_length_px * scale / std::max(pose_count(), 1);
}

int SpriteAnim::pose_at(int frame) const {
  // This index is neither wrapped nor capped by pose_count, whereas the weighted branch holds the
  // last pose.
  if (pose_ticks.empty()) return frame / std::max(ticks_per_frame, 1);
  return pose_at_ticks(pose_ticks, frame);
}

int SpriteAnim::pose_at_ticks(const std::vector<int>& ticks, int frame) {
  if (ticks.empty()) return -1;
  std::int64_t sum = 0;
  // With ticks {3, 0, 2}, frames 0 to 2 give pose 0, and frames 3 onwards give pose 2.
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    sum += ticks[i];
    if (sum > frame) return static_cast<int>(i);
  }
  return static_cast<int>(ticks.size()) - 1;
}

int SpriteAnim::pose_at_scaled(int frame, int total) const { return pose_at_scaled_ticks(pose_ticks, frame, total); }

int SpriteAnim::pose_at_scaled_ticks(const std::vector<int>& ticks, int frame, int total) {
  if (ticks.empty()) return 0;  // a single pose spread over the whole time
  std::int64_t sum = 0;
  for (int w : ticks) sum += w;
  std::int64_t running = 0;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    running += ticks[i];
    // Cross-multiplied in 64 bits to avoid rounding: with ticks {1, 3} and total 8, pose 1 starts
    // at frame 2.
    if (static_cast<std::int64_t>(frame) * sum < running * total) return static_cast<int>(i);
  }
  return static_cast<int>(ticks.size()) - 1;
}

double SpriteAnim::scale_of(int cell) const {
  if (cell >= 0 && cell < static_cast<int>(cell_scale.size())) return cell_scale[static_cast<std::size_t>(cell)];
  return art_scale;
}

int SpriteAnim::total_ticks() const {
  std::int64_t sum = 0;
  for (int t : pose_ticks) sum += t;
  return static_cast<int>(std::min<std::int64_t>(sum, INT32_MAX));
}

void SpriteAnim::replace_frames(const ContentRef<SpriteAnim>& anim, std::vector<int> frames) {
  if (!anim.record_) return;
  int cells = anim.record_->cell_count();
  for (int& f : frames) f = std::min(f, cells - 1);
  anim.record_->frames = std::move(frames);
}

void SpriteAnim::read(JsonRecord& rec) {
  path = rec.path();
  read_fields(rec, *this, nullptr);
  rec.finish();

  // Must follow read_fields, which sets the grid.
  int cells = cell_count();
  if (frames.empty()) {
    frames.resize(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) frames[static_cast<std::size_t>(i)] = i;
    rec.info(in_quotes(key_of(&SpriteAnim::frames)) + " vide : toutes les cellules dans l'ordre");
  }
  bool clamped = false;
  for (int& f : frames) {
    if (f >= cells) {
      f = cells - 1;
      clamped = true;
    }
  }
  if (clamped)
    rec.note(in_quotes(key_of(&SpriteAnim::frames)) + " : cellules au-delà de la planche ramenées à " + std::to_string(cells - 1),
             "sheet");
}

}  // namespace game
