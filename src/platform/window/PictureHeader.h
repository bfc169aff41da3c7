// The size of a picture file, read from its header alone: the pictures a
// form takes (Windows bitmaps, GIF and JPEG files) without
// decoding the pixels, so that the scripted backend needs no image library.
#pragma once

#include <string>

namespace platform {

// True, with the size in pixels, when the file is a picture of those kinds.
bool ReadPictureHeaderSize(const std::string& hostPath, int& width, int& height);

}  // namespace platform
