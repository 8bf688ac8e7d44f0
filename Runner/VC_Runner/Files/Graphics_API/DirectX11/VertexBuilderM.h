// The vertex batch. Provisional: no batch is kept yet, so a flush only hands on pending states.
#pragma once

struct VertexBuilder {
    static void Flush();
};

void VertexBuilder_Flush();
void Graphics_FreeCaches();  // the vertex batch and the texture caches
