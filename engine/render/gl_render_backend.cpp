/*
 * Draws textured, coloured triangles through OpenGL, holding geometry back so that neighbouring
 * draws with equal state reach the GPU as one batch. begin_pass() sets the target and viewport,
 * draw() appends to arrays in memory, and flush() applies the saved state, uploads the arrays and
 * issues the call. A batch ends when state, material parameters or size force it, at end_pass(),
 * or before a resource it depends on changes. Shader handles index the program list, whose slot 0
 * also replaces missing programs. Offscreen targets are drawn with y flipped, so viewport, scissor
 * and readback treat the window separately.
 */
#include "engine/render/gl_render_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/material.h"

namespace eng {

namespace {

// With u_flip 1 the top of the view (n.y = 0) lands at clip y = 1 and the bottom (n.y = 1) at -1;
// with u_flip -1 the two swap. The scissor rows in apply_state() must follow the same choice.
const char* VERTEX_SRC = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec4 u_view;   // design rectangle shown: x, y, w, h
uniform float u_flip;  // 1 for the window, -1 for offscreen targets (rows top first)
out vec2 v_uv;
out vec4 v_color;
out vec2 v_pos;
void main() {
  vec2 n = (a_pos - u_view.xy) / u_view.zw;
  gl_Position = vec4(n.x * 2.0 - 1.0, (1.0 - n.y * 2.0) * u_flip, 0.0, 1.0);
  v_uv = a_uv;
  v_color = a_color;
  v_pos = a_pos;
}
)";

// Ends with a line directive so that line numbers in a compile log count from the material's own
// source, not from this header. The body must define main() and write frag_color; v_pos gives it
// the position in design units.
const char* HEADER_SRC = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_pos;
uniform sampler2D u_texture;
uniform vec2 u_texture_size;
uniform float u_time;
out vec4 frag_color;
#line 1
)";

const char* DEFAULT_BODY = R"(
void main() { frag_color = texture(u_texture, v_uv) * v_color; }
)";

// Limits merging, not a single draw: draw() flushes when the sum would pass it, then takes the new
// vertices whatever their count. With 65,000 pending, 600 more would pass 65,536, so those 600
// start a new batch.
constexpr std::size_t MAX_BATCH_VERTICES = 1 << 16;

// A design-space coordinate rounded to whole pixels, kept well inside int (clips may come from
// huge or non-finite transforms).
int to_pixel(float v) {
  // NaN has to go first: clamp would let it through, and converting it to int is undefined. Halves
  // round up, so 2.5 gives 3 and -2.5 gives -2.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::floor(std::clamp(v, -1.0e8f, 1.0e8f) + 0.5f));
}

// Order counts, and all four values are compared even when fewer components are in use. A needless
// mismatch costs one more batch; a missed change would draw geometry with the wrong uniforms.
bool same_params(const std::vector<MaterialParam>& a, const std::vector<MaterialParam>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].components != b[i].components) return false;
    for (int k = 0; k < 4; ++k)
      if (a[i].value[k] != b[i].value[k]) return false;
  }
  return true;
}

// On failure the shader is deleted here and 0 returned, with the driver's log in error, cut to the
// buffer's size; the caller owns a shader only on success.
unsigned compile(GLenum type, const char* src, std::string& error) {
  unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint okv = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &okv);
  if (!okv) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    error.assign(buf, static_cast<std::size_t>(n));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Alpha has its own factors so that a target's coverage builds up: with MIX, 0.5 over 0.5 gives
