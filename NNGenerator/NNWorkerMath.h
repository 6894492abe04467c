#ifndef NNWORKERMATH_H
#define NNWORKERMATH_H

// Magnitudes as the worker's parts compare them.
namespace nnmath {

inline int absi(int v) { return v < 0 ? -v : v; }
inline long absl(long v) { return v < 0 ? -v : v; }

} // namespace nnmath

#endif // NNWORKERMATH_H
