/*
 * Exports the library's symbols when QUILLON_LIBRARY is defined, imports them otherwise.
 */
#ifndef QUILLON_GLOBAL_H
#define QUILLON_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(QUILLON_LIBRARY)
#define QUILLON_EXPORT Q_DECL_EXPORT
#else
#define QUILLON_EXPORT Q_DECL_IMPORT
#endif

#endif // QUILLON_GLOBAL_H
