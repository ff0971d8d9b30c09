#include "ObjReader.h"

#include "math/Array.h"
#include "math/Vector.h"
#include "models/ArrayMemory.h"
#include "models/Model.h"
#include "models/PolygonTriangulator.h"
#include "platform/MessageBox.h"
#include "models/TextBuffer.h"
#include "models/TextScanner.h"

#include <cstring>

namespace {

// A corner that names no texture coordinate or normal while the file has them; it gets a default
// value appended after the file's own.
constexpr uint32_t MissingIndex = 0xFFFFFFFFu;

struct Float2 {
    float v[2];
};
struct Float3 {
    float v[3];
};
struct Corner {
    uint32_t position, texcoord, normal;
};
struct MaterialName {
    unsigned offset, length;  // into the reader's name characters
};
// Corners [first, first + count) of the file, in the order read, belong to the material.
struct IndexRange {
    unsigned material;
    uint32_t first, count;
};

template <typename T>
float *copyValues(const Array<T> &values) {
    float *copy = allocateArray<float>(values.getCount() * sizeof(T) / sizeof(float));
    if (!values.isEmpty()) std::memcpy(copy, values.data(), values.getCount() * sizeof(T));
    return copy;
}

class ObjParser {
public:
    explicit ObjParser(const char *fileName_) : fileName(fileName_) {}

    bool read(Model &model);

private:
    bool parse();
    bool coversTexcoords(const Array<Float3> &vectors, const char *kind);
    bool fail(const char *problem);
    bool readStatements();
    void readComment();
    Float3 readFloat3();
    void switchMaterial();
    void closeRange();
    bool readFace();
    bool readCorner(Corner &corner);
    bool readIndex(unsigned valuesSoFar, uint32_t &index);
    void addTriangle(const Corner &a, const Corner &b, const Corner &c);
    static bool fillMissing(Array<uint32_t> &indices, uint32_t defaultIndex);
    void handOver(Model &model);

    const char *fileName;
    TextScanner scanner;
    TextBuffer error;

    Array<Float3> positions;
    Array<Float2> texcoords;
    Array<Float3> normals;
    Array<Float3> tangents;
    Array<Float3> binormals;
    // One entry per corner each; the texture-coordinate and normal lists only once the file has
    // such values.
    Array<uint32_t> positionIndices;
    Array<uint32_t> texcoordIndices;
    Array<uint32_t> normalIndices;

    // The face being read, kept for the next face's use.
    Array<Corner> faceCorners;
    Array<vec3> facePoints;
    PolygonTriangulator triangulator;

