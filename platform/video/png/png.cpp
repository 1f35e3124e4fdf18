// Indexed PNG files written through libpng, loaded when first needed.
#include "video/png/png.h"

#include <dlfcn.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace video {
namespace {

// libpng is loaded when the first frame is captured, not at start: a run that
// captures nothing maps neither it nor zlib. The functions used, by name:
// clang-format off
#define QUIB_LIBPNG_FUNCTIONS(X) \
  X(png_create_write_struct) \
  X(png_create_info_struct) \
  X(png_destroy_write_struct) \
  X(png_error) \
  X(png_get_error_ptr) \
  X(png_get_io_ptr) \
  X(png_longjmp) \
  X(png_set_longjmp_fn) \
  X(png_set_write_fn) \
  X(png_set_compression_level) \
  X(png_set_filter) \
  X(png_set_IHDR) \
  X(png_set_PLTE) \
  X(png_write_info) \
  X(png_write_row) \
  X(png_write_end) \
  X(png_image_begin_read_from_memory) \
  X(png_image_finish_read) \
  X(png_image_free)
// clang-format on

struct Libpng {
// NOLINTNEXTLINE(bugprone-macro-parentheses): a function's name, not an expression
#define QUIB_LIBPNG_MEMBER(name) decltype(&::name) name = nullptr;
  // Expands to one pointer for each listed function, its type taken from the declaration in png.h,
  // so a new function needs only a line in the list.
  QUIB_LIBPNG_FUNCTIONS(QUIB_LIBPNG_MEMBER)
#undef QUIB_LIBPNG_MEMBER
};

// Two steps are needed: # doesn't expand its argument, so QUIB_TEXT alone would put the macro's
// name into the file name instead of its number.
#define QUIB_TEXT(x) #x
#define QUIB_NUMBER_TEXT(x) QUIB_TEXT(x)
// The library the headers came with: libpng16.so.16 for libpng 1.6.
constexpr const char kLibpngName[] =
    "libpng" QUIB_NUMBER_TEXT(PNG_LIBPNG_VER_DLLNUM) ".so." QUIB_NUMBER_TEXT(PNG_LIBPNG_VER_SONUM);

Libpng lib;  // filled by Load()

// Fills lib on the first call and remembers the outcome for the life of the process: a failure
// isn't tried again, and later calls repeat its message. Both public functions call this before
// they touch lib, whose pointers are null until then.
bool Load(std::string* error) {
  static bool loaded = false;
  static std::string failure;
  if (loaded || !failure.empty()) {
    *error = failure;
    return loaded;
  }
  // RTLD_NOW brings unresolved symbols to light here, not in the middle of a picture; RTLD_LOCAL
  // keeps libpng's names out of other libraries' lookups. The handle isn't kept or closed, so the
  // pointers in lib stay valid.
  void* library = dlopen(kLibpngName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    failure = std::string("libpng can't be loaded: ") + dlerror();
    *error = failure;
    return false;
  }
// The return inside the macro leaves Load itself at the first missing name. Pointers found before
// it stay set, but loaded stays false, so callers still stop.
#define QUIB_LIBPNG_LOAD(name)                                           \
  lib.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (!lib.name) {                                                       \
    failure = std::string(kLibpngName) + " has no " #name;               \
    *error = failure;                                                    \
    return false;                                                        \
  }
  QUIB_LIBPNG_FUNCTIONS(QUIB_LIBPNG_LOAD)
#undef QUIB_LIBPNG_LOAD
  loaded = true;
  return true;
}

// What WriteToFd needs, reached through libpng's io pointer. It lives on WriteIndexedPng's stack,
// which outlasts the write struct.
struct WriteTarget {
  int fd;
  bool failed;
};

// libpng's output callback. write() may take only part of the data, so it loops until all has gone
// out.
void WriteToFd(png_structp png, png_bytep data, size_t length) {
  auto* target = static_cast<WriteTarget*>(lib.png_get_io_ptr(png));
  while (length > 0 && !target->failed) {
    const ssize_t written = write(target->fd, data, length);
    // A signal that interrupts the call is no failure; this test must come before the next, which
    // would give up the file.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      target->failed = true;
      // Doesn't return: png_error calls OnError, which jumps back to the setjmp in
      // WriteIndexedPng. A write of 0 bytes sets no errno, hence the fixed text.
      lib.png_error(png, written < 0 ? std::strerror(errno) : "write failed");
    }
    data += written;
    length -= static_cast<size_t>(written);
  }
}

