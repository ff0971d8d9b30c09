// The demo's four shader programs, loaded from the program's folder through the renderer: the names
// they bind by, and what each draws on the device.
#include "../renderer/TexturePixelTest.h"
#include "demo/DemoFiles.h"
#include "hlsl/ShaderReflection.h"
#include "images/Image.h"
#include "models/Model.h"
#include "renderer/ModelResources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using Texts = std::vector<std::string>;

class DemoShaderTest : public TexturePixelTest {
protected:
    int load(DemoShader which) {
        std::string path = std::string(QV_PROGRAM_DIR) + "/" + ShaderFiles[which];
        return renderer->addShaderFromFile(path.c_str());
    }

    // A colour target of the given format, bound alone and cleared.
    int targetClearedTo(int width, int height, PixelFormat format, const float (&color)[4]) {
        int target = renderer->addRenderTarget(width, height, 1, 1, 1, format, 1, -1, 0);
        EXPECT_GE(target, 0);
        renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
        renderer->clear(true, false, false, color, 0, 0);
        return target;
    }

    // Selects shader, its vertex format of `attributes` and a vertex buffer of `vertices`, with the
    // test's depth-off and no-culling states; the caller sets names and applies.
    void select(int shader, const std::vector<VertexAttribute> &attributes, const std::vector<float> &vertices) {
        int format = renderer->addVertexFormat(attributes.data(), int(attributes.size()), shader);
        int buffer = renderer->addVertexBuffer(int(vertices.size() * sizeof(float)), BufferStatic, vertices.data());
        EXPECT_GE(format, 0);
        EXPECT_GE(buffer, 0);
        renderer->reset(ResetAll);
        renderer->setShader(shader);
        renderer->setVertexFormat(format);
        renderer->setVertexBuffer(0, buffer);
        renderer->setDepthState(depthOff);
        renderer->setRasterizerState(0);
    }
};

Texts sorted(Texts names) {
    std::sort(names.begin(), names.end());
    return names;
}

Texts bindingNames(const StageBinding *table, uint32_t count) {
    Texts names;
    for (uint32_t i = 0; i < count; i++) names.push_back(table[i].name);
    return names;
}

// What each program takes: vertex inputs as semantic and index, then its constants, textures and
// samplers by name.
struct Contract {
    DemoShader shader;
    Texts inputs, constants, textures, samplers;
};

TEST_F(DemoShaderTest, EachProgramCompilesAndBindsExactlyItsNames) {
    const Contract contracts[] = {
        {FillBuffersShader, {"BINORMAL0", "NORMAL0", "POSITION0", "TANGENT0", "TEXCOORD0"}, {"ViewProj"},
         {"Base", "Bump"}, {"Filter"}},
        {AmbientShader, {}, {}, {"Base"}, {"Filter"}},
        {LightingShader, {"POSITION0"},
         {"CamPos", "InvRadius", "LightPos", "Radius", "ViewProj", "ViewProjInv", "ZBounds"},
         {"Base", "Depth", "Normal"}, {}},
        {EdgeShader, {"POSITION0", "POSITION1"}, {"PixelSize", "ScaleBias", "ViewProj"}, {"BackBuffer"}, {"Filter"}},
    };
    MessageCapture messages;
    for (const Contract &c : contracts) {
        SCOPED_TRACE(ShaderFiles[c.shader]);
        int shader = load(c.shader);
        ASSERT_GE(shader, 0);
        const ShaderRecord &r = renderer->shaders[unsigned(shader)];
        EXPECT_EQ(r.geometryShader, nullptr);
        Texts inputs;
        for (const SignatureParameter &p : r.inputSignature->parameters())
            if (!p.builtIn) inputs.push_back(p.semanticName + std::to_string(p.semanticIndex));
        EXPECT_EQ(sorted(inputs), c.inputs);
        Texts constants;
        for (uint32_t i = 0; i < r.constantCount; i++) constants.push_back(r.constants[i].name);
        EXPECT_EQ(constants, c.constants);
        EXPECT_EQ(bindingNames(r.textures, r.textureCount), c.textures);
        EXPECT_EQ(bindingNames(r.samplers, r.samplerCount), c.samplers);
    }
    EXPECT_EQ(messages.errors(), Texts{});
}