// 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5. ADD leaves the target's alpha
// as it was.
void set_blend(BlendMode b) {
  if (b == BlendMode::ADD)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

const char* GlRenderBackend::fragment_header() { return HEADER_SRC; }

// Every early return leaves ok_ false, which draw(), create_shader() and read_pixels() test before
// they touch GL. The vertex shader comes first because build_program() links each program against
// it.
GlRenderBackend::GlRenderBackend() {
  if (epoxy_gl_version() < 33) {
    log_error("render", "OpenGL 3.3 indisponible (version " + std::to_string(epoxy_gl_version()) + ")");
    return;
  }
  std::string err;
  vertex_shader_ = compile(GL_VERTEX_SHADER, VERTEX_SRC, err);
  if (!vertex_shader_) {
    log_error("render", "vertex shader: " + err);
    return;
  }
  programs_.emplace_back();
  if (!build_program(DEFAULT_BODY, programs_[0], err)) {
    log_error("render", "default shader: " + err);
    return;
  }
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array records the index buffer and, for each attribute, its layout and source
  // buffer, so it is bound before they are set. flush() refills these same buffers, and
  // begin_pass() only has to bind the array again.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Used by apply_state() for texture 0: it samples as 1 in every channel, so untextured shapes
  // show their vertex colour through the same shader.
  white_ = create_texture(1, 1, white, false);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  ok_ = true;
}

GlRenderBackend::~GlRenderBackend() {
  for (auto& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  if (vertex_shader_) glDeleteShader(vertex_shader_);
  // Targets own their textures. Those handed out by create_texture() are not tracked here and stay
  // the caller's to destroy.
  for (auto& [fbo, tex] : target_textures_) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
  }
  if (white_) glDeleteTextures(1, &white_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlRenderBackend::build_program(const std::string& fragment_body, Program& out, std::string& error) {
  std::string src = std::string(HEADER_SRC) + fragment_body;
  unsigned fs = compile(GL_FRAGMENT_SHADER, src.c_str(), error);
  if (!fs) return false;
  unsigned prog = glCreateProgram();
  glAttachShader(prog, vertex_shader_);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // Only marks the shader for deletion; GL keeps it as long as it is attached to the program. The
  // shared vertex shader is kept for later programs.
  glDeleteShader(fs);
  GLint okv = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &okv);
  if (!okv) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(prog, sizeof buf, &n, buf);
    error.assign(buf, static_cast<std::size_t>(n));
    glDeleteProgram(prog);
    return false;
  }
  // A uniform the linked program does not use has location -1, and GL ignores writes to it, so a
  // body need not use everything the header declares.
  out.id = prog;
  out.loc_view = glGetUniformLocation(prog, "u_view");
  out.loc_flip = glGetUniformLocation(prog, "u_flip");
  out.loc_texture = glGetUniformLocation(prog, "u_texture");
  out.loc_texture_size = glGetUniformLocation(prog, "u_texture_size");
  out.loc_time = glGetUniformLocation(prog, "u_time");
  GLint count = 0;
  glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
    std::string n(name, static_cast<std::size_t>(len));
    // Names starting with u_ belong to the backend. Leaving them out of the map means that a
    // material parameter called u_time cannot overwrite the pass's time.
    if (n.rfind("u_", 0) == 0) continue;
    // The type is kept because GL rejects a glUniform call that does not match the declaration;
    // apply_state() picks the call from it.
    out.uniforms[n] = Uniform{glGetUniformLocation(prog, name), type};
  }
  return true;
}

namespace {
// A new texture, bound, with the filtering and edge rules every texture here uses.
GLuint new_bound_texture(bool smooth) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return tex;
}
}  // namespace

TextureHandle GlRenderBackend::create_texture(int w, int h, const std::uint8_t* rgba, bool smooth) {
  if (w <= 0 || h <= 0 || (max_texture_size_ > 0 && (w > max_texture_size_ || h > max_texture_size_))) {
    // The texture would be unusable and leave a GL error for the next read: none at all.
    log_error("render", "texture trop grande pour le GPU : " + std::to_string(w) + " x " + std::to_string(h));
    return 0;
  }
  flush();  // the pending batch is drawn with the bindings it was made under
  const GLuint tex = new_bound_texture(smooth);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A null rgba reserves storage with undefined contents; create_target() relies on this and
  // leaves the filling to later passes.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return tex;
}

