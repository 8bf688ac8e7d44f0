// The headless device keeps its work until something could see it and drops what nothing could:
// each stream of calls reads, byte for byte, what the same stream reads on a device that runs each
// call at once, and the work dropped is what the stream leaves unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DeviceTestShaders.h"
#include "GLDevice.h"
#include "HostGraphics.h"
#include "KeptWork.h"

namespace {

constexpr HostFeatureLevel kLevels[] = {HostFeatureLevel::Level_11_0};
constexpr uint32_t kWidth = 16, kHeight = 8;
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kWhite = 0xFFFFFFFF;
constexpr uint32_t kHalfWhite = 0x80FFFFFF;


// One device with three surfaces, a swap chain's back buffer, a white picture, a ring of vertices
// written as the engine writes them (a discard at its start, no-overwrite after) and a staging
// texture the reads go through; every read is kept in `reads`.
class Rig {
public:
    enum Surface { A, B, C, Back, Picture, kSurfaces };
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    std::vector<uint32_t> reads;

    explicit Rig(bool keep) {
        HostFeatureLevel obtained{};
        if (FAILED(GLDevice_Create(false, HostDriverType::Warp, kLevels, 1, nullptr, &device, &obtained, &context, keep)))
            return;
        for (int s = A; s <= C; ++s) {
            MakeTexture(HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, &textures_[s]);
            device->CreateRenderTargetView(textures_[s], HostFormat::Unknown, &targets_[s]);
            device->CreateShaderResourceView(textures_[s], &views_[s]);
        }
        IHostAdapter* adapter = nullptr;
        device->GetAdapter(&adapter);
        const HostSwapChainDesc desc{kWidth, kHeight, 0, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, 1, nullptr, true, true, true};
        adapter->CreateSwapChain(device, desc, &chain_);
        adapter->Release();
        chain_->GetBuffer(0, &textures_[Back]);
        device->CreateRenderTargetView(textures_[Back], HostFormat::Unknown, &targets_[Back]);
        device->CreateShaderResourceView(textures_[Back], &views_[Back]);
        MakePicture(kWhite);
        device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Staging, 0,
                                 HOST_CPU_ACCESS_READ, 0},
                                nullptr, 0, &staging_);
        device->CreateVertexShader(kTexelVertexShader, sizeof kTexelVertexShader, &vs_);
        device->CreatePixelShader(kTexelPixelShader, sizeof kTexelPixelShader, &ps_);
        const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                                 {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0},
                                                 {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 16, false, 0}};
        device->CreateInputLayout(elements, 3, kTexelVertexShader, sizeof kTexelVertexShader, &layout_);
        device->CreateBuffer({kRingBytes, HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE}, nullptr, &ring_);
        HostSamplerDesc sd{};
        sd.filter = HostFilter::MinMagMipPoint;
        sd.addressU = sd.addressV = sd.addressW = HostAddress::Clamp;
        sd.maxLod = 1000;
        device->CreateSamplerState(sd, &sampler_);
        HostBlendDesc blend{};
        for (auto& t : blend.target)
            t = {true, HostBlend::SrcAlpha, HostBlend::InvSrcAlpha, HostBlendOp::Add, HostBlend::One,
                 HostBlend::InvSrcAlpha, HostBlendOp::Add, 15};
        device->CreateBlendState(blend, &blend_);
        HostDepthStencilDesc depth{};
        depth.depthFunc = HostCompare::Always;
        device->CreateDepthStencilState(depth, &depth_);
        device->CreateRasterizerState({HostFill::Solid, HostCull::None, false, 0, 0, 0, true, false, false, false},
                                      &rasterizer_);
        context->OMSetDepthStencilState(depth_, 0);
        context->RSSetState(rasterizer_);
        const uint32_t stride = sizeof(TexelVertex), offset = 0;
        context->IASetVertexBuffers(0, 1, &ring_, &stride, &offset);
        context->IASetInputLayout(layout_);
        context->IASetPrimitiveTopology(HostTopology::TriangleStrip);
        context->VSSetShader(vs_);
        context->PSSetShader(ps_);
        context->PSSetSamplers(0, 1, &sampler_);
        const HostViewport viewport{0, 0, kWidth, kHeight, 0, 1};
        context->RSSetViewports(1, &viewport);
    }
    ~Rig() {
        for (int s = 0; s < kSurfaces; ++s)
            for (HostObject* o : {static_cast<HostObject*>(views_[s]), static_cast<HostObject*>(targets_[s]),
                                  static_cast<HostObject*>(textures_[s])})
                if (o) o->Release();
        for (HostObject* o : std::initializer_list<HostObject*>{staging_, vs_, ps_, layout_, ring_, sampler_, blend_, depth_,
                                                                 rasterizer_, chain_, context, device})
            if (o) o->Release();
    }
    bool Ok() const { return ring_ != nullptr && staging_ != nullptr && chain_ != nullptr; }

    void Clear(Surface s, uint32_t rgba) {
        const float colour[4] = {float(rgba & 0xFF) / 255, float(rgba >> 8 & 0xFF) / 255, float(rgba >> 16 & 0xFF) / 255,
                                 float(rgba >> 24) / 255};
        context->ClearRenderTargetView(targets_[s], colour);
    }
    // A quad from x = left to right (clip space) of the colour times `source`'s pixels (the white
    // picture by default) into the target, blended by alpha or not.
    void Quad(Surface target, uint32_t colour, float left, float right, bool blended, Surface source = Picture) {
        const TexelVertex v[] = {{left, 1, 0.5f, colour, 0, 0}, {right, 1, 0.5f, colour, 1, 0},
                            {left, -1, 0.5f, colour, 0, 1}, {right, -1, 0.5f, colour, 1, 1}};
        if (ringOffset_ + sizeof v > kRingBytes) ringOffset_ = 0;
        HostMapped mapped{};
        if (FAILED(context->Map(ring_, 0, ringOffset_ == 0 ? HostMap::WriteDiscard : HostMap::WriteNoOverwrite, 0, &mapped)))
            return;
        std::memcpy(static_cast<uint8_t*>(mapped.data) + ringOffset_, v, sizeof v);
        context->Unmap(ring_, 0);
        context->OMSetRenderTargets(1, &targets_[target], nullptr);
        context->PSSetShaderResources(0, 1, &views_[source]);
        context->OMSetBlendState(blended ? blend_ : nullptr, nullptr, 0xFFFFFFFFu);
        context->Draw(4, ringOffset_ / sizeof(TexelVertex));
        ringOffset_ += sizeof v;
        // Unbound, so the next draw may target what this one read.
        HostShaderView* none = nullptr;
        context->PSSetShaderResources(0, 1, &none);
    }
    void Copy(Surface to, Surface from) { context->CopySubresourceRegion(textures_[to], 0, 0, 0, 0, textures_[from], 0, nullptr); }
    // The left `columns` of `from` copied to the same place in `to`.
    void CopyPart(Surface to, Surface from, uint32_t columns) {
        const HostBox box{0, 0, 0, columns, kHeight, 1};
        context->CopySubresourceRegion(textures_[to], 0, 0, 0, 0, textures_[from], 0, &box);
    }
    // A surface of its own made, cleared, drawn into, copied whole to `to` and let go.
    void CopyOfASurfaceLetGo(Surface to, uint32_t colour) {
        HostTexture2D* texture = nullptr;
        HostRenderTargetView* target = nullptr;
        MakeTexture(HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, &texture);
        device->CreateRenderTargetView(texture, HostFormat::Unknown, &target);
        const float blue[4] = {0, 0, 1, 1};
        context->ClearRenderTargetView(target, blue);
        std::swap(target, targets_[Picture]);  // drawn into as a surface of the rig's
        Quad(Picture, colour, -1, 0, false, A);
        std::swap(target, targets_[Picture]);
        Copy(textures_[to], texture);
        target->Release();
        texture->Release();
    }
    void Present() { chain_->Present(0, 0); }
    void Read(Surface s) {
        Copy(staging_, textures_[s]);
        HostMapped mapped{};
        if (FAILED(context->Map(staging_, 0, HostMap::Read, 0, &mapped))) return;
        for (uint32_t y = 0; y < kHeight; ++y) {
            const auto* row = static_cast<const uint32_t*>(mapped.data) + y * mapped.rowPitch / 4;
            reads.insert(reads.end(), row, row + kWidth);
        }
        context->Unmap(staging_, 0);
    }
    // The picture made anew of one colour, the old one let go (its views with it).
    void MakePicture(uint32_t colour) {
        if (views_[Picture]) views_[Picture]->Release();
        if (textures_[Picture]) textures_[Picture]->Release();
        const std::vector<uint32_t> texels(kWidth * kHeight, colour);
        device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                 HOST_BIND_SHADER_RESOURCE, 0, 0},
                                texels.data(), kWidth * 4, &textures_[Picture]);
        device->CreateShaderResourceView(textures_[Picture], &views_[Picture]);
    }
    void Upload(Surface s, uint32_t colour, uint32_t columns) {
        const std::vector<uint32_t> texels(kWidth * kHeight, colour);
        const HostBox box{0, 0, 0, columns, kHeight, 1};
        context->UpdateSubresource(textures_[s], 0, &box, texels.data(), kWidth * 4, 0);
    }

