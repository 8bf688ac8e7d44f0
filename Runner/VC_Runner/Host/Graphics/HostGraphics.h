// Our own graphics device interface: one device, one immediate context and one swap chain,
// with the operations the engine's device layer calls. Results are HRESULT-style codes;
// failures carry the codes the engine tests by name. Two back ends implement it: OpenGL 4.5
// core (headless or in an SDL2 window) and a recording device that keeps CPU copies.
//
// Shader byte code for this interface is UTF-8 GLSL 4.50 core source. Vertex shader inputs
// are named after the input-layout element they read: "in_" + semantic name + semantic index
// (in_POSITION0, in_COLOR0, in_TEXCOORD1), declared without explicit locations: the back end
// gives them theirs. Creating an input layout fails with E_INVALIDARG when the vertex shader
// reads an input the layout does not provide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DXGI_STATUS_OCCLUDED = static_cast<HRESULT>(0x087A0001u);
constexpr HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
constexpr HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
constexpr HRESULT DXGI_ERROR_DEVICE_REMOVED = static_cast<HRESULT>(0x887A0005u);
constexpr HRESULT DXGI_ERROR_DEVICE_RESET = static_cast<HRESULT>(0x887A0007u);
constexpr HRESULT DXGI_ERROR_NOT_CURRENTLY_AVAILABLE = static_cast<HRESULT>(0x887A0022u);

constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

// ---- Values ---------------------------------------------------------------------------------

enum class HostFormat : uint32_t {
    Unknown = 0,
    R8G8B8A8_UNorm,
    R8G8B8A8_UInt,
    B8G8R8A8_UNorm,
    B4G4R4A4_UNorm,
    R8_UNorm,
    R8G8_UNorm,
    R16_Float,
    R16G16B16A16_Float,
    R32_Float,
    R32G32_Float,
    R32G32B32_Float,
    R32G32B32A32_Float,
    D24_UNorm_S8_UInt,
    BC1_UNorm,
    BC2_UNorm,
    BC3_UNorm,
};
// Bytes per pixel (per 4x4 block for the block-compressed formats); 0 for Unknown.
uint32_t HostFormat_Size(HostFormat format);
bool HostFormat_IsCompressed(HostFormat format);

enum class HostDriverType : uint32_t { Hardware, Warp, Reference };
enum class HostFeatureLevel : uint32_t {
    Level_9_1 = 0x9100, Level_9_2 = 0x9200, Level_9_3 = 0x9300, Level_10_0 = 0xA000,
    Level_10_1 = 0xA100, Level_11_0 = 0xB000, Level_11_1 = 0xB100,
};

enum class HostUsage : uint32_t { Default, Immutable, Dynamic, Staging };
enum HostBindFlags : uint32_t {
    HOST_BIND_VERTEX_BUFFER = 0x1, HOST_BIND_INDEX_BUFFER = 0x2, HOST_BIND_CONSTANT_BUFFER = 0x4,
    HOST_BIND_SHADER_RESOURCE = 0x8, HOST_BIND_RENDER_TARGET = 0x20, HOST_BIND_DEPTH_STENCIL = 0x40,
};
enum HostCpuAccess : uint32_t { HOST_CPU_ACCESS_WRITE = 0x10000, HOST_CPU_ACCESS_READ = 0x20000 };
enum class HostMap : uint32_t { Read = 1, Write, ReadWrite, WriteDiscard, WriteNoOverwrite };
enum HostFormatSupport : uint32_t {
    HOST_SUPPORT_TEXTURE2D = 0x20, HOST_SUPPORT_SHADER_SAMPLE = 0x100, HOST_SUPPORT_RENDER_TARGET = 0x4000,
    HOST_SUPPORT_BLENDABLE = 0x8000, HOST_SUPPORT_DEPTH_STENCIL = 0x10000,
};
enum HostClearFlags : uint32_t { HOST_CLEAR_DEPTH = 1, HOST_CLEAR_STENCIL = 2 };

enum class HostTopology : uint32_t { Undefined = 0, PointList, LineList, LineStrip, TriangleList, TriangleStrip };

// Blend factors, compare functions and stencil operations, numbered as the engine's state codes.
enum class HostBlend : uint32_t {
    Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor,
    InvDestColor, SrcAlphaSat, BlendFactor = 14, InvBlendFactor
};
enum class HostBlendOp : uint32_t { Add = 1, Subtract, RevSubtract, Min, Max };
enum class HostCompare : uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class HostStencilOp : uint32_t { Keep = 1, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };
enum class HostFill : uint32_t { Wireframe = 2, Solid = 3 };
enum class HostCull : uint32_t { None = 1, Front, Back };
enum class HostFilter : uint32_t {
    // Bit 0: mip linear, bit 2: magnification linear, bit 4: minification linear.
    MinMagMipPoint = 0x00, MinMagPointMipLinear = 0x01, MinPointMagLinearMipPoint = 0x04,
    MinPointMagMipLinear = 0x05, MinLinearMagMipPoint = 0x10, MinLinearMagPointMipLinear = 0x11,
    MinMagLinearMipPoint = 0x14, MinMagMipLinear = 0x15, Anisotropic = 0x55,
};
enum class HostAddress : uint32_t { Wrap = 1, Mirror, Clamp, Border };

