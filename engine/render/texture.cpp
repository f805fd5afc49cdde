/*
 * Prepares pictures for the GPU and wraps their handles in shared textures. SparsePicture::cut
 * finds the tiles that show something and packs them into a smaller image; from_sparse uploads
 * that image while the texture goes on reporting the whole picture's size. cut_for_drawn_width
 * first halves the picture as far as its drawn width allows. A texture remembers the generation of
 * the renderer it was made on, and handle() gives 0 under another one.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>

#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"

namespace eng {

Texture::Texture(std::weak_ptr<RenderBackend> backend, std::uint64_t generation, TextureHandle handle, int w, int h,
                 std::string label)
    : backend_(std::move(backend)), generation_(generation), handle_(handle), width_(w), height_(h),
      label_(std::move(label)) {}

Texture::~Texture() {
  if (!owned_ || handle_ == 0) return;
  // Takes handle_ itself, since handle() reads 0 while another renderer is current and the GPU
  // copy would stay.
  if (auto b = backend_.lock()) b->destroy_texture(handle_);
}

TextureHandle Texture::handle() const {
  if (handle_ == 0 || backend_.expired()) return 0;
  Renderer* r = Renderer::current();
  if (!r || r->generation() != generation_) return 0;
  return handle_;
}

namespace {

// Whether any pixel of the rectangle (clamped to the picture) is not fully transparent.
bool any_alpha(const Image& img, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, img.width);
  y1 = std::min(y1, img.height);
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* p = img.at(x0, y) + 3;
    for (int x = x0; x < x1; ++x, p += 4)
      if (*p != 0) return true;
  }
  return false;
}

}  // namespace

std::vector<RowSpan> opaque_row_spans(const Image& img) {
  std::vector<RowSpan> out;
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* p = img.at(0, y) + 3;
    bool opaque = true;
    for (int x = 0; x < img.width && opaque; ++x, p += 4) opaque = *p == 255;
    if (!opaque) continue;
    // Rows 0, 1 and 3 opaque give {0, 2} and {3, 4}.
    if (!out.empty() && out.back().end == y) ++out.back().end;
    else out.push_back({y, y + 1});
  }
  return out;
}

SparsePicture SparsePicture::cut(Image img) {
  SparsePicture out;
  out.width = img.width;
  out.height = img.height;
  out.opaque_rows = opaque_row_spans(img);
  const int w = img.width, h = img.height;
  if (img.empty()) return out;
  const int nx = (w + TILE - 1) / TILE, ny = (h + TILE - 1) / TILE;
  std::vector<Piece> pieces;
  for (int ty = 0; ty < ny; ++ty) {
    const int y0 = ty * TILE, y1 = std::min(y0 + TILE, h);
    for (int tx = 0; tx < nx;) {
      // The test reaches one pixel past the tile, as linear filtering at its edge reads the
      // neighbour: tile 1 covers columns 16 to 31 and is tested on 15 to 32.
      auto kept = [&](int t) { return any_alpha(img, t * TILE - 1, y0 - 1, t * TILE + TILE + 1, y1 + 1); };
      if (!kept(tx)) {
        ++tx;
        continue;
      }
      int end = tx + 1;
      while (end < nx && kept(end)) ++end;
      int x0 = tx * TILE, x1 = std::min(end * TILE, w);
      // The run shrinks to what its visible pixels and their neighbours cover: outside that,
      // filtering reads only transparent texels, so leaving it out draws the same.
      int top = y1, bottom = y0, left = x1, right = x0;
      // Each visible pixel claims the 3 x 3 around it: a lone one at (20, 5) gives columns 19 to
      // 21 and rows 4 to 6. The ring around the run is scanned too, since a visible pixel there
      // still bleeds into the run.
      for (int y = std::max(y0 - 1, 0); y < std::min(y1 + 1, h); ++y) {
        const std::uint8_t* row = img.at(0, y) + 3;
        for (int x = std::max(x0 - 1, 0); x < std::min(x1 + 1, w); ++x) {
          if (row[static_cast<std::size_t>(x) * 4] == 0) continue;
          top = std::min(top, y - 1);
          bottom = std::max(bottom, y + 2);
          left = std::min(left, x - 1);
          right = std::max(right, x + 2);
        }
      }
      // Cut back to the band and the run, so pieces never overlap; a visible pixel just above the
      // band still leaves one row, y0.
      const int ry0 = std::max(y0, top), ry1 = std::min(y1, bottom);
      x0 = std::max(x0, left);
      x1 = std::min(x1, right);
      pieces.push_back({Rect2(static_cast<float>(x0), static_cast<float>(ry0), static_cast<float>(x1 - x0),
                              static_cast<float>(ry1 - ry0)),
                        {}});
      tx = end;
    }
  }
  // Shelves as wide as the picture (and its apron): any run fits on one. Tallest first, so a
  // shelf holds runs of about its height.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.area.h > b.area.h; });
  const int sw = w + 2;
  int x = 0, y = 0, row = 0;
  for (Piece& p : pieces) {
    const int pw = static_cast<int>(p.area.w) + 2, ph = static_cast<int>(p.area.h) + 2;
    // A piece that doesn't fit starts a new shelf below the tallest of this one: for a picture 100
    // wide, runs of 50 and 60 need 52 + 62 = 114, more than 102.
    if (x + pw > sw) {
      x = 0;
      y += row;
      row = 0;
    }
    p.at = {static_cast<float>(x + 1), static_cast<float>(y + 1)};
    x += pw;
    row = std::max(row, ph);
  }
  const int sh = y + row;
  const long long whole = static_cast<long long>(w) * h, kept = static_cast<long long>(sw) * sh;
  // For 100 x 100 pixels the shelves are 102 wide: 78 rows make 7956 texels and the cut is kept,
  // 79 make 8058, over four fifths, and the picture stays whole. Leaving out.pieces empty is what
  // tells from_sparse so.
  if (pieces.empty() || kept * 5 > whole * 4 || sw > MAX_IMAGE_SIDE || sh > MAX_IMAGE_SIDE) {
    out.stored = std::move(img);
    return out;
  }
  Image stored(sw, sh);
  for (const Piece& p : pieces) {
    const int ax = static_cast<int>(p.area.x), ay = static_cast<int>(p.area.y);
    const int aw = static_cast<int>(p.area.w), ah = static_cast<int>(p.area.h);
    const int sx = static_cast<int>(p.at.x), sy = static_cast<int>(p.at.y);
    for (int dy = -1; dy <= ah; ++dy) {
      // Rows -1 and ah are the apron; at the picture's border the clamp repeats the edge row, as
      // the max and min below do for columns.
      const int py = std::clamp(ay + dy, 0, h - 1);
      std::uint8_t* to = stored.pixels.data() + (static_cast<std::size_t>(sy + dy) * sw + (sx - 1)) * 4;
      std::memcpy(to, img.at(std::max(ax - 1, 0), py), 4);
      std::memcpy(to + 4, img.at(ax, py), static_cast<std::size_t>(aw) * 4);
      std::memcpy(to + 4 + static_cast<std::size_t>(aw) * 4, img.at(std::min(ax + aw, w - 1), py), 4);
    }
  }
  out.stored = std::move(stored);
  out.pieces = std::move(pieces);
  return out;
}

Image halved(const Image& img) {
  if (img.empty()) return img;
  Image out((img.width + 1) / 2, (img.height + 1) / 2);
  for (int y = 0; y < out.height; ++y) {
    // On an odd size the last row or column is averaged with itself: width 5 gives 3, and x = 2
    // reads column 4 twice.
    const int y0 = 2 * y, y1 = std::min(2 * y + 1, img.height - 1);
    std::uint8_t* to = out.pixels.data() + static_cast<std::size_t>(y) * out.width * 4;
    for (int x = 0; x < out.width; ++x, to += 4) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, img.width - 1);
      const std::uint8_t *a = img.at(x0, y0), *b = img.at(x1, y0), *c = img.at(x0, y1), *d = img.at(x1, y1);
      // Adding 2 rounds to nearest: 0, 0, 0 and 255 give 257 / 4 = 64.
      for (int k = 0; k < 4; ++k) to[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
    }
  }
  return out;
}

SparsePicture SparsePicture::cut_halved(Image img, int halvings) {
  const int w = img.width, h = img.height;
  int shrink = 1;
  // Stops once a side is down to 1; shrink counts the halvings really done.
  for (int i = 0; i < halvings && img.width > 1 && img.height > 1; ++i, shrink *= 2) img = halved(img);
  SparsePicture out = cut(std::move(img));
  if (shrink == 1) return out;
  out.width = w;
  out.height = h;
  out.shrink = shrink;
  out.opaque_rows.clear();  // a stored row mixes picture rows: none is known opaque
  const auto s = static_cast<float>(shrink);
  // Areas go back to picture pixels while `at` stays in stored texels. Halving rounds up, so the
  // result can overshoot, hence the min: 101 halves to 51, and 51 x 2 = 102 is brought back to
  // 101.
  for (Piece& p : out.pieces) {
    const float x0 = p.area.x * s, y0 = p.area.y * s;
    p.area = Rect2(x0, y0, std::min(p.area.w * s, static_cast<float>(w) - x0), std::min(p.area.h * s, static_cast<float>(h) - y0));
  }
  return out;
}

SparsePicture SparsePicture::cut_for_drawn_width(Image img, float drawn_px) {
  // Worked out first: inside a single call, the move could empty img before its width is read.
  const int halvings = halvings_for(img.width, drawn_px);
  return cut_halved(std::move(img), halvings);
}

int SparsePicture::halvings_for(int width, float drawn_px) {
  // Halved while the stored picture stays at least as wide as it is drawn.
  if (!(drawn_px > 0)) return 0;
  // Tests the width one more halving would leave, rounded up as halved does: 1000 drawn at 240
  // passes 500 and 250 and fails at 125, so 2. Four halvings, a sixteenth, is the limit.
  int n = 0;
  while (n < 4 && (width >> n) > 1 && static_cast<float>((width + (2 << n) - 1) / (2 << n)) >= drawn_px) ++n;
  return n;
}

TexturePtr Texture::from_sparse(const SparsePicture& pic, std::string label, bool smooth) {
  TexturePtr t = upload(pic.stored, std::move(label), smooth);
  if (!t) return nullptr;
  t->opaque_rows_ = pic.opaque_rows;
  t->shrink_ = pic.shrink;
  // upload gave the texture the stored size; that moves to stored_w_ and stored_h_, and width_ and
  // height_ become the picture's.
  t->stored_w_ = pic.stored.width;
  t->stored_h_ = pic.stored.height;
  t->width_ = pic.width;
  t->height_ = pic.height;
  if (pic.pieces.empty()) {
    t->opaque_ = pic.shrink == 1 && pic.opaque_rows.size() == 1 && pic.opaque_rows[0] == RowSpan{0, pic.height};
    return t;
  }
  t->pieces_ = pic.pieces;
  t->opaque_ = false;  // the gaps between pieces are transparent
  return t;
}

void Texture::update(int x, int y, const Image& img) {
  if (!pieces_.empty()) return;  // a sparse picture is never drawn into
  opaque_ = false;                // the new pixels may not be
  opaque_rows_.clear();
  // A region that doesn't fit whole is ignored, not clipped; the sums are made in long long so
  // that they can't overflow.
  if (img.empty() || x < 0 || y < 0 || static_cast<long long>(x) + img.width > width_ ||
      static_cast<long long>(y) + img.height > height_)
    return;
  if (auto b = backend_.lock(); b && handle_) b->update_texture(handle_, x, y, img.width, img.height, img.pixels.data());
}

TexturePtr Texture::upload(const Image& img, std::string label, bool smooth) {
  if (img.empty()) return nullptr;
  Renderer* r = Renderer::current();
  // With handle 0 such a texture has a size but no GPU copy, even if a renderer appears later.
  if (!r) return std::make_shared<Texture>(std::weak_ptr<RenderBackend>{}, 0, 0, img.width, img.height, std::move(label));
  TextureHandle h = r->backend().create_texture(img.width, img.height, img.pixels.data(), smooth);
  return std::make_shared<Texture>(r->backend_ptr(), r->generation(), h, img.width, img.height, std::move(label));
}

TexturePtr Texture::from_image(const Image& img, std::string label, bool smooth) {
  TexturePtr t = upload(img, std::move(label), smooth);
  if (!t || !t->handle_) return t;
  t->opaque_rows_ = opaque_row_spans(img);
  t->opaque_ = t->opaque_rows_.size() == 1 && t->opaque_rows_[0] == RowSpan{0, img.height};
  return t;
}

TexturePtr Texture::blank(int w, int h, std::string label, bool smooth) {
  if (w <= 0 || h <= 0 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) return nullptr;
  Renderer* r = Renderer::current();
  if (!r) return std::make_shared<Texture>(std::weak_ptr<RenderBackend>{}, 0, 0, w, h, std::move(label));
  Image clear(w, h);
  TextureHandle th = r->backend().create_texture(w, h, clear.pixels.data(), smooth);
  return std::make_shared<Texture>(r->backend_ptr(), r->generation(), th, w, h, std::move(label));
}

TexturePtr Texture::blank_grey_alpha(int w, int h, std::string label, bool smooth) {
  if (w <= 0 || h <= 0 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) return nullptr;
  Renderer* r = Renderer::current();
  if (!r) return std::make_shared<Texture>(std::weak_ptr<RenderBackend>{}, 0, 0, w, h, std::move(label));
  TextureHandle th = r->backend().create_grey_alpha_texture(w, h, smooth);
  return std::make_shared<Texture>(r->backend_ptr(), r->generation(), th, w, h, std::move(label));
}

TexturePtr load_texture(const std::string& path) {
  if (Renderer* r = Renderer::current()) return r->textures().load(path);
  // Lives for this call only, so a later call finds nothing kept here.
  TextureCache uncached;
  return uncached.load(path);
}

bool texture_exists(const std::string& path) { return TextureCache::exists(path); }

}  // namespace eng