private:
    static constexpr uint32_t kRingBytes = 8 * 4 * sizeof(TexelVertex);  // eight quads

    void MakeTexture(uint32_t bind, HostTexture2D** texture) {
        device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default, bind, 0, 0},
                                nullptr, 0, texture);
    }
    void Copy(HostTexture2D* to, HostTexture2D* from) { context->CopySubresourceRegion(to, 0, 0, 0, 0, from, 0, nullptr); }

    HostTexture2D* textures_[kSurfaces] = {};
    HostRenderTargetView* targets_[kSurfaces] = {};
    HostShaderView* views_[kSurfaces] = {};
    IHostSwapChain* chain_ = nullptr;
    HostTexture2D* staging_ = nullptr;
    HostVertexShader* vs_ = nullptr;
    HostPixelShader* ps_ = nullptr;
    HostInputLayout* layout_ = nullptr;
    HostBuffer* ring_ = nullptr;
    uint32_t ringOffset_ = 0;
    HostSamplerState* sampler_ = nullptr;
    HostBlendState* blend_ = nullptr;
    HostDepthStencilState* depth_ = nullptr;
    HostRasterizerState* rasterizer_ = nullptr;
};

// The list alone: which of a stream of work runs (in order) and which is dropped. Work is named by
// a letter; raster work writes the pixels of its upper-case letters and reads the rest
// ("Ab": writes A, reads b); '=' after the letters makes it a whole write, '*' reads anything,
// a name without letters is state.
struct Listed {
    const char* work;
    std::string ran;
};
KeptWork::Work Named(const std::string& touches, std::string& log, char name) {
    static const char kPixels[26] = {};
    KeptWork::Work w;
    w.run = [&log, name] { log += name; };
    for (const char c : touches) {
        if (c >= 'A' && c <= 'Z') {
            w.touched.insert(w.touched.begin() + w.writes, &kPixels[c - 'A']);
            ++w.writes;
        } else if (c >= 'a' && c <= 'z') {
            w.touched.push_back(&kPixels[c - 'a']);
        }
        w.writesWhole = w.writesWhole || c == '=';
        w.readsAll = w.readsAll || c == '*';
    }
    w.raster = !touches.empty() && touches != "-";
    return w;
}

