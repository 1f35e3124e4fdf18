// quib-present-probe: what presenting a flip in a window costs, by three paths, on
// whatever OpenGL this machine has (on a machine without a GPU, Mesa's llvmpipe under
// Xvfb, where the "GPU" is the processor too):
//   sdl-cpu   the window output's path: the CPU palette lookup into SDL's streaming
//             ARGB8888 texture, SDL_RenderCopy scaled to the window, present;
//   gl-cpu    the same lookup, its 32-bit picture uploaded to a GL texture and drawn;
//   gl-8bit   the 8-bit frame uploaded as it is (a quarter of the bytes) and the
//             palette applied by the fragment shader from a 256x1 texture.
// The frames are the demo's own, rendered in this process before anything is timed.
// Before timing, gl-8bit's picture is read back and held to gl-cpu's. Each round runs
// every path over the same frames, in an order that turns each round; the figures
// are medians of wall time and of the process's CPU time (llvmpipe's threads included)
// per frame, the GPU finished each frame (glFinish).
//
// quib-present-probe [--scale N] [--rounds N]   (needs a display: DISPLAY=...)
#include <SDL.h>
#include <SDL_opengl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/present_frames.h"
#include "bench/timing.h"

namespace {

// bench::ExpandFrame has 640x480 written into it, so these can't change without it; the textures,
// uploads and window sizes all follow from them.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kFrames = 64, kFrameSpacing = 6;  // 64 frames spread over the grid's cycle

// One list of name and function type, expanded once to declare the members of Gl and once to load
// them, so a new GL call needs only a line here. The PFNGL types are pointers already, hence
// remove_pointer_t; the others are spelled out as plain function types.
#define QUIB_GL_FUNCTIONS(X)                                                                           \
  X(glActiveTexture, std::remove_pointer_t<PFNGLACTIVETEXTUREPROC>)                                    \
  X(glAttachShader, std::remove_pointer_t<PFNGLATTACHSHADERPROC>)                                      \
  X(glBindAttribLocation, std::remove_pointer_t<PFNGLBINDATTRIBLOCATIONPROC>)                          \
  X(glCompileShader, std::remove_pointer_t<PFNGLCOMPILESHADERPROC>)                                    \
  X(glCreateProgram, std::remove_pointer_t<PFNGLCREATEPROGRAMPROC>)                                    \
  X(glCreateShader, std::remove_pointer_t<PFNGLCREATESHADERPROC>)                                      \
  X(glEnableVertexAttribArray, std::remove_pointer_t<PFNGLENABLEVERTEXATTRIBARRAYPROC>)                \
  X(glGetProgramiv, std::remove_pointer_t<PFNGLGETPROGRAMIVPROC>)                                      \
  X(glGetShaderInfoLog, std::remove_pointer_t<PFNGLGETSHADERINFOLOGPROC>)                              \
  X(glGetShaderiv, std::remove_pointer_t<PFNGLGETSHADERIVPROC>)                                        \
  X(glGetUniformLocation, std::remove_pointer_t<PFNGLGETUNIFORMLOCATIONPROC>)                          \
  X(glLinkProgram, std::remove_pointer_t<PFNGLLINKPROGRAMPROC>)                                        \
  X(glShaderSource, std::remove_pointer_t<PFNGLSHADERSOURCEPROC>)                                      \
  X(glUniform1i, std::remove_pointer_t<PFNGLUNIFORM1IPROC>)                                            \
  X(glUseProgram, std::remove_pointer_t<PFNGLUSEPROGRAMPROC>)                                          \
  X(glVertexAttribPointer, std::remove_pointer_t<PFNGLVERTEXATTRIBPOINTERPROC>)                        \
  X(glBindTexture, void(GLenum, GLuint))                                                               \
  X(glDrawArrays, void(GLenum, GLint, GLsizei))                                                        \
  X(glFinish, void())                                                                                  \
  X(glGenTextures, void(GLsizei, GLuint*))                                                             \
  X(glGetString, const GLubyte*(GLenum))                                                               \
  X(glPixelStorei, void(GLenum, GLint))                                                                \
  X(glReadPixels, void(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                         \
  X(glTexImage2D, void(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))    \
  X(glTexParameteri, void(GLenum, GLenum, GLint))                                                      \
  X(glTexSubImage2D, void(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)) \
  X(glViewport, void(GLint, GLint, GLsizei, GLsizei))

// All null until LoadGl has filled them, which SetUpGl does once its context is current; no GL
// call may go through here earlier.
struct Gl {
#define QUIB_GL_MEMBER(name, signature) std::add_pointer_t<signature> name = nullptr;
  QUIB_GL_FUNCTIONS(QUIB_GL_MEMBER)
#undef QUIB_GL_MEMBER
};

// Every function through SDL, so the build needs no OpenGL library of its own.
bool LoadGl(Gl* gl, std::string* missing) {
// NOLINTBEGIN(bugprone-macro-parentheses): signature is a type, which parentheses would break
#define QUIB_GL_LOAD(name, signature)                                                       \
  gl->name = reinterpret_cast<std::add_pointer_t<signature>>(SDL_GL_GetProcAddress(#name)); \
  if (!gl->name) {                                                                          \
    *missing = #name;                                                                       \
    return false;                                                                           \
  }
  // NOLINTEND(bugprone-macro-parentheses)
  QUIB_GL_FUNCTIONS(QUIB_GL_LOAD)
#undef QUIB_GL_LOAD
  return true;
}

// The corner runs 0 to 1 and is stretched to clip space's -1 to 1. The texture's y is turned over
// because uploads start with the picture's top row while GL counts from the bottom: corner (0, 0)
// lands at the bottom left, (-1, -1), and samples (0, 1), the last picture row.
const char* const kVertexShader = R"(#version 120
attribute vec2 corner;
varying vec2 at;
void main() {
  at = vec2(corner.x, 1.0 - corner.y);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
})";

// The picture texture as it is: the 32-bit path.
const char* const kColourShader = R"(#version 120
uniform sampler2D picture;
varying vec2 at;
void main() { gl_FragColor = texture2D(picture, at); })";

// Index i is stored as i / 255; entry i of the palette's 256 texels has its centre at
// (i + 0.5) / 256.
const char* const kPaletteShader = R"(#version 120
uniform sampler2D indices;
uniform sampler2D palette;
varying vec2 at;
void main() {
  float i = floor(texture2D(indices, at).r * 255.0 + 0.5);
  gl_FragColor = texture2D(palette, vec2((i + 0.5) / 256.0, 0.5));
})";

// The state of all three paths. The two GL paths share window and context; sdl-cpu has a window
// and renderer of its own, so neither side draws into the other's. Both windows are out_w by
// out_h, which main sets before the set-up functions run.
struct Probe {
  Gl gl;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int out_w = 0, out_h = 0;
  GLuint colour_program = 0, palette_program = 0;
  GLuint picture_texture = 0, index_texture = 0, palette_texture = 0;
  SDL_Window* sdl_window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* streaming = nullptr;
  std::vector<std::vector<uint8_t>> frames;
  // 0xAARRGGBB colours: the CPU paths index them directly, gl-8bit has them as palette_texture.
  uint32_t lookup[256] = {};
  // GlCpu's scratch picture, allocated once here so that no allocation falls inside the timed
  // loop.
  std::vector<uint32_t> picture = std::vector<uint32_t>(kWidth * kHeight);
};

// Returns false so that a set-up step can report and give up in one statement.
bool Fail(const std::string& what) {
  std::fprintf(stderr, "quib-present-probe: %s\n", what.c_str());
  return false;
}

// Compiles the shared vertex shader with the given fragment shader and links them. 0, which GL
// never gives to a real program, means failure, with the reason in error.
GLuint Program(const Gl& gl, const char* fragment_source, std::string* error) {
  const GLuint program = gl.glCreateProgram();
  for (auto [kind, source] :
       {std::pair{GL_VERTEX_SHADER, kVertexShader}, std::pair{GL_FRAGMENT_SHADER, fragment_source}}) {
    const GLuint shader = gl.glCreateShader(static_cast<GLenum>(kind));
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[512] = {};
      gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
      *error = std::string("shader: ") + log;
      return 0;
    }
    gl.glAttachShader(program, shader);
  }
  // Has to come before the link, which is when attribute locations are fixed. Both programs get
  // corner at 0, so the one vertex array set up in SetUpGl serves either.
  gl.glBindAttribLocation(program, 0, "corner");
  gl.glLinkProgram(program);
  GLint linked = 0;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) *error = "the shaders would not link";
  return linked ? program : 0;
}