// A signed RGBA8 texel as a vector of its first three components.
vec3 signedTexel(const unsigned char *bytes) {
    return vec3(float(int8_t(bytes[0])), float(int8_t(bytes[1])), float(int8_t(bytes[2]))) * (1.0f / 127.0f);
}

// A height map rising steadily along u or along v (a saw tooth of period 32 texels) on a quad that
// fills a 4 x 4 target, made drawable as the scene is: a model of positions and texture coordinates
// given face frames. Its texture coordinates grow to the right and down the screen over four texels
// of one rise, and it faces the viewer, so its frame is tangent +x, binormal -y and normal -z.
struct SlopeCase {
    const char *name;
    int width, height;
    bool alongU;
};

void makeSlopedQuad(Model &model, const SlopeCase &c) {
    // Clip positions (the test's projection is the identity), two triangles clockwise on the screen.
    static const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    static const uint32_t corner[6] = {0, 1, 2, 2, 1, 3};
    float *positions = static_cast<float *>(std::malloc(4 * 3 * sizeof(float)));
    float *texCoords = static_cast<float *>(std::malloc(4 * 2 * sizeof(float)));
    uint32_t *positionIndices = static_cast<uint32_t *>(std::malloc(sizeof(corner)));
    uint32_t *texCoordIndices = static_cast<uint32_t *>(std::malloc(sizeof(corner)));
    const float firstU = c.alongU ? 8 : 2, firstV = c.alongU ? 2 : 8;
    for (int i = 0; i < 4; i++) {
        positions[3 * i] = corners[i][0];
        positions[3 * i + 1] = corners[i][1];
        positions[3 * i + 2] = 0.5f;
        texCoords[2 * i] = (firstU + 2 * (corners[i][0] + 1)) / float(c.width);
        texCoords[2 * i + 1] = (firstV + 2 * (1 - corners[i][1])) / float(c.height);
    }
    std::memcpy(positionIndices, corner, sizeof(corner));
    std::memcpy(texCoordIndices, corner, sizeof(corner));
    model.setIndexCount(6);
    model.appendStream(positions, positionIndices, 4, 3, AttributePosition);
    model.appendStream(texCoords, texCoordIndices, 4, 2, AttributeTexcoord);
    model.appendBatch(0, 6, 0, 0);
}