TEST(KeptWorkList, RunsInOrderAllButWhatAWholeWriteHidesUnread) {
    const Listed cases[] = {
        {"A= Ap A= Xa", "cd"},          // cleared, drawn, cleared again: the first two unseen
        {"A= Ap Xa A= Xa", "abcde"},    // read between
        {"A= Ba= B=", "ac"},            // B copied from A, then B whole again: the copy unseen
        {"A= Ba= A= B=", "cd"},         // and A too, when it is cleared again
        {"- A= - A=", "acd"},           // state always runs
        {"A= Y* A=", "abc"},            // a read of anything keeps all before it
        {"ABp A=", "ab"},               // one target still seen keeps the draw
        {"A= Ap", "ab"},                // what comes after may read anything
    };
    for (const Listed& c : cases) {
        KeptWork list;
        std::string log;
        std::string pieces = c.work;
        char name = 'a';
        for (size_t at = 0; at <= pieces.size();) {
            const size_t end = std::min(pieces.find(' ', at), pieces.size());
            list.Keep(Named(pieces.substr(at, end - at), log, name++));
            at = end + 1;
        }
        list.RunAll();
        EXPECT_EQ(log, c.ran) << c.work;
        EXPECT_TRUE(list.Empty()) << c.work;
    }
}

TEST(KeptWorkList, RunsWorkOlderThanThePresentBeforeAndAllPastItsBounds) {
    KeptWork list;
    std::string log;
    list.Keep(Named("A=", log, 'a'));
    list.Present();
    list.Keep(Named("B=", log, 'b'));
    EXPECT_EQ(log, "") << "one present: nothing older than the one before";
    list.Present();
    EXPECT_EQ(log, "a");
    EXPECT_FALSE(list.Writes(nullptr));
    list.Keep(Named("-", log, 'c'), KeptWork::kMaxBytes);
    list.Keep(Named("-", log, 'd'), 1);
    EXPECT_EQ(log, "abc") << "past the bound, what was kept runs; the work given last stays";
    EXPECT_FALSE(list.Empty());
    list.RunAll();
    EXPECT_EQ(log, "abcd");
}

