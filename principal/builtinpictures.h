// Kuvora - telephone dialler. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace principal::artwork {

// A picture built into the program as its pixels (made from the PNG of the
// same resource path by tools/rawpictures.cpp at build time): 0xAARRGGBB,
// row by row, premultiplied; alpha is 0xFF throughout unless hasAlpha.
struct BuiltInPicture
{
    const char *resourcePath;
    int width;
    int height;
    bool hasAlpha;
    const std::uint32_t *pixels;
};

extern const BuiltInPicture BuiltInPictures[];
extern const std::size_t BuiltInPictureCount;

} // namespace principal::artwork
