// Shapes and script-built primitives: each shape asks the vertex batch for a fixed number of
// vertices of one primitive type and layout and writes them in place; nothing is drawn until the
// batch is flushed. Coordinates are floats, colours 0xBBGGRR script colours.
#pragma once

#include <cstdint>

#include "Support_Colour.h"

struct TexturePageEntry;

// Added to shape coordinates so that lines land on pixel centres of the 2D projection.
constexpr float kPrimitiveOffsetX = 1.0f, kPrimitiveOffsetY = 1.0f;

// A vertex of the 16-byte untextured layout.
struct ShapeVertex {
    float x, y, z;
    uint32_t colour;  // 0xAABBGGRR
};

// (int)(clamp(alpha, 0, 1) x 255).
uint32_t Colour_AlphaToByte(double alpha);

void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, uint32_t colour);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
void Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float radiusX, float radiusY, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float radiusX, float radiusY, uint32_t colour1,
                          uint32_t colour2, bool outline);
void Draw_Circle(float x, float y, float r, bool outline);
void Draw_CircleColour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, bool outline);
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline);
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder);
void Draw_ClearAlpha(uint32_t colour, float alpha);

// Script primitives: up to kPrimitiveMaxVertices vertices collected between begin and end.
constexpr int32_t kPrimitiveMaxVertices = 1001;
// value: a texture id, -1 (none) or a page-entry handle; anything else reports
// "Illegal texture supplied." and leaves the primitive untextured.
void Draw_PrimitiveBegin(int32_t kind, double value);
void Draw_Vertex(float x, float y);
void Draw_VertexColour(float x, float y, uint32_t colour, float alpha);
void Draw_VertexTexture(float x, float y, float u, float v);
void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void Draw_PrimitiveEnd();
