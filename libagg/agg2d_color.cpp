// Colours and gradients of the fill and stroke paints.
#include "agg2d.h"

void Agg2D::setFillColor(Color c)
{
    m_fillColor = c;
    m_fillGradientFlag = 0;
}

void Agg2D::setFillColor(unsigned r, unsigned g, unsigned b, unsigned a)
{
    setFillColor(Color(r, g, b, a));
}

void Agg2D::setFillColorTransparent()
{
    setFillColor(Color(0, 0, 0, 0));
}

void Agg2D::setStrokeColor(Color c)
{
    m_strokeColor = c;
    m_strokeGradientFlag = 0;
}

void Agg2D::setStrokeColor(unsigned r, unsigned g, unsigned b, unsigned a)
{
    setStrokeColor(Color(r, g, b, a));
}

void Agg2D::setStrokeColorTransparent()
{
    setStrokeColor(Color(0, 0, 0, 0));
}