// The pixels kept work writes or reads, until that work runs or is dropped: what an upload may go
// at once around.
TEST(KeptWorkList, KnowsThePixelsKeptWorkTouchesUntilItIsDone) {
    static const char pixels[3] = {};
    const KeptWork::Pixels a = &pixels[0], b = &pixels[1], c = &pixels[2];
    KeptWork list;
    std::string log;
    KeptWork::Work draw = Named("-", log, 'a');
    draw.raster = true;
    draw.touched = {a, b};
    draw.writes = 1;
    list.Keep(std::move(draw));
    EXPECT_TRUE(list.Touches(a) && list.Writes(a)) << "written";
    EXPECT_TRUE(list.Touches(b) && !list.Writes(b)) << "read";
    EXPECT_FALSE(list.Touches(c));
    KeptWork::Work clear = Named("-", log, 'b');
    clear.raster = true;
    clear.touched = {a};
    clear.writes = 1;
    clear.writesWhole = true;
    list.Keep(std::move(clear));
    list.RunAll();
    EXPECT_EQ(log, "b") << "the draw unseen, dropped";
    EXPECT_FALSE(list.Touches(a) || list.Touches(b)) << "nothing kept";
}

// A frame as the game draws one: A made, B drawn from A, the back buffer from B, presented.
void ChainFrame(Rig& r, uint32_t colour) {
    r.Clear(Rig::A, kBlue);
    r.Quad(Rig::A, colour, -1, 0, false);
    r.Clear(Rig::B, kRed);
    r.Quad(Rig::B, kWhite, -1, 1, false, Rig::A);
    r.Clear(Rig::Back, kGreen);
    r.Quad(Rig::Back, kHalfWhite, -0.5f, 1, true, Rig::B);
    r.Present();
}