    Array<char> nameCharacters;
    Array<MaterialName> materials;
    Array<IndexRange> ranges;
    unsigned currentMaterial = 0;
    uint32_t rangeStart = 0;
};

bool ObjParser::fail(const char *problem) {
    error.appendFormat("Couldn't open \"%s\": %s on line %d", fileName, problem, int(scanner.lineNumber()));
    return false;
}

bool ObjParser::read(Model &model) {
    if (!parse()) {
        showError(error.str());
        return false;
    }
    handOver(model);
    return true;
}

bool ObjParser::parse() {
    if (!scanner.readFile(fileName)) {
        error.appendFormat("Couldn't open \"%s\"", fileName);
        return false;
    }
    // Faces before any material switch belong to the material named " ".
    nameCharacters.add(' ');
    materials.add(MaterialName{0, 1});
    if (!readStatements()) return false;
    closeRange();

    if (!texcoords.isEmpty()) {
        if (!coversTexcoords(tangents, "tangents") || !coversTexcoords(binormals, "binormals")) return false;
        if (fillMissing(texcoordIndices, texcoords.getCount())) {
            texcoords.add(Float2{{0, 0}});
            if (!tangents.isEmpty() && tangents.getCount() < texcoords.getCount()) tangents.add(Float3{{1, 0, 0}});
            if (!binormals.isEmpty() && binormals.getCount() < texcoords.getCount()) binormals.add(Float3{{0, 1, 0}});
        }
    }
    if (!normals.isEmpty() && fillMissing(normalIndices, normals.getCount())) normals.add(Float3{{0, 0, 0}});
    return true;
}

// Vectors indexed like the texture coordinates need one for each of them.
bool ObjParser::coversTexcoords(const Array<Float3> &vectors, const char *kind) {
    if (vectors.isEmpty() || vectors.getCount() >= texcoords.getCount()) return true;
    error.appendFormat("Couldn't open \"%s\": %d %s for %d texture coordinates", fileName, int(vectors.getCount()),
                       kind, int(texcoords.getCount()));
    return false;
}

// True when some corner named no value and now names defaultIndex.
bool ObjParser::fillMissing(Array<uint32_t> &indices, uint32_t defaultIndex) {
    bool missing = false;
    for (uint32_t &index : indices) {
        if (index == MissingIndex) {
            index = defaultIndex;
            missing = true;
        }
    }
    return missing;
}

bool ObjParser::readStatements() {
    while (scanner.nextToken()) {
        switch (scanner.tokenText()[0]) {
        case '#':
            readComment();
            break;
        case 'v':
            if (scanner.tokenIs("v")) {
                positions.add(readFloat3());
            } else if (scanner.tokenIs("vt")) {
                // Corners read before the first texture coordinate name none.
                if (texcoords.isEmpty()) {
                    for (unsigned c = 0; c < positionIndices.getCount(); c++) texcoordIndices.add(MissingIndex);
                }
                const float u = scanner.readNumber();
                texcoords.add(Float2{{u, scanner.readNumber()}});
            } else if (scanner.tokenIs("vn")) {
                if (normals.isEmpty()) {
                    for (unsigned c = 0; c < positionIndices.getCount(); c++) normalIndices.add(MissingIndex);
                }
                normals.add(readFloat3());
            } else {
                scanner.skipLine();
            }
            break;
        case 'u':
            if (scanner.tokenIs("usemtl")) {
                switchMaterial();
            } else {
                scanner.skipLine();
            }
            break;
        case 'f':
            if (!scanner.tokenIs("f")) {
                scanner.skipLine();
            } else if (!readFace()) {
                return false;
            }
            break;
        default:
            scanner.skipLine();
            break;
        }
    }
    return true;
}

Float3 ObjParser::readFloat3() {
    Float3 value;
    for (float &component : value.v) component = scanner.readNumber();
    return value;
}

void ObjParser::readComment() {
    // "#_#tangent x y z": '#', a token starting with '_', one more token, then the attribute's name.
    if (scanner.nextTokenOnLine() && scanner.tokenText()[0] == '_' && scanner.nextTokenOnLine() &&
        scanner.nextTokenOnLine()) {
        if (scanner.tokenIsIgnoringCase("tangent")) {
            tangents.add(readFloat3());
            return;
        }
        if (scanner.tokenIsIgnoringCase("binormal")) {
            binormals.add(readFloat3());
            return;
        }
    }
    scanner.skipLine();
}

void ObjParser::closeRange() {
    const uint32_t corners = positionIndices.getCount();
    ranges.add(IndexRange{currentMaterial, rangeStart, corners - rangeStart});
    rangeStart = corners;
}

void ObjParser::switchMaterial() {
    if (positionIndices.isEmpty()) {
        // Materials named before the first face get no batch, nor does the default one.
        materials.release();
        nameCharacters.release();
        ranges.release();
    } else {
        closeRange();
    }
    // The name is the whole word, dots included; a missing one selects the default material.
    const char *name = " ";
    size_t nameLength = 1;
    if (scanner.nextWordOnLine()) {
        name = scanner.tokenText();
        nameLength = scanner.tokenLength();
    }
    for (unsigned m = 0; m < materials.getCount(); m++) {
        if (materials[m].length == nameLength &&
            std::memcmp(&nameCharacters[materials[m].offset], name, nameLength) == 0) {
            currentMaterial = m;
            return;
        }
    }
    const unsigned offset = nameCharacters.getCount();
    for (size_t i = 0; i < nameLength; i++) nameCharacters.add(name[i]);
    currentMaterial = materials.add(MaterialName{offset, unsigned(nameLength)});
}

bool ObjParser::readIndex(unsigned valuesSoFar, uint32_t &index) {
    const bool relative = scanner.skipChar('-');
    uint64_t number;
    if (!scanner.readDigits(number)) return fail("unreadable face corner");
    // 1 is the first value of the file, -1 the last one read before this face.
    if (number == 0 || number > valuesSoFar) return fail("face index outside the data read so far");
    index = relative ? uint32_t(valuesSoFar - number) : uint32_t(number - 1);
    return true;
}

bool ObjParser::readCorner(Corner &corner) {
    corner.texcoord = corner.normal = MissingIndex;
    if (!readIndex(positions.getCount(), corner.position)) return false;
    if (scanner.skipChar('/')) {
        if (scanner.peek() != '/' && !readIndex(texcoords.getCount(), corner.texcoord)) return false;
        if (scanner.skipChar('/') && !readIndex(normals.getCount(), corner.normal)) return false;
    }
    const char next = scanner.peek();
    if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '\0') {
        return fail("unreadable face corner");
    }
    return true;
}