TEST_F(DemoShaderTest, FillWritesTheBaseColourAndTheNormalTiltedDownTheSlope) {
    const SlopeCase cases[] = {{"rising along u", 512, 8, true}, {"rising along v", 8, 512, false}};
    const vec3 tangent(1, 0, 0), binormal(0, -1, 0), normal(0, 0, -1);
    int shader = load(FillBuffersShader);
    ASSERT_GE(shader, 0);
    for (const SlopeCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> heights(size_t(c.width) * size_t(c.height));
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) heights[size_t(y * c.width + x)] = uint8_t(8 * (c.alongU ? x : y));
        Image bumpImage;
        ASSERT_TRUE(bumpImage.createFromPixels(PixelFormat::R8, c.width, c.height, heights.data()));
        ASSERT_TRUE(bumpImage.heightToNormalMap());
        // Pixel (x, y) shows texel (8 + x, 2 + y) of a map rising along u, (2 + x, 8 + y) along v.
        auto expectedNormal = [&](int x, int y) {
            const int texelX = (c.alongU ? 8 : 2) + x, texelY = (c.alongU ? 2 : 8) + y;
            const vec3 mapped = signedTexel(bumpImage.getPixels() + 4 * (texelY * c.width + texelX));
            return normalize(tangent * mapped.x + binormal * mapped.y + normal * mapped.z);
        };
        // The surface climbs along +tangent (+binormal), so its normal leans back toward -tangent
        // (-binormal).
        ASSERT_GT(dot(expectedNormal(0, 0), c.alongU ? -tangent : -binormal), 0.2f);

        Model quad;
        makeSlopedQuad(quad, c);
        ASSERT_TRUE(quad.addFaceFrames());
        ASSERT_EQ(createRenderResources(quad, renderer, shader), 4u);
        int bump = renderer->addTexture(bumpImage, -1, 0);
        int base = addTexture(1, 1, {rgba(200, 100, 50)});
        const float black[4] = {0, 0, 0, 0};
        int targets[2] = {renderer->addRenderTarget(4, 4, 1, 1, 1, PixelFormat::RGBA8, 1, -1, 0),
                          renderer->addRenderTarget(4, 4, 1, 1, 1, PixelFormat::RGBA8S, 1, -1, 0)};
        renderer->bindRenderTargets(targets, 2, -1, -1, nullptr);
        renderer->clear(true, false, false, black, 0, 0);

        renderer->reset(ResetAll);
        renderer->setShader(shader);
        renderer->setConstant("ViewProj", identity4());
        renderer->setTexture("Base", base);
        renderer->setTexture("Bump", bump);
        renderer->setSamplerState("Filter", pointSampler);
        renderer->setVertexFormat(quad.getVertexFormat());
        renderer->setVertexBuffer(0, quad.getVertexBuffer());
        renderer->setIndexBuffer(quad.getIndexBuffer());
        renderer->setDepthState(depthOff);
        renderer->setRasterizerState(0);
        renderer->apply();
        const DrawBatch &batch = quad.getBatch(0);
        renderer->drawElements(PrimTriangles, int(batch.firstIndex), int(batch.indexCount), int(batch.firstVertex),
                               int(batch.vertexCount));

        EXPECT_EQ(readTexels(targets[0]), std::vector<uint32_t>(16, rgba(200, 100, 50)));
        std::vector<uint32_t> normals = readTexels(targets[1]);
        ASSERT_EQ(normals.size(), 16u);
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 4; x++) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
                const vec3 written = signedTexel(reinterpret_cast<const unsigned char *>(&normals[size_t(4 * y + x)]));
                const vec3 expected = expectedNormal(x, y);
                EXPECT_NEAR(written.x, expected.x, 0.02f);
                EXPECT_NEAR(written.y, expected.y, 0.02f);
                EXPECT_NEAR(written.z, expected.z, 0.02f);
            }
        }
    }
}

TEST_F(DemoShaderTest, AmbientTriangleShadesEveryPixelFromItsOwnBaseTexel) {
    const int width = 16, height = 8;
    int shader = load(AmbientShader);
    ASSERT_GE(shader, 0);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) pixels.push_back(rgba(uint32_t(16 * x), uint32_t(32 * y), 0));
    int base = addTexture(width, height, pixels);
    const float blue[4] = {0, 0, 1, 1};
    int target = targetClearedTo(width, height, PixelFormat::RGBA8, blue);

    renderer->reset(ResetAll);
    renderer->setShader(shader);
    renderer->setTexture("Base", base);
    renderer->setSamplerState("Filter", pointSampler);
    renderer->setDepthState(depthOff);
    renderer->setRasterizerState(0);
    renderer->apply();
    // As the frame draws it: three vertices and no vertex buffer.
    context->iaSetPrimitiveTopology(TopologyTriangleList);
    context->draw(3, 0);

    // Every pixel is written (no blue left), red follows the column and green the row of the pixel's
    // own base texel, rising with them.
    std::vector<uint32_t> shaded = readTexels(target);
    ASSERT_EQ(shaded.size(), pixels.size());
    auto red = [&](int x, int y) { return shaded[size_t(y * width + x)] & 0xFF; };
    auto green = [&](int x, int y) { return shaded[size_t(y * width + x)] >> 8 & 0xFF; };
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            EXPECT_EQ(shaded[size_t(y * width + x)] >> 16, 0u);
            EXPECT_EQ(red(x, y), red(x, 0));
            EXPECT_EQ(green(x, y), green(0, y));
            if (x > 0) {
                EXPECT_GT(red(x, y), red(x - 1, y));
            }
            if (y > 0) {
                EXPECT_GT(green(x, y), green(x, y - 1));
            }
        }
    }
    EXPECT_EQ(red(0, 0), 0u);
}

