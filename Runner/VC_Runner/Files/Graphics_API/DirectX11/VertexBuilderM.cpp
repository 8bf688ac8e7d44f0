#include "VertexBuilderM.h"

#include "RenderStateManager.h"

// With no batch open a flush still ends by applying the pending states.
void VertexBuilder::Flush() { g_RenderStateManager.Flush(); }