void ObjParser::addTriangle(const Corner &a, const Corner &b, const Corner &c) {
    positionIndices.add(a.position);
    positionIndices.add(b.position);
    positionIndices.add(c.position);
    if (!texcoords.isEmpty()) {
        texcoordIndices.add(a.texcoord);
        texcoordIndices.add(b.texcoord);
        texcoordIndices.add(c.texcoord);
    }
    if (!normals.isEmpty()) {
        normalIndices.add(a.normal);
        normalIndices.add(b.normal);
        normalIndices.add(c.normal);
    }
}

bool ObjParser::readFace() {
    // A convex face is fanned around its first corner: corners 0 1 2 3 4 give (0 1 2), (0 2 3),
    // (0 3 4); a concave one is clipped into ears, unless it crosses itself or is bent so far off its
    // plane that an ear would face away. A face of fewer than three corners draws nothing and is
    // dropped.
    faceCorners.clear();
    Corner corner;
    while (scanner.skipBlanksOnLine()) {
        if (!readCorner(corner)) return false;
        faceCorners.add(corner);
    }
    if (faceCorners.getCount() < 3) return true;
    facePoints.clear();
    for (const Corner &c : faceCorners) {
        const float *p = positions[c.position].v;
        facePoints.add(vec3(p[0], p[1], p[2]));
    }
    const Array<unsigned> &triangles = triangulator.triangulate(facePoints.data(), facePoints.getCount());
    for (unsigned t = 0; t < triangles.getCount(); t += 3) {
        addTriangle(faceCorners[triangles[t]], faceCorners[triangles[t + 1]], faceCorners[triangles[t + 2]]);
    }
    return true;
}

uint32_t *copyIndices(const uint32_t *indices, uint32_t count) {
    uint32_t *copy = allocateArray<uint32_t>(count);
    std::memcpy(copy, indices, size_t(count) * sizeof(uint32_t));
    return copy;
}

void ObjParser::handOver(Model &model) {
    const unsigned materialCount = materials.getCount();
    const uint32_t cornerCount = positionIndices.getCount();

    // One batch per material, in list order; its corners are its ranges in file order.
    uint32_t *cursor = allocateArray<uint32_t>(materialCount);
    for (unsigned m = 0; m < materialCount; m++) cursor[m] = 0;
    for (const IndexRange &range : ranges) cursor[range.material] += range.count;
    uint32_t firstIndex = 0;
    for (unsigned m = 0; m < materialCount; m++) {
        model.appendBatch(firstIndex, cursor[m], 0, 0);
        firstIndex += cursor[m];
    }
    auto regroup = [&](const Array<uint32_t> &indices) {
        uint32_t *grouped = allocateArray<uint32_t>(cornerCount);
        for (unsigned m = 0; m < materialCount; m++) cursor[m] = model.getBatch(m).firstIndex;
        for (const IndexRange &range : ranges) {
            if (!range.count) continue;
            std::memcpy(grouped + cursor[range.material], &indices[range.first], range.count * sizeof(uint32_t));
            cursor[range.material] += range.count;
        }
        return grouped;
    };

    model.setIndexCount(cornerCount);
    model.appendStream(copyValues(positions), regroup(positionIndices), positions.getCount(), 3, AttributePosition);
    if (!texcoords.isEmpty()) {
        uint32_t *texcoordOrder = regroup(texcoordIndices);
        // Tangents and binormals are indexed like the texture coordinates and typed as them.
        uint32_t *tangentOrder = tangents.isEmpty() ? nullptr : copyIndices(texcoordOrder, cornerCount);
        uint32_t *binormalOrder = binormals.isEmpty() ? nullptr : copyIndices(texcoordOrder, cornerCount);
        model.appendStream(copyValues(texcoords), texcoordOrder, texcoords.getCount(), 2, AttributeTexcoord);
        if (tangentOrder) {
            model.appendStream(copyValues(tangents), tangentOrder, tangents.getCount(), 3, AttributeTexcoord);
        }
        if (binormalOrder) {
            model.appendStream(copyValues(binormals), binormalOrder, binormals.getCount(), 3, AttributeTexcoord);
        }
    }
    if (!normals.isEmpty()) {
        model.appendStream(copyValues(normals), regroup(normalIndices), normals.getCount(), 3, AttributeNormal);
    }
    std::free(cursor);
}

}  // namespace

bool readObj(Model &model, const char *fileName) {
    model.clearModel();
    ObjParser parser(fileName);
    return parser.read(model);
}
