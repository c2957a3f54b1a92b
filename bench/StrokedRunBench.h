// A path run stroked 0.5 pt wide, as ruled tables draw their rules, for the
// table benchmarks.
#ifndef STROKED_RUN_BENCH_H
#define STROKED_RUN_BENCH_H

#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzPath.h"

// A new run (owned by the caller) that takes over the caller's reference on
// `path`.
inline WzDocxRunPath* strokedRun(WzPath* path, int index)
{
    WzDocxRunPath* run = new WzDocxRunPath();
    WzDocxPathInfo* info = new WzDocxPathInfo();
    info->stroked = true;
    info->strokeweight = 0.5f;
    run->setPictInfo(info);
    info->release();
    run->setRunWzPath(path);
    run->pdfScanIndex = index;
    path->release();
    return run;
}

#endif
