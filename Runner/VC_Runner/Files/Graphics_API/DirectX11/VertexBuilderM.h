// The vertex batch. Provisional: no batch is kept yet, so a flush only hands on pending states.
#pragma once

struct VertexBuilder {
    static void Flush();
};
