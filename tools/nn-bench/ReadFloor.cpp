/*
 * Decodes n samples into ints: width 1 copies bytes; otherwise a low byte joins two high bits.
 */
#include "ReadFloor.h"

void decodeFloor(const unsigned char *__restrict src, std::int64_t n, int width, int *__restrict dst)
{
    if (width == 1) {
        for (std::int64_t i = 0; i < n; ++i)
            dst[i] = src[i];
    } else {
        for (std::int64_t i = 0; i < n; ++i)
            dst[i] = src[2 * i] | ((src[2 * i + 1] & 3) << 8);
    }
}
