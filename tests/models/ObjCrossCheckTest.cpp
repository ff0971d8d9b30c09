// Our reader against tinyobjloader on the same files: every triangle corner's position, texture
// coordinate and normal must agree, after our regrouping of the faces by material.
#include "ObjGenerator.h"
#include "ObjTestFiles.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

// Holds a corner's values rather than its indices, since the two readers may number equal values
// differently.
struct CornerValues {
    float position[3], texcoord[2], normal[3];
};

struct ReferenceMesh {
    std::vector<CornerValues> corners;  // regrouped, fanned
    std::vector<size_t> batchSizes;
};

// Reads the file with tinyobjloader, fans its polygons around their first corner and orders the
// faces as ours are: grouped by material in order of first use, file order within a material.
ReferenceMesh readWithTinyObj(const std::string &text) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning, error;
    // Both inputs are streams in memory, so the mtllib line in the text opens no file.
    std::istringstream objStream(text), mtlStream(objgen::materialLibrary());
    tinyobj::MaterialStreamReader mtlReader(mtlStream);
    // The last argument turns off tinyobjloader's own triangulation, so polygons arrive whole and
    // are fanned below in the same way as ours.
    const bool loaded = tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &objStream, &mtlReader, false);
    EXPECT_TRUE(loaded) << error;

    // Maps a material to its place in groups. The map itself is sorted by material number, so the
    // vector is what keeps the order of first use. Faces before the first usemtl have material -1
    // and form a group like the others.
    std::map<int, size_t> groupOfMaterial;
    std::vector<std::vector<CornerValues>> groups;
    for (const tinyobj::shape_t &shape : shapes) {
        // Each shape has its own index list, so the position in it restarts with the shape, while
        // the material groups carry on across shapes.
        size_t next = 0;
        for (size_t face = 0; face < shape.mesh.num_face_vertices.size(); face++) {
            const int material = shape.mesh.material_ids[face];
            if (!groupOfMaterial.count(material)) {
                groupOfMaterial[material] = groups.size();
                groups.emplace_back();
            }
            std::vector<CornerValues> &group = groups[groupOfMaterial[material]];
            // The generated files name a position, a texture coordinate and a normal for each
            // corner, so none of these indices is -1, tinyobjloader's mark for a missing one.
            auto valuesOf = [&](const tinyobj::index_t &index) {
                CornerValues v{};
                for (int j = 0; j < 3; j++) v.position[j] = attrib.vertices[3 * size_t(index.vertex_index) + j];
                for (int j = 0; j < 2; j++) v.texcoord[j] = attrib.texcoords[2 * size_t(index.texcoord_index) + j];
                for (int j = 0; j < 3; j++) v.normal[j] = attrib.normals[3 * size_t(index.normal_index) + j];
                return v;
            };
            const size_t cornerCount = shape.mesh.num_face_vertices[face];
            // A polygon of n corners gives n - 2 triangles. A quad becomes corners 0, 1, 2 and 0,
            // 2, 3; a hexagon becomes four triangles.
            for (size_t k = 2; k < cornerCount; k++) {
                group.push_back(valuesOf(shape.mesh.indices[next]));
                group.push_back(valuesOf(shape.mesh.indices[next + k - 1]));
                group.push_back(valuesOf(shape.mesh.indices[next + k]));
            }
            // Moves on by the polygon's own corners, not by the larger number of fanned ones.
            next += cornerCount;
        }
    }
    ReferenceMesh mesh;
    for (const std::vector<CornerValues> &group : groups) {
        mesh.corners.insert(mesh.corners.end(), group.begin(), group.end());
        mesh.batchSizes.push_back(group.size());
    }
    return mesh;
}

// The tolerance is absolute up to 1 and relative above it: 1e-6 near zero, 4e-5 at 40. A NaN on
// either side counts as a mismatch.
bool near(float a, float b) { return std::fabs(a - b) <= 1e-6f * std::max(1.0f, std::fabs(a)); }

// Reads the text with both readers and compares the triangle corners one by one. The sizes are
// asserted first, because the loop indexes both results with the same corner number.
void expectSameCorners(const std::string &text) {
    Model model;
    std::string message;
    ASSERT_TRUE(readObjText(model, text, &message)) << message;
    const ReferenceMesh reference = readWithTinyObj(text);
    ASSERT_EQ(model.getIndexCount(), reference.corners.size());
    ASSERT_EQ(model.getStreamCount(), 3u);

    ASSERT_EQ(model.getBatchCount(), reference.batchSizes.size());
    for (unsigned b = 0; b < model.getBatchCount(); b++) EXPECT_EQ(model.getBatch(b).indexCount, reference.batchSizes[b]);

    const VertexStream &positions = model.getStream(0), &texcoords = model.getStream(1), &normals = model.getStream(2);
    unsigned mismatches = 0;
    // Stops after ten mismatches, so that one early slip does not flood the output of a large
    // file.
    for (unsigned c = 0; c < model.getIndexCount() && mismatches < 10; c++) {
        const CornerValues &expected = reference.corners[c];
        const float *p = positions.values + 3 * size_t(positions.indices[c]);
        const float *t = texcoords.values + 2 * size_t(texcoords.indices[c]);
        const float *n = normals.values + 3 * size_t(normals.indices[c]);
        const bool same = near(p[0], expected.position[0]) && near(p[1], expected.position[1]) &&
                          near(p[2], expected.position[2]) && near(t[0], expected.texcoord[0]) &&
                          near(t[1], expected.texcoord[1]) && near(n[0], expected.normal[0]) &&
                          near(n[1], expected.normal[1]) && near(n[2], expected.normal[2]);
        if (!same) {
            mismatches++;
            // Only the positions are printed, even when the texture coordinate or the normal is
            // what differs.
            ADD_FAILURE() << "corner " << c << ": position " << p[0] << " " << p[1] << " " << p[2] << " against "
                          << expected.position[0] << " " << expected.position[1] << " " << expected.position[2];
        }
    }
}

}  // namespace

TEST(ObjCrossCheck, SmallGeneratedFilesAgreeWithTinyObj) {
    // Quads, triangles, hexagons, negative indices, groups and three materials, in every line-break
    // convention tinyobjloader reads.
    for (const char *lineBreak : {"\n", "\r\n"}) {
        // Eleven rows are enough for each kind of cell row: row 1 has negative indices, row 2
        // triangles and row 3 hexagons.
        const std::string text = objgen::generateObj(7, 11, lineBreak);
        ASSERT_NE(text.find("e-05"), std::string::npos) << "some numbers carry exponents";
        ASSERT_NE(text.find("/-"), std::string::npos);
        expectSameCorners(text);
        Model model;
        ASSERT_TRUE(readObjText(model, text));
        // Row 0 precedes the first usemtl and gets the batch named with a space; the later rows
        // switch between the three materials but add only one batch for each.
        EXPECT_EQ(model.getBatchCount(), 4u) << "\" \", Stone, Metal.001 and Metal.002";
    }
}

TEST(ObjCrossCheck, FileOfOverAHundredThousandTrianglesAgreesWithTinyObj) {
    // 240 * 240 cells of two triangles are 115200 triangles; a hexagon covers two cells and fans
    // into four, so the count does not depend on the kind of face.
    const std::string text = objgen::generateObj(240, 240);
    Model model;
    ASSERT_TRUE(readObjText(model, text));
    ASSERT_GE(model.getIndexCount() / 3, 100000u);
    expectSameCorners(text);
}
