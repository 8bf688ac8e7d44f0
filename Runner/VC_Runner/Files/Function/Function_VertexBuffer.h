// The script vertex buffer built-ins and their direct forms for compiled scripts.
#pragma once

#include <cstdint>

// Registers the vertex buffer family and binds the byte-buffer copies from vertex buffers to the
// places the buffer family holds for them.
void Function_RegisterVertexBuffers();
// On: the checked element writers, vertex_submit and vertex_freeze; off: their release forms.
void Buffer_Vertex_SetValidation(bool on);

// Direct forms: begin and end check and report like the built-ins; the writers behave like the
// release writers and ignore an index outside the table.
void Vertex_BeginDirect(int32_t index, int32_t format);
void Vertex_EndDirect(int32_t index);
void Vertex_Position(int32_t index, float x, float y);
void Vertex_Position3D(int32_t index, float x, float y, float z);
void Vertex_Normal(int32_t index, float nx, float ny, float nz);
void Vertex_Texcoord(int32_t index, float u, float v);
void Vertex_Float2(int32_t index, float f1, float f2);
void Vertex_Colour(int32_t index, uint32_t colour, double alpha);
void Vertex_ARGB(int32_t index, uint32_t word);