TextureHandle GlRenderBackend::create_grey_alpha_texture(int w, int h, bool smooth) {
  if (w <= 0 || h <= 0 || (max_texture_size_ > 0 && (w > max_texture_size_ || h > max_texture_size_))) return 0;
  flush();
  const GLuint tex = new_bound_texture(smooth);
  // Sampled as (grey, grey, grey, alpha), as the RGBA texture of the same pixels would be.
  const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, w, h, 0, GL_RG, GL_UNSIGNED_BYTE, nullptr);
  // Cleared a band at a time: a whole page of zeros beside the page would double it for a moment.
  constexpr int BAND = 16;
  // For a 1024 x 1024 page this is 32 KiB instead of 2 MiB. min() shortens the last band: h = 40
  // is cleared as 16, 16 and 8 rows.
  const std::vector<std::uint8_t> clear(static_cast<std::size_t>(w) * BAND * 2, 0);
  for (int y = 0; y < h; y += BAND)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, std::min(BAND, h - y), GL_RG, GL_UNSIGNED_BYTE, clear.data());
  grey_alpha_.insert(tex);
  return tex;
}

void GlRenderBackend::update_texture(TextureHandle tex, int x, int y, int w, int h, const std::uint8_t* rgba) {
  // Glyphs added to an atlas page the pending batch samples: draw the batch first.
  if (have_state_ && state_.texture == tex) flush();
  glBindTexture(GL_TEXTURE_2D, tex);
  // Rows come tightly packed. Under GL's default alignment of 4, a two-channel strip 3 pixels wide
  // would be read at 8 bytes a row instead of 6.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The input is RGBA whatever the storage. Red stands for grey and green and blue are dropped, so
  // (200, 200, 200, 128) is stored as (200, 128).
  if (grey_alpha_.count(tex)) {
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    grey_alpha_scratch_.resize(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
      grey_alpha_scratch_[2 * i] = rgba[4 * i];
      grey_alpha_scratch_[2 * i + 1] = rgba[4 * i + 3];
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RG, GL_UNSIGNED_BYTE, grey_alpha_scratch_.data());
    return;
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GlRenderBackend::destroy_texture(TextureHandle tex) {
  // GL may give the same number to a later texture; a stale entry would make update_texture() send
  // it two channels.
  grey_alpha_.erase(tex);
  if (have_state_ && state_.texture == tex) flush();
  GLuint t = tex;
  glDeleteTextures(1, &t);
}

ShaderHandle GlRenderBackend::create_shader(const std::string& fragment_source, std::string& error) {
  if (!ok_) {
    error = "no GL context";
    return 0;
  }
  Program p;
  if (!build_program(fragment_source, p, error)) return 0;
  programs_.push_back(std::move(p));
  return static_cast<ShaderHandle>(programs_.size() - 1);
}

void GlRenderBackend::destroy_shader(ShaderHandle shader) {
  if (shader == 0 || shader >= programs_.size()) return;
  flush();
  if (programs_[shader].id) glDeleteProgram(programs_[shader].id);
  // The slot is emptied, not erased, since erasing would shift every handle after it. A draw that
  // still names this one finds id 0 and gets the default program.
  programs_[shader] = Program{};
}

TargetHandle GlRenderBackend::create_target(int w, int h, TextureHandle& texture) {
  flush();
  GLuint tex = create_texture(w, h, nullptr, true);
  if (!tex) {
    texture = 0;
    return 0;
  }
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Restored before the status is tested, so on either outcome an open pass goes on drawing into
  // its own target.
  glBindFramebuffer(GL_FRAMEBUFFER, in_pass_ ? pass_.target : 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log_error("render", "cible de rendu incomplète");
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    texture = 0;
    return 0;
  }
  target_textures_[fbo] = tex;
  target_sizes_[fbo] = {w, h};
  texture = tex;
  return fbo;
}

void GlRenderBackend::destroy_target(TargetHandle target) {
  auto it = target_textures_.find(target);
  if (it == target_textures_.end()) return;
  // The pending batch may draw into this target or sample its texture, so it has to run while both
  // exist.
  flush();
  if (in_pass_ && pass_.target == target) {
    // Drawn into right now: the rest of this pass has nowhere to go and is dropped.
    in_pass_ = false;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  GLuint fbo = target, tex = it->second;
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &tex);
  target_textures_.erase(it);
  target_sizes_.erase(target);
}

void GlRenderBackend::begin_pass(const PassInfo& pass) {
  // Closes a pass left open, so that its batch is drawn with its own settings before pass_ is
  // replaced.
  if (in_pass_) end_pass();
  pass_ = pass;
  in_pass_ = true;
  // Outlives the pass: read_pixels() needs the window's height to count rows from the top.
  if (pass.target == 0) window_height_ = pass.target_height;
  have_state_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, pass.target);
  glBindVertexArray(vao_);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // In a window 1080 high, a viewport at y = 100 and 800 high starts 1080 - 900 = 180 rows from
  // the bottom; offscreen it stays at 100.
  const bool window = pass.target == 0;
  // GL counts rows from the bottom; offscreen targets are drawn upside down so their rows
  // come out top first, like an uploaded image.
  int vy = window ? pass.target_height - (pass.viewport_y + pass.viewport_h) : pass.viewport_y;
  // glClear ignores the viewport but obeys the scissor: the border colour first covers the whole
  // target, then the scissor confines the clear colour to the viewport.
  if (pass.clear) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(pass.border_color.r, pass.border_color.g, pass.border_color.b, pass.border_color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.viewport_x, vy, pass.viewport_w, pass.viewport_h);
    glClearColor(pass.clear_color.r, pass.clear_color.g, pass.clear_color.b, pass.clear_color.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(pass.viewport_x, vy, pass.viewport_w, pass.viewport_h);
}

void GlRenderBackend::apply_state(const DrawState& s) {
  Program* p = &programs_[0];
  if (s.shader != 0 && s.shader < programs_.size() && programs_[s.shader].id) p = &programs_[s.shader];
  glUseProgram(p->id);
  glUniform4f(p->loc_view, pass_.view.x, pass_.view.y, pass_.view.w, pass_.view.h);
  glUniform1f(p->loc_flip, pass_.target == 0 ? 1.0f : -1.0f);
  glUniform1i(p->loc_texture, 0);
  if (p->loc_texture_size >= 0)
    glUniform2f(p->loc_texture_size, static_cast<float>(s.texture_width), static_cast<float>(s.texture_height));
  if (p->loc_time >= 0) glUniform1f(p->loc_time, pass_.time);
  if (p != &programs_[0]) {
    for (const auto& param : state_params_) {
      auto it = p->uniforms.find(param.name);
      if (it == p->uniforms.end()) continue;
      const float* v = param.value;
      switch (it->second.type) {
        case GL_FLOAT: glUniform1f(it->second.location, v[0]); break;
        case GL_FLOAT_VEC2: glUniform2f(it->second.location, v[0], v[1]); break;
        case GL_FLOAT_VEC3: glUniform3f(it->second.location, v[0], v[1], v[2]); break;
        case GL_FLOAT_VEC4: glUniform4f(it->second.location, v[0], v[1], v[2], v[3]); break;
        case GL_INT:
        case GL_BOOL: glUniform1i(it->second.location, static_cast<int>(std::lround(v[0]))); break;
        default: break;
      }
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : white_);
  set_blend(s.blend);
  // ADD needs blending even for opaque pixels, because it sums with what is already there.
  if (s.opaque && s.blend == BlendMode::MIX) glDisable(GL_BLEND);
  else glEnable(GL_BLEND);
  if (s.clip) {
    // Design rectangle to viewport pixels.
    float sx = static_cast<float>(pass_.viewport_w) / pass_.view.w, sy = static_cast<float>(pass_.viewport_h) / pass_.view.h;
    // Edges are rounded rather than position and size, so clips sharing an edge meet without gap
    // or overlap. With 1920 units across 960 pixels, x from 101 to 200 becomes 51 to 100, 49
    // pixels wide.
    int x0 = to_pixel((s.clip_rect.x - pass_.view.x) * sx);
    int y0 = to_pixel((s.clip_rect.y - pass_.view.y) * sy);
    int x1 = to_pixel((s.clip_rect.right() - pass_.view.x) * sx);
    int y1 = to_pixel((s.clip_rect.bottom() - pass_.view.y) * sy);
    // An empty or inverted clip becomes a zero-sized scissor that hides everything; GL would
    // reject a negative size.
    int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    int px = pass_.viewport_x + x0;
    int py = pass_.target == 0 ? pass_.target_height - (pass_.viewport_y + y0 + h) : pass_.viewport_y + y0;
    glEnable(GL_SCISSOR_TEST);
    glScissor(px, py, w, h);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

void GlRenderBackend::draw(const DrawState& state, const Vertex* vertices, std::size_t vertex_count,
                           const std::uint32_t* indices, std::size_t index_count) {
  if (!ok_ || !in_pass_ || vertex_count == 0 || index_count == 0) return;
  // Parameters are compared by value as well, because a material edited between two draws keeps
  // its address and would look unchanged.
  if (have_state_ && (!(state == state_) || vertices_.size() + vertex_count > MAX_BATCH_VERTICES ||
                      (state.material && !same_params(state.material->params(), state_params_))))
    flush();
  if (!have_state_) {
    state_ = state;
    state_params_.clear();
    if (state.material) state_params_ = state.material->params();
    have_state_ = true;
  }
  // Indices arrive relative to their own vertices. With 4 vertices pending, a triangle 0, 1, 2 is
  // stored as 4, 5, 6.
  auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertex_count);
  for (std::size_t i = 0; i < index_count; ++i) indices_.push_back(base + indices[i]);
}

void GlRenderBackend::flush() {
  if (!have_state_ || indices_.empty()) {
    vertices_.clear();
    indices_.clear();
    have_state_ = false;
    return;
  }
  apply_state(state_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Replaces the buffer's whole store, so the driver can leave the old one to an earlier batch
  // still being drawn.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
               indices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
  ++draw_calls_;
  triangles_ += indices_.size() / 3;
  vertices_.clear();
  indices_.clear();
  have_state_ = false;
}

void GlRenderBackend::end_pass() {
  flush();
  glDisable(GL_SCISSOR_TEST);
  in_pass_ = false;
}

bool GlRenderBackend::read_pixels(TargetHandle target, int x, int y, int w, int h, std::vector<std::uint8_t>& out) {
  if (!ok_ || w <= 0 || h <= 0) return false;
  flush();
  // Errors left by earlier calls are not this read's.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  out.assign(static_cast<std::size_t>(w) * h * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (target == 0) {
    // Before any window pass the height is unknown, and h + y makes the read start at GL row 0.
    // With 1080 rows, the top 100 start at row 980.
    int full_h = window_height_ > 0 ? window_height_ : h + y;
    glReadBuffer(GL_BACK);
    glReadPixels(x, full_h - (y + h), w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // Bottom row first from GL: flip.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    // Swaps rows from both ends inwards. For h = 5, rows 0 and 4 then 1 and 3 trade places, and
    // row 2 stays.
    for (int r = 0; r < h / 2; ++r) {
      auto* a = out.data() + static_cast<std::size_t>(r) * w * 4;
      auto* b = out.data() + static_cast<std::size_t>(h - 1 - r) * w * 4;
      std::copy(a, a + w * 4, row.data());
      std::copy(b, b + w * 4, a);
      std::copy(row.data(), row.data() + w * 4, b);
    }
  } else {
    // No flip here: offscreen rows were already drawn top first.
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, in_pass_ ? pass_.target : 0);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) log_error("render", "lecture des pixels : erreur GL " + std::to_string(err));
  return err == GL_NO_ERROR;
}

}  // namespace eng
