/*
 * Decodes an 8-bit palette PNG with libpng into plain indices and palette entries, and turns
 * libpng's fatal errors into a false return with a message. OnError stores the text in the string
 * registered with the reader and jumps back to the setjmp in ReadIndexedPng, which frees the read
 * structures.
 */
#include "support/indexed_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace quibtest {
namespace {

void OnError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  // libpng requires that an error handler does not return, so control leaves by the jump.
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool ReadIndexedPng(const std::string& path, IndexedImage* image, std::string* error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    *error = path + ": can't open";
    return false;
  }
  std::string message;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "png_create_read_struct failed";
    return false;
  }
  // Has to come before the reading calls below, since an error in any of them lands here. An error
  // while rows are being read leaves *image sized but only partly filled, so callers must go by
  // the return value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = path + ": " + (message.empty() ? "bad PNG" : message);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = path + ": not an 8-bit indexed PNG";
    return false;
  }
  image->width = static_cast<int>(png_get_image_width(png, info));
  image->height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  image->palette.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) image->palette[i] = {colours[i].red, colours[i].green, colours[i].blue, 0};
  image->pixels.resize(static_cast<size_t>(image->width) * image->height);
  for (int y = 0; y < image->height; ++y)
    png_read_row(png, image->pixels.data() + static_cast<size_t>(y) * image->width, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace quibtest
