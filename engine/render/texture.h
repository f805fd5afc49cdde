#pragma once
// A picture on the GPU (or, with the null backend or no renderer, just its size). Shared by
// pointer; the GPU copy goes away with the last owner.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/math2d.h"
#include "engine/render/render_types.h"

namespace eng {

class RenderBackend;
class Texture;
using TexturePtr = std::shared_ptr<Texture>;

// Rows [first, end) of a picture in which every pixel is fully opaque.
struct RowSpan {
  int first = 0, end = 0;
  bool operator==(const RowSpan&) const = default;
};
// The runs of fully opaque rows of `img`, top to bottom.
std::vector<RowSpan> opaque_row_spans(const Image& img);

// A picture stored without its empty parts. The picture is cut into bands of tiles; a tile is
// kept when it or the pixel ring around it is not fully transparent, so whatever a dropped tile
// would have drawn is transparent through linear filtering too. Each run of kept tiles is one
// piece, copied into `stored` with a one-pixel apron (neighbours, or the clamped edge) so that
// filtering inside a piece reads what it read in the whole picture.
struct SparsePicture {
  struct Piece {
    Rect2 area;  // in the picture's pixels
    Vec2 at;     // top-left of the area in `stored` (its apron one pixel further out)
  };
  int width = 0, height = 0;  // the picture's
  Image stored;               // the pieces, or the whole picture when `pieces` is empty
  std::vector<Piece> pieces;
  std::vector<RowSpan> opaque_rows;  // the picture's, whole or cut
  int shrink = 1;                    // `stored` holds the picture at 1/shrink of its size

  // Small tiles keep little of the empty space around a figure's edges (a fight's pictures store
  // an eighth less than with 32) for a few more quads a draw.
  static constexpr int TILE = 16;
  // Cuts `img` when that saves at least a fifth of its bytes; otherwise keeps it whole.
  static SparsePicture cut(Image img);
  // The picture halved `halvings` times (each stored texel the mean of the 2 × 2 it stands
  // for), then cut: for a picture never drawn larger than its halved size, where filtering the
  // mean draws about what filtering the whole picture drew. No opaque rows are known of it.
  static SparsePicture cut_halved(Image img, int halvings);
  // How many times a picture `width` wide, never drawn more than `drawn_px` window pixels wide
  // (0: not known), can be halved and still never be drawn magnified.
  static int halvings_for(int width, float drawn_px);
  // Cut, halved as far as a picture never drawn more than `drawn_px` window pixels wide (0: not
  // known, kept whole) allows.
  static SparsePicture cut_for_drawn_width(Image img, float drawn_px);
};

// Half the size, odd edges repeated: each pixel the plain mean of the 2 × 2 it replaces, as
// linear filtering mixes texels (colour not weighted by alpha).
Image halved(const Image& img);

class Texture {
 public:
  Texture(std::weak_ptr<RenderBackend> backend, std::uint64_t generation, TextureHandle handle, int w, int h,
          std::string label);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The picture's size; a sparse texture stores less (see stored_*).
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<SparsePicture::Piece>& pieces() const { return pieces_; }  // empty: stored whole
  // Every pixel fully opaque (known for pictures made from an image).
  bool opaque() const { return opaque_; }
  // The runs of rows in which every pixel is fully opaque (known for pictures made from an
  // image; none after an update).
  const std::vector<RowSpan>& opaque_rows() const { return opaque_rows_; }
  int stored_width() const { return stored_w_ > 0 ? stored_w_ : width_; }
  int stored_height() const { return stored_h_ > 0 ? stored_h_ : height_; }
  // Stored texels are this many picture pixels wide (2, 4… for a halved picture; else 1).
  int shrink() const { return shrink_; }
  std::size_t stored_bytes() const { return 4u * static_cast<std::size_t>(stored_width()) * static_cast<std::size_t>(stored_height()); }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // 0 when the texture was made without a live backend or for another renderer.
  TextureHandle handle() const;
  // Resource path for loaded pictures, a label for generated ones (shown in draw records).
  const std::string& label() const { return label_; }

  // Replaces a region of the pixels (rows top first).
  void update(int x, int y, const Image& img);

  // From pixels, on the current renderer (or size only when there is none).
  static TexturePtr from_image(const Image& img, std::string label = {}, bool smooth = true);
  // From a picture cut by SparsePicture::cut: drawn as the whole picture, stored as its pieces.
  static TexturePtr from_sparse(const SparsePicture& pic, std::string label = {}, bool smooth = true);
  // An empty texture of that size (pixels undefined until updated); nullptr for a size no
  // picture may have (see MAX_IMAGE_SIDE).
  static TexturePtr blank(int w, int h, std::string label = {}, bool smooth = true);
  // A clear texture that keeps grey and alpha only (half the memory), for pictures whose pixels
  // all have r = g = b (white glyphs): updated with RGBA, it draws as that RGBA would.
  static TexturePtr blank_grey_alpha(int w, int h, std::string label = {}, bool smooth = true);

 private:
  static TexturePtr upload(const Image& img, std::string label, bool smooth);
  friend class RenderTarget;
  std::weak_ptr<RenderBackend> backend_;
  std::uint64_t generation_ = 0;
  TextureHandle handle_ = 0;
  int width_ = 0, height_ = 0;
  int stored_w_ = 0, stored_h_ = 0;  // 0: the picture's size
  int shrink_ = 1;
  std::vector<SparsePicture::Piece> pieces_;
  bool opaque_ = false;
  std::vector<RowSpan> opaque_rows_;
  std::string label_;
  bool owned_ = true;  // render targets own their texture themselves
};

// The picture of a resource path ("assets/fx/hit_spark", extension optional), through the
// current renderer's cache; nullptr when it is missing or does not decode.
TexturePtr load_texture(const std::string& path);
// Whether such a picture exists, without decoding it.
bool texture_exists(const std::string& path);

}  // namespace eng