// A 32 x 32 G-buffer of one grey plane at depth 0.5 facing the viewer, whose world position is
// (pixel x, pixel y, 100 x depth). The light hangs 4 units in front of the plane over the centre of
// pixel (16, 16), with radius 12; its volume is a flat square that covers the light's whole disc.
struct BoundsCase {
    float farDepth, nearDepth;
    bool lit;
};

TEST_F(DemoShaderTest, LightFallsToZeroAtItsRadiusAndOnlyLightsDepthsWithinItsBounds) {
    const BoundsCase cases[] = {{0.4f, 0.6f, true}, {0.6f, 0.9f, false}, {0.1f, 0.45f, false}};
    const int size = 32;
    const float radius = 12, planeZ = 50, lightZ = 46;
    const vec3 lightPos(16.5f, 16.5f, lightZ);
    int shader = load(LightingShader);
    ASSERT_GE(shader, 0);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1}, towardViewer[4] = {0, 0, -1, 0}, black[4] = {0, 0, 0, 0};
    int base = targetClearedTo(size, size, PixelFormat::RGBA8, grey);
    int normals = targetClearedTo(size, size, PixelFormat::RGBA8S, towardViewer);
    int depth = renderer->addDepthTarget(size, size, 1, PixelFormat::D16, 1, -1, TextureSampleDepth);
    ASSERT_GE(depth, 0);
    renderer->bindRenderTargets(nullptr, 0, depth, -1, nullptr);
    renderer->clear(false, true, false, black, planeZ / 100, 0);

    const mat4 viewProj(2.0f / size, 0, 0, -1, 0, -2.0f / size, 0, 1, 0, 0, 0.01f, 0, 0, 0, 0, 1);
    // With w = 2 in its results, as an inverse projection gives them: positions need the division.
    const mat4 viewProjInv(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 200, 0, 0, 0, 0, 2);
    for (const BoundsCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "bounds " << c.farDepth << " to " << c.nearDepth);
        int target = targetClearedTo(size, size, PixelFormat::RGBA8, black);
        select(shader, {{0, AttributePosition, AttributeFloat, 3}},
               {-1.5f, -1.5f, 0, -1.5f, 1.5f, 0, 1.5f, -1.5f, 0, 1.5f, 1.5f, 0});
        renderer->setConstant("ViewProj", viewProj);
        renderer->setConstant("ViewProjInv", viewProjInv);
        renderer->setConstant("CamPos", vec3(16.5f, 16.5f, -1000));
        renderer->setConstant("LightPos", lightPos);
        renderer->setConstant("Radius", radius);
        renderer->setConstant("InvRadius", 1 / radius);
        const float bounds[2] = {c.farDepth, c.nearDepth};
        renderer->setConstant("ZBounds", bounds);
        renderer->setTexture("Base", base);
        renderer->setTexture("Normal", normals);
        renderer->setTexture("Depth", depth);
        renderer->apply();
        renderer->drawArrays(PrimTriangleStrip, 0, 4);

        std::vector<uint32_t> lit = readTexels(target);
        ASSERT_EQ(lit.size(), size_t(size * size));
        if (!c.lit) {
            EXPECT_EQ(lit, std::vector<uint32_t>(lit.size(), 0u));
            continue;
        }
        auto red = [&](int x, int y) { return lit[size_t(y * size + x)] & 0xFF; };
        EXPECT_GT(red(16, 16), 100u);
        for (int y = 0; y < size; y++) {
            for (int x = 0; x < size; x++) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
                const float distance = length(vec3(float(x) + 0.5f, float(y) + 0.5f, planeZ) - lightPos);
                if (distance >= radius) {
                    EXPECT_EQ(lit[size_t(y * size + x)], 0u);
                } else if (distance >= 0.9f * radius) {
                    EXPECT_LE(red(x, y), 8u);
                } else if (distance <= 0.8f * radius) {
                    EXPECT_GT(red(x, y), 0u);
                }
                EXPECT_LE(red(x, y), red(16, 16));
            }
        }
        for (int x = 17; x < size; x++) EXPECT_LE(red(x, 16), red(x - 1, 16)) << "column " << x;
    }
}

// An edge line drawn over a picture of unlike neighbouring colours, from and to pixel positions
// beyond the target so that every row (or column) it crosses is drawn in full.
struct EdgeCase {
    const char *name;
    float fromX, fromY, toX, toY;
};

