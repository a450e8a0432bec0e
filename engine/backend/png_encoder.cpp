/*
 * Compresses rows of pixels into a PNG held in memory. encodePngRows builds a table of row
 * pointers and hands it to encode, which drives libpng; libpng calls back to append each finished
 * chunk to the caller's vector. An Output carries that vector and the error text through the
 * callbacks, and a failure jumps back into encode, which frees libpng's state and returns false.
 */
#include "engine/backend/png_encoder.h"

#include <png.h>

#include <cstddef>
#include <cstdio>
#include <new>

namespace engine {

namespace {

// libpng reports its errors by longjmp: nothing between its setjmp and its calls may need a
// destructor, so the state it reaches is plain values.
struct Output {
    std::vector<std::uint8_t>* bytes;
    char message[200];
};

void PNGCBAPI appendToOutput(png_structp png, png_bytep data, png_size_t size) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        output->bytes->insert(output->bytes->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    // Raised only after the catch block has ended: png_error jumps away, and jumping out of a
    // handler would skip the exception's own cleanup.
    if (!stored) png_error(png, "out of memory");
}
void PNGCBAPI noFlush(png_structp) {}
void PNGCBAPI keepMessage(png_structp png, png_const_charp message) {
    auto* output = static_cast<Output*>(png_get_error_ptr(png));
    std::snprintf(output->message, sizeof output->message, "%s", message);
    // libpng requires that an error handler never return; this lands in the setjmp branch of
    // encode.
    png_longjmp(png, 1);
}
void PNGCBAPI noWarning(png_structp, png_const_charp) {}

bool encode(png_bytepp rows, int width, int height, PngPixels pixels, int zlibLevel, Output* output) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, output, keepMessage, noWarning);
    if (!png) {
        std::snprintf(output->message, sizeof output->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, output, appendToOutput, noFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 pixels == PngPixels::Rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, zlibLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // The header already declares RGBA; this makes libpng swap blue and red as it writes each row.
    if (pixels == PngPixels::Bgra) png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encodePngRows(const void* pixels, int pitch, int width, int height, PngPixels format,
                   int zlibLevel, std::vector<std::uint8_t>& png, std::string& error) {
    png.clear();
    Output output{&png, ""};
    std::vector<png_bytep> rows;
    try {
        // A height of zero or less gives an empty table; png_set_IHDR then rejects the size before
        // any row is read.
        rows.resize(std::size_t(height > 0 ? height : 0));
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
    // libpng takes the rows as writable but only reads them.
    auto* first = static_cast<png_bytep>(const_cast<void*>(pixels));
    // Widened before multiplying: row 600000 at pitch 4096 starts 2457600000 bytes in, more than
    // an int holds.
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = first + std::ptrdiff_t(y) * pitch;
    if (!encode(rows.data(), width, height, format, zlibLevel, &output) || png.empty()) {
        error = output.message[0] ? output.message : "no bytes written";
        // Drops a partly written file, so failure leaves the vector empty.
        png.clear();
        return false;
    }
    return true;
}

}  // namespace engine
