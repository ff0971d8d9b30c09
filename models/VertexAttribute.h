// How one attribute of a vertex is laid out: which stream it comes from, what it means, in what
// format and with how many components. Models describe their unified vertices with these and the
// renderer turns them into input layouts.
#pragma once

enum AttributeType {
    AttributeGeneric = 0,
    AttributePosition = 1,
    AttributeTexcoord = 2,
    AttributeNormal = 3,
    AttributeTangent = 4,
    AttributeBinormal = 5,
};

enum AttributeFormat {
    AttributeFloat = 0,
    AttributeHalf = 1,
    AttributeUnsignedByte = 2,  // normalised to 0..1
};

struct VertexAttribute {
    int stream;  // 0..7
    int type;    // AttributeType
    int format;  // AttributeFormat
    int size;    // components, 1..4
};