// Allocates storage without contents and leaves the new texture bound, which SetUpGl relies on for
// the palette upload.
GLuint Texture(const Gl& gl, GLint internal, int w, int h, GLenum format, GLenum type) {
  GLuint texture = 0;
  gl.glGenTextures(1, &texture);
  gl.glBindTexture(GL_TEXTURE_2D, texture);
  // Nearest is required for the index texture, where blending would invent indices: halfway
  // between 10 and 20 is 15, an unrelated colour. The minifying filter must be set in any case,
  // since GL's default expects mipmaps and none are made here.
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
  return texture;
}

bool TakeFrames(Probe* p) {
  std::string error;
  if (!bench::DemoFrames(kFrames, kFrameSpacing, &p->frames, p->lookup, &error)) return Fail(error);
  return true;
}

bool SetUpGl(Probe* p) {
  // SDL reads these attributes when it creates the window and context, so they are set first. 2.1
  // is the GL version whose shading language is the 120 the shaders ask for.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  p->window = SDL_CreateWindow("quib-present-probe gl", 0, 0, p->out_w, p->out_h, SDL_WINDOW_OPENGL);
  if (!p->window) return Fail(std::string("SDL_CreateWindow: ") + SDL_GetError());
  p->context = SDL_GL_CreateContext(p->window);
  if (!p->context) return Fail(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
  // Without this a swap could wait for the display's refresh, and the wall times would measure
  // that wait.
  SDL_GL_SetSwapInterval(0);
  std::string error;
  if (!LoadGl(&p->gl, &error)) return Fail("no " + error);
  const Gl& gl = p->gl;
  p->colour_program = Program(gl, kColourShader, &error);
  // Skipped when the first program failed, so that error still holds the first reason.
  p->palette_program = p->colour_program ? Program(gl, kPaletteShader, &error) : 0;
  if (!p->palette_program) return Fail(error);
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // With this format and type GL takes each pixel as a whole 32-bit 0xAARRGGBB value, just as the
  // lookup holds it, with no swizzling on the CPU.
  p->picture_texture = Texture(gl, GL_RGBA8, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
  // One byte per pixel; luminance is returned in red, green and blue alike, so the shader can read
  // the index from r.
  p->index_texture = Texture(gl, GL_LUMINANCE8, kWidth, kHeight, GL_LUMINANCE, GL_UNSIGNED_BYTE);
  p->palette_texture = Texture(gl, GL_RGBA8, 256, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
  // Goes into palette_texture, still bound from its creation the line before. It is uploaded only
  // once, since all the frames share one palette.
  gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, p->lookup);
  // No buffer object is bound, so GL keeps this pointer and reads the corners at each draw: the
  // array must outlive this function, hence static. The order, bottom left, bottom right, top
  // left, top right, makes a two-triangle strip over the whole window.
  static const GLfloat kCorners[] = {0, 0, 1, 0, 0, 1, 1, 1};
  gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
  gl.glEnableVertexAttribArray(0);
  gl.glViewport(0, 0, p->out_w, p->out_h);
  for (GLuint program : {p->colour_program, p->palette_program}) {
    // glUniform1i sets the program in use, so each is made current first. The values stay with the
    // program: unit 0 for the picture or the indices, unit 1 for the palette, the same units GlCpu
    // and Gl8Bit bind to.
    gl.glUseProgram(program);
    gl.glUniform1i(gl.glGetUniformLocation(program, program == p->colour_program ? "picture" : "indices"), 0);
    if (program == p->palette_program) gl.glUniform1i(gl.glGetUniformLocation(program, "palette"), 1);
  }
  std::printf("OpenGL: %s, %s\n", reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(gl.glGetString(GL_VERSION)));
  return true;
}

bool SetUpSdlRenderer(Probe* p) {
  p->sdl_window = SDL_CreateWindow("quib-present-probe sdl", 0, 0, p->out_w, p->out_h, 0);
  if (!p->sdl_window) return Fail(std::string("SDL_CreateWindow: ") + SDL_GetError());
  // -1 takes the first render driver that works, so the name is printed below to show what was
  // measured. No flag asks for a wait on vertical sync.
  p->renderer = SDL_CreateRenderer(p->sdl_window, -1, 0);
  if (!p->renderer) return Fail(std::string("SDL_CreateRenderer: ") + SDL_GetError());
  SDL_RendererInfo info;
  SDL_GetRendererInfo(p->renderer, &info);
  std::printf("SDL renderer: %s\n", info.name);
  p->streaming = SDL_CreateTexture(p->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (!p->streaming) return Fail(std::string("SDL_CreateTexture: ") + SDL_GetError());
  return true;
}

void SdlCpu(Probe* p, const std::vector<uint8_t>& frame) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(p->streaming, nullptr, &pixels, &pitch) < 0) return;
  // Written straight into the locked texture at SDL's own pitch, which may be wider than 640 * 4
  // bytes.
  bench::ExpandFrame(frame.data(), p->lookup, static_cast<uint8_t*>(pixels), pitch);
  SDL_UnlockTexture(p->streaming);
  SDL_RenderCopy(p->renderer, p->streaming, nullptr, nullptr);
  SDL_RenderPresent(p->renderer);
  SDL_RenderFlush(p->renderer);
}

// Draws with whatever program and textures the caller has bound.
void Draw(Probe* p) {
  p->gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  SDL_GL_SwapWindow(p->window);
  // GL may queue the draw and return; waiting here charges the work to this frame and not to a
  // later one.
  p->gl.glFinish();
}

void GlCpu(Probe* p, const std::vector<uint8_t>& frame) {
  const Gl& gl = p->gl;
  bench::ExpandFrame(frame.data(), p->lookup, reinterpret_cast<uint8_t*>(p->picture.data()), kWidth * 4);
  gl.glUseProgram(p->colour_program);
  gl.glActiveTexture(GL_TEXTURE0);
  gl.glBindTexture(GL_TEXTURE_2D, p->picture_texture);
  // 640 * 480 * 4 = 1,228,800 bytes a frame, against 307,200 in Gl8Bit.
  gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, p->picture.data());
  Draw(p);
}