// Nothing is buffered here. It is passed all the same because with a null flush function libpng
// may use its stdio one, which takes the io pointer for a FILE*.
void FlushNothing(png_structp) {}

// libpng requires that its error handler not return. The text is saved in WriteIndexedPng's
// message first, then the jump makes setjmp return 1.
void OnError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(lib.png_get_error_ptr(png));
  if (text) *text = message;
  lib.png_longjmp(png, 1);
}

// Replaces libpng's own handler, which prints warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

// Pixels are one palette index a byte, with rows pitch bytes apart, and palette must have 256
// entries. On failure, bytes already written stay in the file; the caller has to discard them.
bool WriteIndexedPng(int fd, const uint8_t* pixels, int width, int height, int pitch, const PALETTEENTRY* palette,
                     std::string* error) {
  if (!Load(error)) return false;
  std::string message;
  png_structp png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnError, OnWarning);
  if (!png) {
    *error = "png_create_write_struct failed";
    return false;
  }
  png_infop info = lib.png_create_info_struct(png);
  WriteTarget target{fd, false};
  // png_jmpbuf(png), through the loaded library.
  if (!info || setjmp(*lib.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    // Reached when info couldn't be made, or by a longjmp out of any libpng call below. The jump
    // runs no destructors, so the code below the setjmp should hold only plain data, as colours
    // is.
    lib.png_destroy_write_struct(&png, &info);
    *error = message.empty() ? "png writing failed" : message;
    return false;
  }
  lib.png_set_write_fn(png, &target, WriteToFd, FlushNothing);
  // Frames are flat areas of few colours: fast compression is nearly as small.
  lib.png_set_compression_level(png, 1);
  // Filters store differences between neighbouring bytes, which mean little for palette indices.
  lib.png_set_filter(png, 0, PNG_FILTER_NONE);
  // The header and palette must be set before png_write_info writes them, and the rows must follow
  // that.
  lib.png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
  lib.png_set_PLTE(png, info, colours, 256);
  lib.png_write_info(png, info);
  // The cast makes the offset pointer-sized, so y * pitch can't overflow an int in a large
  // picture.
  for (int y = 0; y < height; ++y) lib.png_write_row(png, pixels + static_cast<ptrdiff_t>(y) * pitch);
  lib.png_write_end(png, info);
  lib.png_destroy_write_struct(&png, &info);
  return true;
}

// Uses libpng's simplified reader, which reports errors by return value, so no setjmp is needed.
// Width and height are set only on success, but argb may already be resized when the read fails.
bool ReadArgbPng(const uint8_t* data, size_t size, int max_width, int max_height, int* width, int* height,
                 std::vector<uint32_t>* argb, std::string* error) {
  if (!Load(error)) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Reads only as far as the header, enough to know the size before the pixels are decoded.
  if (!lib.png_image_begin_read_from_memory(&image, data, size)) {
    *error = image.message;
    lib.png_image_free(&image);
    return false;
  }
  // Negative limits are refused first: cast to unsigned, -1 would become 4294967295 and let any
  // size through.
  if (max_width < 0 || max_height < 0 || image.width > static_cast<png_uint_32>(max_width) ||
      image.height > static_cast<png_uint_32>(max_height)) {
    *error = std::to_string(image.width) + "x" + std::to_string(image.height) + " is larger than " +
             std::to_string(max_width) + "x" + std::to_string(max_height);
    lib.png_image_free(&image);
    return false;
  }
  // B, G, R, A in memory: one little-endian 0xAARRGGBB word a pixel.
  image.format = PNG_FORMAT_BGRA;
  try {
    argb->assign(static_cast<size_t>(image.width) * image.height, 0);
  } catch (const std::bad_alloc&) {
    *error = "no memory for the picture";
    lib.png_image_free(&image);
    return false;
  }
  // The null background is allowed because the format keeps alpha, the stride of 0 means rows
  // without gaps, and the last null is a colour map this format doesn't use.
  if (!lib.png_image_finish_read(&image, nullptr, argb->data(), 0, nullptr)) {
    *error = image.message;
    lib.png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  // No png_image_free here: png_image_finish_read has already released the reader's state.
  return true;
}

}  // namespace video
