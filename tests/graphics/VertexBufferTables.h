// The recording device with empty vertex buffer, vertex format and byte buffer tables, and the
// built-ins of those families alone: what every vertex buffer test starts from and ends with.
#pragma once

#include <gtest/gtest.h>

#include "Buffer_Main.h"
#include "Code_Function.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Function_Buffer.h"
#include "Function_VertexBuffer.h"
#include "Function_VertexFormat.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Graphics_VertexBuffer.h"
#include "VertexFormat.h"

inline void VertexTables_SetUp() {
    g_GraphicsBackend = HostBackend::Recording;
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
    TextureLoadManager_Create();
    Function_FreeTable();
    InitFunctions_Buffers();
    Function_RegisterVertexFormats();
    Function_RegisterVertexBuffers();
}

inline void VertexTables_TearDown() {
    Buffer_Vertex_FreeAll();
    Buffer_FreeAll();
    VertexFormat_FreeAll();
    Function_FreeTable();
    GR_Texture_FreeAll();
    GR_D3D_Shutdown();
    g_GraphicsBackend = HostBackend::Auto;
}