TEST_F(DemoShaderTest, EdgePixelsTakeTheShareOfTheirNeighbourThatTheEdgeCutsOff) {
    const int width = 16, height = 12;
    const EdgeCase cases[] = {
        {"vertical, right of the centres", 10.3f, -4, 10.3f, height + 4},
        {"vertical, left of the centres", 10.7f, -4, 10.7f, height + 4},
        {"vertical, on the pixel border", 10, -4, 10, height + 4},
        {"steep", 4.2f, -4, 9.9f, height + 4},
        {"horizontal", -4, 6.25f, width + 4, 6.25f},
        {"shallow", -4, 3.1f, width + 4, 8.8f},
    };
    int shader = load(EdgeShader);
    ASSERT_GE(shader, 0);
    int linearSampler = renderer->addSamplerState(FilterLinear, Renderer::AddressClamp, Renderer::AddressClamp,
                                                  Renderer::AddressClamp, 0, 1, 0, nullptr);
    std::vector<uint32_t> picture;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            picture.push_back(rgba(uint32_t(x * 53 % 256), uint32_t(y * 71 % 256), uint32_t((x + 2 * y) * 37 % 256)));
    auto channel = [&](int x, int y, int c) { return float(picture[size_t(y * width + x)] >> (8 * c) & 0xFF); };

    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        int copy = addTexture(width, height, picture);
        int target = addTexture(width, height, picture, true);
        renderer->bindRenderTargets(&target, 1, -1, -1, nullptr);
        // Clip positions with w = 1 from pixel positions.
        auto clipX = [&](float x) { return x / width * 2 - 1; };
        auto clipY = [&](float y) { return 1 - y / height * 2; };
        const float from[3] = {clipX(c.fromX), clipY(c.fromY), 0.5f}, to[3] = {clipX(c.toX), clipY(c.toY), 0.5f};
        select(shader, {{0, AttributePosition, AttributeFloat, 3}, {0, AttributePosition, AttributeFloat, 3}},
               {from[0], from[1], from[2], to[0], to[1], to[2], to[0], to[1], to[2], from[0], from[1], from[2]});
        renderer->setConstant("ViewProj", identity4());
        renderer->setConstant("ScaleBias", vec4(width * 0.5f, height * -0.5f, width * 0.5f, height * 0.5f));
        const float pixelSize[2] = {1.0f / width, 1.0f / height};
        renderer->setConstant("PixelSize", pixelSize);
        renderer->setTexture("BackBuffer", copy);
        renderer->setSamplerState("Filter", linearSampler);
        renderer->apply();
        renderer->drawArrays(PrimLines, 0, 2);

        // A pixel whose centre lies less than half a pixel from the edge, measured across it (along x
        // for a mostly vertical edge), is mixed with the neighbour beyond the edge by the part of it
        // that lies beyond; every other pixel is left as it was.
        std::vector<uint32_t> drawn = readTexels(target);
        ASSERT_EQ(drawn.size(), picture.size());
        const bool acrossX = std::fabs(c.toY - c.fromY) >= std::fabs(c.toX - c.fromX);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                const float toEdge = acrossX ? c.fromX + (cy - c.fromY) * (c.toX - c.fromX) / (c.toY - c.fromY) - cx
                                             : c.fromY + (cx - c.fromX) * (c.toY - c.fromY) / (c.toX - c.fromX) - cy;
                const float cut = 0.5f - std::fabs(toEdge);
                const int step = toEdge >= 0 ? 1 : -1;
                const int nx = cut > 0 && acrossX ? x + step : x, ny = cut > 0 && !acrossX ? y + step : y;
                for (int k = 0; k < 3; k++) {
                    const float expected = cut > 0 ? (1 - cut) * channel(x, y, k) + cut * channel(nx, ny, k)
                                                   : channel(x, y, k);
                    EXPECT_NEAR(float(drawn[size_t(y * width + x)] >> (8 * k) & 0xFF), expected, 2.0f)
                        << "pixel " << x << ", " << y << " channel " << k;
                }
            }
        }
    }
}

}  // namespace
