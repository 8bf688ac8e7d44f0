// The geometry built-ins that need no instance: point and rectangle containment tests.
#pragma once

// Point in the triangle (x1, y1), (x2, y2), (x3, y3), by barycentric coordinates; a degenerate
// triangle contains nothing.
bool Geom_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
// 0 apart, 1 the source lies inside, 2 they meet.
int Geom_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2, float dy2);
int Geom_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                             float x3, float y3);
int Geom_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float radius);

// distance_to_point: from the box to the point, 0 inside.
double Geom_BoxDistanceToPoint(float left, float top, float right, float bottom, double x, double y);
// The gap between two boxes (distance_to_object takes the smallest over the target's instances).
float Geom_BoxGap(float aLeft, float aTop, float aRight, float aBottom, float bLeft, float bTop, float bRight,
                  float bBottom);
// place_snapped for one axis: true when snap <= 0 or q lies within 0.001 of a multiple of snap.
bool Geom_OnGrid(double q, double snap);

// Registers point_in_rectangle, point_in_triangle, point_in_circle, rectangle_in_rectangle,
// rectangle_in_triangle and rectangle_in_circle.
void InitCollisionGeometryFunctions();