void Gl8Bit(Probe* p, const std::vector<uint8_t>& frame) {
  const Gl& gl = p->gl;
  gl.glUseProgram(p->palette_program);
  gl.glActiveTexture(GL_TEXTURE1);
  gl.glBindTexture(GL_TEXTURE_2D, p->palette_texture);
  // Unit 0 is made active last, because glTexSubImage2D writes to the texture of the active unit;
  // with unit 1 still active the indices would go to the palette's texture.
  gl.glActiveTexture(GL_TEXTURE0);
  gl.glBindTexture(GL_TEXTURE_2D, p->index_texture);
  gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_LUMINANCE, GL_UNSIGNED_BYTE, frame.data());
  Draw(p);
}

// The picture a path draws for a frame: drawn and shown, then drawn once more into
// the back buffer, which is read.
std::vector<uint8_t> ReadBack(Probe* p, void (*draw)(Probe*, const std::vector<uint8_t>&),
                              const std::vector<uint8_t>& f) {
  draw(p, f);
  // A swap leaves the back buffer's contents undefined, so the picture is drawn again before
  // reading. The program and textures that draw bound are still in place.
  p->gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  std::vector<uint8_t> pixels(static_cast<size_t>(p->out_w) * p->out_h * 4);
  // Rows arrive bottom first, which doesn't matter here as both pictures compared are read the
  // same way.
  p->gl.glReadPixels(0, 0, p->out_w, p->out_h, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// User plus system time of all the process's threads. For example, 1.25 s user and 0.05 s system
// give 1 * 1000000000 + 300000 * 1000 = 1,300,000,000.
int64_t CpuNanoseconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return (int64_t{usage.ru_utime.tv_sec} + usage.ru_stime.tv_sec) * 1000000000 +
         (int64_t{usage.ru_utime.tv_usec} + usage.ru_stime.tv_usec) * 1000;
}

}  // namespace