// ---- Descriptions -------------------------------------------------------------------------------

struct HostBufferDesc {
    uint32_t byteWidth;
    HostUsage usage;
    uint32_t bindFlags;
    uint32_t cpuAccess;
};

struct HostTexture2DDesc {
    uint32_t width, height;
    uint32_t mipLevels;  // 0: the full chain
    uint32_t arraySize;
    HostFormat format;
    uint32_t sampleCount, sampleQuality;
    HostUsage usage;
    uint32_t bindFlags;
    uint32_t cpuAccess;
    uint32_t miscFlags;
};

struct HostRenderTargetBlend {
    bool blendEnable;
    HostBlend srcBlend, destBlend;
    HostBlendOp blendOp;
    HostBlend srcBlendAlpha, destBlendAlpha;
    HostBlendOp blendOpAlpha;
    uint8_t writeMask;  // 1 red, 2 green, 4 blue, 8 alpha
    bool operator==(const HostRenderTargetBlend&) const = default;
};
struct HostBlendDesc {
    bool alphaToCoverage, independentBlend;
    HostRenderTargetBlend target[8];
    bool operator==(const HostBlendDesc&) const = default;
};

struct HostStencilFace {
    HostStencilOp failOp, depthFailOp, passOp;
    HostCompare func;
    bool operator==(const HostStencilFace&) const = default;
};
struct HostDepthStencilDesc {
    bool depthEnable;
    bool depthWriteAll;
    HostCompare depthFunc;
    bool stencilEnable;
    uint8_t stencilReadMask, stencilWriteMask;
    HostStencilFace front, back;
    bool operator==(const HostDepthStencilDesc&) const = default;
};

struct HostRasterizerDesc {
    HostFill fill;
    HostCull cull;
    bool frontCounterClockwise;
    int32_t depthBias;
    float depthBiasClamp, slopeScaledDepthBias;
    bool depthClip, scissor, multisample, antialiasedLine;
    bool operator==(const HostRasterizerDesc&) const = default;
};

struct HostSamplerDesc {
    HostFilter filter;
    HostAddress addressU, addressV, addressW;
    float mipLodBias;
    uint32_t maxAnisotropy;
    HostCompare comparison;
    float borderColour[4];
    float minLod, maxLod;
    bool operator==(const HostSamplerDesc&) const = default;
};

struct HostInputElementDesc {
    const char* semanticName;
    uint32_t semanticIndex;
    HostFormat format;
    uint32_t inputSlot;
    uint32_t alignedByteOffset;
    bool perInstance;
    uint32_t instanceStepRate;
};

struct HostViewport { float x, y, width, height, minDepth, maxDepth; };
// A rectangle by its edges (scissor rectangles, desktop and window rectangles).
struct HostBounds { int32_t left, top, right, bottom; };
struct HostBox { uint32_t left, top, front, right, bottom, back; };
struct HostMapped { void* data; uint32_t rowPitch, depthPitch; };

// ---- Objects ----------------------------------------------------------------------------------------
// Every created object has one owner, which releases it once; Release frees it.

struct HostObject {
    virtual void Release() = 0;
protected:
    virtual ~HostObject() = default;
};
struct HostResource : HostObject {};
struct HostBuffer : HostResource { HostBufferDesc desc{}; };
struct HostTexture2D : HostResource { HostTexture2DDesc desc{}; };
struct HostShaderView : HostObject {};
struct HostRenderTargetView : HostObject {};
struct HostDepthStencilView : HostObject {};
struct HostBlendState : HostObject {};
struct HostDepthStencilState : HostObject {};
struct HostRasterizerState : HostObject {};
struct HostSamplerState : HostObject {};
struct HostVertexShader : HostObject {};
struct HostPixelShader : HostObject {};
struct HostInputLayout : HostObject {};

// The window the swap chain presents into: an SDL_Window for the windowed back end, null headless.
using HostWindowHandle = void*;

struct HostAdapterDesc {
    char description[128];
    uint32_t vendorId, deviceId;
    uint64_t dedicatedVideoMemory;
};
struct HostOutputDesc {
    char deviceName[32];
    HostBounds desktop;
    bool attachedToDesktop;
};