TEST(KeptWork, StreamsReadWhatTheyReadRunAtOnceAndDropOnlyWhatNothingSees) {
    const struct Case {
        const char* name;
        std::function<void(Rig&)> stream;
        uint64_t dropped;  // on the keeping device
    } cases[] = {
        // The first clear and the draw over it are cleared away unseen.
        {"ClearedDrawnClearedAgain",
         [](Rig& r) {
             r.Clear(Rig::A, kRed);
             r.Quad(Rig::A, kGreen, -1, 1, false);
             r.Clear(Rig::A, kBlue);
             r.Quad(Rig::A, kWhite, -1, 0, false);
             r.Read(Rig::A);
         },
         2},
        // B read in frame 2: all before it runs (frame 1's back buffer not yet cleared again).
        // Frame 2's back buffer is cleared in frame 3 unseen (its clear, draw and present), frame 3
        // in frame 4 (all seven); frame 4 is read at the end.
        {"ChainWithTheMiddleRead",
         [](Rig& r) {
             ChainFrame(r, kRed);
             r.Clear(Rig::A, kBlue);
             r.Quad(Rig::A, kGreen, -1, 0, false);
             r.Clear(Rig::B, kRed);
             r.Quad(Rig::B, kWhite, -1, 1, false, Rig::A);
             r.Read(Rig::B);
             r.Clear(Rig::Back, kGreen);
             r.Quad(Rig::Back, kHalfWhite, -0.5f, 1, true, Rig::B);
             r.Present();
             ChainFrame(r, kBlue);
             ChainFrame(r, kWhite);
             r.Read(Rig::Back);
         },
         3 + 7},
        // C is never cleared: every draw into it shows, presents later.
        {"NeverClearedDrawnEachFrameReadAfterPresents",
         [](Rig& r) {
             r.Clear(Rig::C, kBlue);
             for (int frame = 0; frame < 5; ++frame) {
                 r.Quad(Rig::C, frame % 2 ? kHalfWhite : kRed, -1 + frame * 0.25f, frame * 0.25f, true);
                 r.Present();
             }
             r.Read(Rig::C);
         },
         0},
        {"BlendedOverAKeptDraw",
         [](Rig& r) {
             r.Clear(Rig::A, kBlue);
             r.Quad(Rig::A, kRed, -1, 1, false);
             r.Quad(Rig::A, kHalfWhite, -0.5f, 0.5f, true);
             r.Present();
             r.Present();
             r.Read(Rig::A);
         },
         0},
        // What B copied of A is read after A is cleared and drawn anew.
        {"CopyFromASurfaceLaterCleared",
         [](Rig& r) {
             r.Clear(Rig::A, kRed);
             r.Quad(Rig::A, kGreen, -1, 0, false);
             r.Copy(Rig::B, Rig::A);
             r.Clear(Rig::A, kBlue);
             r.Quad(Rig::A, kHalfWhite, 0, 1, true);
             r.Read(Rig::B);
             r.Read(Rig::A);
         },
         0},
        // The picture a kept draw samples is let go before the draw is run.
        {"PictureLetGoWhileItsDrawIsKept",
         [](Rig& r) {
             r.MakePicture(kGreen);
             r.Clear(Rig::A, kBlue);
             r.Quad(Rig::A, kWhite, -1, 0, false);
             r.MakePicture(kRed);
             r.Quad(Rig::A, kWhite, 0, 1, false);
             r.MakePicture(kWhite);
             r.Present();
             r.Present();
             r.Read(Rig::A);
         },
         0},
        // Draws from one ring of vertices past its end: each reads the vertices written for it.
        {"VerticesWrittenWithoutOverwriteAcrossKeptDraws",
         [](Rig& r) {
             r.Clear(Rig::C, kBlue);
             for (int quad = 0; quad < 11; ++quad)
                 r.Quad(Rig::C, quad % 3 ? kHalfWhite : kGreen, -1 + quad * 0.125f, -0.75f + quad * 0.125f, true);
             r.Present();
             r.Read(Rig::C);
         },
         0},
        {"ReadInTheMiddleOfAFrame",
         [](Rig& r) {
             r.Clear(Rig::A, kBlue);
             r.Quad(Rig::A, kRed, -1, 0, false);
             r.Read(Rig::A);
             r.Quad(Rig::A, kHalfWhite, -0.5f, 1, true);
             r.Upload(Rig::A, kGreen, 2);
             r.Read(Rig::A);
             r.Present();
         },
         0},
        // B's copy of a surface let go is copied over whole unseen: the copy, and the surface's
        // clear and draw with it; a copy of a part keeps the rest of what it copies over.
        {"WholeCopiesOverUnseen",
         [](Rig& r) {
             r.Clear(Rig::A, kGreen);
             r.CopyOfASurfaceLetGo(Rig::B, kRed);
             r.Clear(Rig::C, kBlue);
             r.Quad(Rig::C, kHalfWhite, -1, 0, true);
             r.Copy(Rig::B, Rig::C);
             r.Read(Rig::B);
             r.CopyOfASurfaceLetGo(Rig::B, kHalfWhite);
             r.CopyPart(Rig::B, Rig::A, kWidth / 2);
             r.Read(Rig::B);
         },
         3},
        // The same clear and draw each frame, read in frames 1 and 3: the device finds frame 3's
        // draw made though frame 2's was dropped.
        {"RepeatedFramesSomeUnread",
         [](Rig& r) {
             for (int frame = 1; frame <= 3; ++frame) {
                 r.Clear(Rig::A, kBlue);
                 r.Quad(Rig::A, kRed, -1, 0, false);
                 if (frame != 2) r.Read(Rig::A);
                 r.Present();
             }
         },
         2},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> reads[2];
        uint64_t dropped[2] = {};
        for (const bool keep : {false, true}) {
            Rig rig(keep);
            if (!rig.device) GTEST_SKIP() << "no EGL device could be created";
            ASSERT_TRUE(rig.Ok()) << c.name;
            c.stream(rig);
            reads[keep] = rig.reads;
            dropped[keep] = GLDevice_DroppedWork(rig.context);
        }
        ASSERT_FALSE(reads[0].empty()) << c.name;
        EXPECT_EQ(reads[1], reads[0]) << c.name;
        EXPECT_EQ(dropped[0], 0u) << c.name;
        EXPECT_EQ(dropped[1], c.dropped) << c.name;
    }
}

}  // namespace