int main(int argc, char** argv) {
  Probe p;
  int scale = 2, rounds = 9;
  // Options are read in pairs. A value below 1, or one that is no number and so reads as 0,
  // becomes 1; --scale 3 gives a 1920x1440 window.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--scale") == 0) scale = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  p.out_w = kWidth * scale;
  p.out_h = kHeight * scale;
  if (!TakeFrames(&p)) return 1;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) < 0) {
    Fail(std::string("SDL_Init: ") + SDL_GetError());
    // A status of its own, so that a caller can tell a failed SDL_Init from the other failures,
    // which return 1.
    return 77;
  }
  if (!SetUpGl(&p) || !SetUpSdlRenderer(&p)) return 1;
  // Creating the SDL renderer may have made another context current, and the read-backs below need
  // this one.
  SDL_GL_MakeCurrent(p.window, p.context);

  // Frames 0, 16, 32 and 48 are compared, byte for byte with alpha included.
  for (size_t i = 0; i < p.frames.size(); i += 16) {
    if (ReadBack(&p, GlCpu, p.frames[i]) != ReadBack(&p, Gl8Bit, p.frames[i])) {
      Fail("gl-8bit's picture differs from gl-cpu's");
      return 1;
    }
  }
  std::printf("pictures: gl-8bit and gl-cpu agree at %dx%d\n", p.out_w, p.out_h);

  struct Path {
    const char* name;
    void (*run)(Probe*, const std::vector<uint8_t>&);
    // Whether the probe's own GL context must be current for run.
    bool gl;
    std::vector<double> wall_us, cpu_us;
  } paths[] = {{"sdl-cpu", SdlCpu, false, {}, {}}, {"gl-cpu", GlCpu, true, {}, {}}, {"gl-8bit", Gl8Bit, true, {}, {}}};
  constexpr int kPaths = 3;
  for (int round = -1; round < rounds; ++round) {  // round -1 warms up
    for (int turn = 0; turn < kPaths; ++turn) {
      // With three paths the order is 1, 2, 0 in round 0, then 2, 0, 1, then 0, 1, 2, so over the
      // default nine rounds each path goes first three times.
      Path& path = paths[(round + 1 + turn) % kPaths];
      // SDL's renderer may have switched contexts on its turn. Done before the clocks are read, so
      // the switch isn't counted.
      if (path.gl) SDL_GL_MakeCurrent(p.window, p.context);
      const int64_t wall = bench::Now(), cpu = CpuNanoseconds();
      for (const std::vector<uint8_t>& frame : p.frames) path.run(&p, frame);
      if (round < 0) continue;
      // One sample per round, the mean over its frames: 128 ms for 64 frames is 128000000 / 1e3 /
      // 64 = 2000 us.
      path.wall_us.push_back(static_cast<double>(bench::Now() - wall) / 1e3 / kFrames);
      path.cpu_us.push_back(static_cast<double>(CpuNanoseconds() - cpu) / 1e3 / kFrames);
    }
  }
  std::printf("present of one frame at %dx%d, median over %d rounds of %d frames:\n", p.out_w, p.out_h, rounds,
              kFrames);
  for (const Path& path : paths) {
    // The CPU figure can exceed the wall figure, as it adds up threads that ran side by side.
    std::printf("  %-8s wall %8.1f us   cpu %8.1f us\n", path.name, bench::Median(path.wall_us),
                bench::Median(path.cpu_us));
  }
  // Children go before their owners: the texture before its renderer, the renderer and the context
  // before their windows.
  SDL_DestroyTexture(p.streaming);
  SDL_DestroyRenderer(p.renderer);
  SDL_DestroyWindow(p.sdl_window);
  SDL_GL_DeleteContext(p.context);
  SDL_DestroyWindow(p.window);
  SDL_Quit();
  return 0;
}
