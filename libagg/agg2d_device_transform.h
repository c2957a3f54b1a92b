// Agg2DDeviceTransform: the canvas matrix as the transformer of the path
// converters, giving the rasterizers only coordinates they can clip.
//
// The rasterizers clip lines in double precision against their box; a
// coordinate that is not a number, infinite, or so large that the clipping
// products overflow would reach AGG's fixed-point conversion as NaN, which
// makes undefined integer conversions and overflowing cell arithmetic.  Such
// coordinates come only from absurd matrices or paths: NaN becomes 0 and
// everything else is limited to +-kLimit, a distance no picture reaches.
#ifndef WZ_AGG2D_DEVICE_TRANSFORM_H
#define WZ_AGG2D_DEVICE_TRANSFORM_H

#include <algorithm>
#include <cmath>

#include "agg_trans_affine.h"

class Agg2DDeviceTransform
{
public:
    static constexpr double kLimit = 1e100;

    explicit Agg2DDeviceTransform(const agg::trans_affine& matrix) : m_matrix(&matrix) {}

    void transform(double* x, double* y) const
    {
        m_matrix->transform(x, y);
        *x = limit(*x);
        *y = limit(*y);
    }

private:
    static double limit(double v)
    {
        if (std::isnan(v))
            return 0.0;
        return std::max(-kLimit, std::min(kLimit, v));
    }

    const agg::trans_affine* m_matrix;
};

#endif
