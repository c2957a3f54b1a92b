// gs: extended graphics states are not applied yet; the operator is checked
// and skipped.
#include "XPDFGfx.h"

void XPDFGfx::opSetExtGState(Object /*args*/[], int /*numArgs*/) {}
