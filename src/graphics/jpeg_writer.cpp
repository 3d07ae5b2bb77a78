/*
 * Compresses a picture to JPEG in memory through the library, whose errors come back by a long
 * jump. encodeJpeg therefore owns the job and the row buffer, while compress makes the library
 * calls and returns false after a jump; the result is copied out before the job is destroyed.
 */
#include "graphics/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

// The library's header needs the declarations of <cstdio> before it.
#include <jpeglib.h>

namespace tuvak::inline graphics {
namespace {

constexpr int kComponents = 3;

/// The library reports an error by calling a function that must not return.
struct Compression {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf onError{};
    // Null and size 0 make jpeg_mem_dest allocate a buffer with malloc, hence the std::free in the
    // destructor.
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;

    ~Compression() {
        jpeg_destroy_compress(&info);
        std::free(output);
    }
};

/// Nothing in here may need a destructor.
[[nodiscard]] bool compress(Compression& job, const Picture& picture, int quality, JSAMPROW samples) {
    job.info.err = jpeg_std_error(&job.errors);
    job.info.client_data = &job;
    // The library's own handler would end the process.
    job.errors.error_exit = [](j_common_ptr info) {
        std::longjmp(static_cast<Compression*>(info->client_data)->onError, 1);
    };
    // Must stand before the first library call that can raise an error, since a jump needs a
    // buffer already set.
    if (setjmp(job.onError) != 0) return false;

    jpeg_create_compress(&job.info);
    jpeg_mem_dest(&job.info, &job.output, &job.outputSize);
    job.info.image_height = picture.size().height;
    job.info.image_width = picture.size().width;
    job.info.input_components = kComponents;
    job.info.in_color_space = JCS_RGB;
    // Needs the colour space set before it, and resets the quality, so jpeg_set_quality must
    // follow.
    jpeg_set_defaults(&job.info);
    jpeg_set_quality(&job.info, quality, TRUE);
    jpeg_start_compress(&job.info, TRUE);
    for (int row = 0; row < picture.size().height; ++row) {
        JSAMPROW sample = samples;
        for (const Rgb pixel : std::span(picture.row(row), picture.size().width)) {
            for (const int level : {redOf(pixel), greenOf(pixel), blueOf(pixel)})
                *sample++ = static_cast<JSAMPLE>(level);
        }
        jpeg_write_scanlines(&job.info, &samples, 1);
    }
    jpeg_finish_compress(&job.info);
    return true;
}

}  // namespace

std::optional<std::string> encodeJpeg(const Picture& picture, int quality) {
    Compression job;
    std::vector<JSAMPLE> samples(static_cast<std::size_t>(picture.size().width) * kComponents);
    if (!compress(job, picture, quality, samples.data())) return std::nullopt;
    return std::string(job.output, job.output + job.outputSize);
}

}  // namespace tuvak::inline graphics
