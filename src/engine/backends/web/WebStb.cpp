// The picture decoder and PNG encoder for the web build. The desktop links Debian's compiled
// stb; the web compiler builds the same headers' implementation here.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
