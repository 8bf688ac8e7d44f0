// The vertex_format_* built-ins: scripts build, describe and delete vertex formats through them.
#pragma once

// Registers the twelve vertex_format_* built-ins and vertex_format_get_info, in table order.
void Function_RegisterVertexFormats();
