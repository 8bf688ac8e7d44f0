// draw_path on the recording device: one line strip of about a vertex per four units of length.
#include <gtest/gtest.h>

#include <string>

#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_DrawState.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "Path_Class.h"
#include "RecordingDevice.h"

namespace {

class PathDraw : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        TextureLoadManager_Create();
        Draw_PrepareStatics();
    }
    void TearDown() override {
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    static int VerticesDrawn(const CPath& path) {
        VertexBuilder::Flush();
        RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
        if (!log) return -1;
        log->enabled = true;  // the recording device keeps its call log only when asked
        log->calls.clear();
        path.Draw(0, 0, false);
        VertexBuilder::Flush();
        int vertices = 0;
        for (const std::string& call : log->calls)
            if (call.rfind("Draw(", 0) == 0) vertices += std::stoi(call.substr(5));
        return vertices;
    }
};

TEST_F(PathDraw, VertexCountFollowsTheLength) {
    const struct {
        float length;
        bool closed;
        int vertices;
    } cases[] = {{10, false, 2}, {10, true, 3}, {1, false, 0}, {1, true, 0}};
    for (const auto& c : cases) {
        CPath path;
        path.SetClosed(false);
        path.AddPoint(0, 0, 100);
        path.AddPoint(c.length, 0, 100);
        path.SetClosed(c.closed);
        if (c.closed) {  // closed: keep the total length by folding the line back
            path.ChangePoint(1, c.length / 2, 0, 100);
        }
        EXPECT_EQ(VerticesDrawn(path), c.vertices) << c.length << (c.closed ? " closed" : " open");
    }
}

}  // namespace