struct HostSwapChainDesc {
    uint32_t width, height;
    uint32_t refreshNumerator, refreshDenominator;
    HostFormat format;
    uint32_t sampleCount, sampleQuality;
    uint32_t bufferCount;
    HostWindowHandle window;
    bool windowed;
    bool discard;
    bool allowModeSwitch;
};

struct IHostOutput : HostObject {
    virtual HRESULT GetDesc(HostOutputDesc* desc) = 0;
    virtual HRESULT WaitForVBlank() = 0;
};

struct IHostSwapChain : HostObject {
    virtual HRESULT ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, HostFormat format, uint32_t flags) = 0;
    virtual HRESULT SetFullscreenState(bool fullscreen, IHostOutput* target) = 0;
    // The back buffer as a texture the caller releases.
    virtual HRESULT GetBuffer(uint32_t index, HostTexture2D** texture) = 0;
    virtual HRESULT Present(uint32_t syncInterval, uint32_t flags) = 0;
    virtual HRESULT GetContainingOutput(IHostOutput** output) = 0;
    // Whether the window still shows what the last Present put there: nothing has resized, shown,
    // restored or uncovered it since. A swap chain that does not follow this says false.
    virtual bool ShowsLastPresent() { return false; }
    // Whether draws into the back buffer may go straight into the window's own framebuffer, which
    // is what the window shows: a window of a video driver that shows it (not SDL's off-screen or
    // dummy drivers). False without a window, and where the swap chain does not know.
    virtual bool DrawsIntoShownWindow() { return false; }
};

struct IHostDevice;
constexpr uint32_t HOST_MWA_NO_ALT_ENTER = 2;

struct IHostAdapter : HostObject {
    virtual HRESULT GetDesc(HostAdapterDesc* desc) = 0;
    virtual HRESULT EnumOutputs(uint32_t index, IHostOutput** output) = 0;
    virtual HRESULT CreateSwapChain(IHostDevice* device, const HostSwapChainDesc& desc, IHostSwapChain** swapChain) = 0;
    virtual HRESULT MakeWindowAssociation(HostWindowHandle window, uint32_t flags) = 0;
};

// Writes a texture's levels through `write`: each level whole, its rows without gaps.
using HostLevelWrite = std::function<void(uint32_t level, const void* data)>;
using HostTextureFill = std::function<void(const HostLevelWrite& write)>;

struct IHostDevice : HostObject {
    // A device that draws nothing, only keeping copies of what it is given, may write a texture's
    // contents when they are first read: true when it takes a fill for that (TakeTextureFill).
    virtual bool TakesTextureFills() { return false; }
    // The texture's contents, written by `fill` when first read (before any other write to it);
    // only on a device that TakesTextureFills.
    virtual void TakeTextureFill(HostTexture2D* texture, HostTextureFill fill) {
        (void)texture;
        (void)fill;
    }
    virtual HRESULT CreateBuffer(const HostBufferDesc& desc, const void* initialData, HostBuffer** buffer) = 0;
    virtual HRESULT CreateTexture2D(const HostTexture2DDesc& desc, const void* initialData, uint32_t rowPitch,
                                    HostTexture2D** texture) = 0;
    virtual HRESULT CreateShaderResourceView(HostTexture2D* texture, HostShaderView** view) = 0;
    // format Unknown: the texture's own format.
    virtual HRESULT CreateRenderTargetView(HostTexture2D* texture, HostFormat format, HostRenderTargetView** view) = 0;
    virtual HRESULT CreateDepthStencilView(HostTexture2D* texture, HostDepthStencilView** view) = 0;
    virtual HRESULT CreateBlendState(const HostBlendDesc& desc, HostBlendState** state) = 0;
    virtual HRESULT CreateDepthStencilState(const HostDepthStencilDesc& desc, HostDepthStencilState** state) = 0;
    virtual HRESULT CreateRasterizerState(const HostRasterizerDesc& desc, HostRasterizerState** state) = 0;
    virtual HRESULT CreateSamplerState(const HostSamplerDesc& desc, HostSamplerState** state) = 0;
    virtual HRESULT CreateVertexShader(const void* code, size_t size, HostVertexShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const void* code, size_t size, HostPixelShader** shader) = 0;
    virtual HRESULT CreateInputLayout(const HostInputElementDesc* elements, uint32_t count, const void* vertexCode,
                                      size_t size, HostInputLayout** layout) = 0;
    virtual HRESULT CheckMultisampleQualityLevels(HostFormat format, uint32_t sampleCount, uint32_t* levels) = 0;
    virtual HRESULT CheckFormatSupport(HostFormat format, uint32_t* support) = 0;
    virtual HRESULT GetDeviceRemovedReason() = 0;
    virtual HostFeatureLevel GetFeatureLevel() = 0;
    // The adapter that made the device (the caller releases it).
    virtual HRESULT GetAdapter(IHostAdapter** adapter) = 0;
};

