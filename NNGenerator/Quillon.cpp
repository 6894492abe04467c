// Placeholder until the generator lands.
#include "quillon_global.h"
QUILLON_EXPORT int quillonPlaceholder() { return 0; }
