#ifndef READFLOOR_H
#define READFLOOR_H

#include <cstdint>

// The floor the generator is measured against: decoding a block of samples as a plain C reading
// of the file would, with its loop vectorised by the compiler in every build type (this file is
// always compiled with full optimisation, see CMakeLists.txt).
//   width 1: one byte per sample; width 2: two bytes, ten bits, low byte first.
void decodeFloor(const unsigned char *src, std::int64_t n, int width, int *dst);

#endif // READFLOOR_H