struct IHostContext : HostObject {
    virtual HRESULT Map(HostResource* resource, uint32_t subresource, HostMap mode, uint32_t flags, HostMapped* mapped) = 0;
    virtual void Unmap(HostResource* resource, uint32_t subresource) = 0;
    virtual void UpdateSubresource(HostResource* resource, uint32_t subresource, const HostBox* box, const void* data,
                                   uint32_t rowPitch, uint32_t depthPitch) = 0;
    virtual void CopySubresourceRegion(HostResource* dest, uint32_t destSubresource, uint32_t x, uint32_t y, uint32_t z,
                                       HostResource* source, uint32_t sourceSubresource, const HostBox* box) = 0;
    virtual void ResolveSubresource(HostResource* dest, uint32_t destSubresource, HostResource* source,
                                    uint32_t sourceSubresource, HostFormat format) = 0;
    virtual void IASetVertexBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers, const uint32_t* strides,
                                    const uint32_t* offsets) = 0;
    virtual void IASetPrimitiveTopology(HostTopology topology) = 0;
    virtual void IASetInputLayout(HostInputLayout* layout) = 0;
    virtual void VSSetShader(HostVertexShader* shader) = 0;
    virtual void PSSetShader(HostPixelShader* shader) = 0;
    virtual void VSSetConstantBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers) = 0;
    virtual void PSSetConstantBuffers(uint32_t slot, uint32_t count, HostBuffer* const* buffers) = 0;
    virtual void PSSetShaderResources(uint32_t slot, uint32_t count, HostShaderView* const* views) = 0;
    virtual void PSSetSamplers(uint32_t slot, uint32_t count, HostSamplerState* const* samplers) = 0;
    virtual void OMSetBlendState(HostBlendState* state, const float factor[4], uint32_t sampleMask) = 0;
    virtual void OMSetDepthStencilState(HostDepthStencilState* state, uint32_t stencilRef) = 0;
    virtual void RSSetState(HostRasterizerState* state) = 0;
    virtual void OMSetRenderTargets(uint32_t count, HostRenderTargetView* const* views, HostDepthStencilView* depth) = 0;
    virtual void RSSetViewports(uint32_t count, const HostViewport* viewports) = 0;
    virtual void RSSetScissorRects(uint32_t count, const HostBounds* rects) = 0;
    virtual void ClearRenderTargetView(HostRenderTargetView* view, const float colour[4]) = 0;
    virtual void ClearDepthStencilView(HostDepthStencilView* view, uint32_t flags, float depth, uint8_t stencil) = 0;
    virtual void Draw(uint32_t vertexCount, uint32_t startVertex) = 0;
    virtual void Flush() = 0;
    // A stamp of the texture's pixels: two equal stamps of one texture say nothing was written to
    // it between them. 0 where the device does not follow its writes.
    virtual uint64_t ContentStamp(HostTexture2D*) { return 0; }
};

// ---- Creation ---------------------------------------------------------------------------------------

enum class HostBackend : uint32_t { Auto, OpenGLHeadless, OpenGLWindow, Recording };
constexpr uint32_t HOST_CREATE_DEVICE_BGRA_SUPPORT = 0x20;

// Which back end Auto picks: the TOLVANE_GRAPHICS environment variable ("headless", "window",
// "recording") when set; else the host choice TOLVANE_HOST ("headless", "sdl") when set; else
// the window when a display exists (DISPLAY or WAYLAND_DISPLAY), else headless OpenGL.
HostBackend HostGraphics_ResolveBackend(HostBackend requested);

// Creates the device and its immediate context. `window` is used by the windowed back end (the
// GL context is made for it); levels lists the feature levels tried in order. E_INVALIDARG when a
// level is unknown, E_FAIL when the driver type cannot be had.
HRESULT HostGraphics_CreateDevice(HostBackend backend, HostDriverType driver, uint32_t flags,
                                  const HostFeatureLevel* levels, uint32_t levelCount, HostWindowHandle window,
                                  IHostDevice** device, HostFeatureLevel* obtained, IHostContext** context);
// Why the last device creation failed, in words ("no OpenGL 4.5 core context on the window: ...");
// empty after a success.
const std::string& HostGraphics_LastError();
void HostGraphics_SetLastError(std::string reason);
// What the device draws with, for the start-up log ("OpenGL 4.5 core, renderer llvmpipe (...)"),
// and that it draws off-screen when its window's video driver shows none.
std::string HostGraphics_DeviceDescription(IHostDevice* device);
