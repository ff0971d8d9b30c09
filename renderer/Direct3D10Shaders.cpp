// Shader creation: compiling each stage, making its stage object, and building the record's constant
// buffers and its sorted constant, texture and sampler tables from reflection.
#include "renderer/Direct3D10Renderer.h"

#include "device/Device.h"
#include "hlsl/ShaderCompiler.h"
#include "hlsl/ShaderReflection.h"
#include "platform/MessageBox.h"
#include "renderer/NameTable.h"
#include "renderer/ShaderFile.h"

#include <cstdlib>
#include <cstring>

namespace {

// Indexed by stage number, so the order must match StageVertex, StageGeometry and the pixel stage,
// as must the texts and lines arrays in addShader.
const char *const stageProfiles[StageCount] = {"vs_4_0", "gs_4_0", "ps_4_0"};

// The copy is malloc'ed and owned by the entry it is stored in; releaseShaderRecord, or the
// failure path of addShader, gives it back with free.
char *copyName(const char *name) {
    size_t length = std::strlen(name) + 1;
    char *copy = static_cast<char *>(std::malloc(length));
    if (!copy) std::abort();
    std::memcpy(copy, name, length);
    return copy;
}

template <typename T>
T *allocateZeroed(size_t count) {
    // A count of zero still asks for one item, because calloc may return null for an empty request
    // and that would be taken for running out of memory. A constant buffer of size 0 therefore
    // gets a one-byte copy.
    T *items = static_cast<T *>(std::calloc(count ? count : 1, sizeof(T)));
    if (!items) std::abort();
    return items;
}

// Entries of the stages before this one are searched; an entry a stage adds itself is never shared
// with the same stage.
template <typename Entry>
int findEarlier(const Array<Entry> &entries, unsigned stageStart, const char *name) {
    // Relies on entries staying in the order they were added, so the arrays may be sorted only
    // after the last stage has been collected.
    for (unsigned i = 0; i < stageStart; i++)
        if (compareNames(entries[i].name, name) == 0) return int(i);
    return -1;
}

// Moves the collected entries into an array of exactly their number, sorted by name.
template <typename Entry>
Entry *finishTable(Array<Entry> &entries, uint32_t &count) {
    count = entries.getCount();
    if (count == 0) return nullptr;
    Entry *table = allocateZeroed<Entry>(count);
    // The raw copy takes the name pointers along, so from here the table owns the names and the
    // working array must not free them.
    std::memcpy(static_cast<void *>(table), entries.data(), sizeof(Entry) * count);
    sortByName(table, count);
    return table;
}

// A buffer index of -1, with null data and zero room, marks a stage that doesn't use the constant;
// 0 can't serve because it is a valid buffer index.
ConstantEntry newConstant(const char *name) {
    ConstantEntry entry{};
    entry.name = copyName(name);
    for (int s = 0; s < StageCount; s++) entry.buffer[s] = -1;
    return entry;
}

StageBinding newBinding(const char *name) {
    StageBinding binding{};
    binding.name = copyName(name);
    for (int s = 0; s < StageCount; s++) binding.slot[s] = -1;
    return binding;
}

}  // namespace

// Works in three passes over the stages: compile and reflect, build constant buffers, then collect
// textures and samplers. The result is the record's index in shaders, or -1 on failure. A null
// text leaves that stage out, but at least one must be given.
int Direct3D10Renderer::addShader(const char *vertexText, const char *geometryText, const char *fragmentText,
                                  int vertexLine, int geometryLine, int fragmentLine, const char *header,
                                  const char *extra, const char *fileName, int, int, int) {
    const char *texts[StageCount] = {vertexText, geometryText, fragmentText};
    const int lines[StageCount] = {vertexLine, geometryLine, fragmentLine};
    if (!vertexText && !geometryText && !fragmentText) return -1;

    ShaderRecord record{};
    ShaderReflection *reflections[StageCount] = {};
    Array<ConstantEntry> constants;
    // Usable only until the constants go through finishTable. Before that the names belong to the
    // working array and record.constantCount is 0, so each is freed once; afterwards both loops
    // would free the same names.
    auto fail = [&]() {
        for (ShaderReflection *&reflection : reflections) releaseObject(reflection);
        for (ConstantEntry &entry : constants) std::free(entry.name);
        releaseShaderRecord(record);
        return -1;
    };

    for (int s = 0; s < StageCount; s++) {
        if (!texts[s]) continue;
        TextBuffer source = ShaderFile::stageSource(extra, header, lines[s], texts[s]);
        ShaderCode *code = nullptr;
        Blob *errors = nullptr;
        // Matrices are packed by rows, so constant data has to be written in that layout. Each
        // stage's entry point is called main.
        Result compiled = compileShader(source.str(), source.getLength(), fileName, "main", stageProfiles[s],
                                        CompilePackMatrixRowMajor | CompileEnableStrictness, &code, &errors);
        // Failures are only noted here, so the code and error blobs are released on one path
        // whatever happened; a half-finished stage then goes through fail, which also drops the
        // objects of earlier stages.
        bool created = false;
        if (!succeeded(compiled) || !code) {
            showError(errors && errors->getBufferSize() ? errors->text() : "Couldn't compile shader");
        } else {
            Result made = s == StageVertex     ? device->createVertexShader(code, &record.vertexShader)
                          : s == StageGeometry ? device->createGeometryShader(code, &record.geometryShader)
                                               : device->createPixelShader(code, &record.pixelShader);
            if (succeeded(made)) {
                created = true;
                // Only the vertex stage has its input signature kept. It must be fetched now,
                // since the bytecode is released at the end of this pass.
                if (s == StageVertex && !succeeded(getInputSignature(code, &record.inputSignature))) created = false;
                if (!succeeded(reflectShader(code, &reflections[s]))) created = false;
            }
        }
        releaseObject(code);
        releaseObject(errors);
        if (!created) return fail();
    }

    // Constant buffers, with one CPU copy and dirty flag each, and the constants they hold.
    for (int s = 0; s < StageCount; s++) {
        if (!reflections[s]) continue;
        ShaderDesc desc;
        reflections[s]->getDesc(desc);
        uint32_t bufferCount = desc.constantBuffers;
        if (bufferCount == 0) continue;
        // All three arrays start zeroed and are in place before the count is set, so cleanup can
        // run at any point. If buffer 1 of 3 fails, entries 1 and 2 are still null.
        record.constantBuffers[s] = allocateZeroed<Buffer *>(bufferCount);
        record.constantCopies[s] = allocateZeroed<unsigned char *>(bufferCount);
        record.dirty[s] = allocateZeroed<uint8_t>(bufferCount);
        record.constantBufferCount[s] = bufferCount;
        // Fixed before the stage adds anything. If the vertex stage added 5 constants, the
        // geometry stage searches entries 0 to 4 only, even while its own are appended from 5 on.
        unsigned stageStart = constants.getCount();
        for (uint32_t b = 0; b < bufferCount; b++) {
            ShaderBufferDesc bufferDesc;
            if (!succeeded(reflections[s]->getConstantBufferDesc(b, bufferDesc))) return fail();
            BufferDesc deviceDesc;
            deviceDesc.byteWidth = bufferDesc.size;
            deviceDesc.usage = UsageDefault;
            deviceDesc.bindFlags = BindConstantBuffer;
            if (!succeeded(device->createBuffer(deviceDesc, nullptr, &record.constantBuffers[s][b]))) {
                showError("Couldn't create constant buffer");
                return fail();
            }
            // Constant entries point into this block, so it must neither move nor be freed while
            // the record is in use.
            unsigned char *copy = record.constantCopies[s][b] = allocateZeroed<unsigned char>(bufferDesc.size);
            for (uint32_t v = 0; v < bufferDesc.variables; v++) {
                ShaderVariableDesc variable;
                // Skipping variables that start at or past the end keeps the room subtraction
                // below from wrapping around.
                if (!succeeded(reflections[s]->getVariableDesc(b, v, variable)) || !variable.name ||
                    variable.startOffset >= bufferDesc.size)
                    continue;
                int found = s == StageVertex ? -1 : findEarlier(constants, stageStart, variable.name);
                if (found < 0) found = int(constants.add(newConstant(variable.name)));
                // The reference is taken after add, since adding can move the entries to new
                // storage.
                ConstantEntry &entry = constants[unsigned(found)];
                entry.data[s] = copy + variable.startOffset;
                entry.buffer[s] = int(b);
                // Room runs to the end of the buffer, not of the variable: at offset 48 in a
                // 64-byte buffer it is 16, even for a 4-byte variable.
                entry.room[s] = bufferDesc.size - variable.startOffset;
            }
        }
    }
    record.constants = finishTable(constants, record.constantCount);

    // Texture and sampler names with each stage's slot.
    Array<StageBinding> textureNames, samplerNames;
    for (int s = 0; s < StageCount; s++) {
        if (!reflections[s]) continue;
        ShaderDesc desc;
        reflections[s]->getDesc(desc);
        // Textures and samplers are counted separately, so each table needs its own starting point
        // for the search of earlier stages.
        unsigned textureStart = textureNames.getCount(), samplerStart = samplerNames.getCount();
        for (uint32_t r = 0; r < desc.boundResources; r++) {
            ShaderInputBindDesc binding;
            if (!succeeded(reflections[s]->getResourceBindingDesc(r, binding)) || !binding.name) continue;
            // Other kinds of bound resource, constant buffers among them, are passed over here.
            Array<StageBinding> *table = binding.type == ShaderInputTexture   ? &textureNames
                                         : binding.type == ShaderInputSampler ? &samplerNames
                                                                               : nullptr;
            if (!table) continue;
            unsigned stageStart = table == &textureNames ? textureStart : samplerStart;
            int found = findEarlier(*table, stageStart, binding.name);
            // A name used by two stages keeps one entry with two slots: a texture at slot 0 in the
            // vertex stage and slot 3 in the pixel stage gives 0 and 3, with -1 for the geometry
            // stage.
            if (found < 0) found = int(table->add(newBinding(binding.name)));
            (*table)[unsigned(found)].slot[s] = int(binding.bindPoint);
        }
    }
    record.textures = finishTable(textureNames, record.textureCount);
    record.samplers = finishTable(samplerNames, record.samplerCount);

    for (ShaderReflection *&reflection : reflections) releaseObject(reflection);
    // The stored record takes over the objects, buffers and tables; the local one is not released.
    return int(shaders.add(record));
}

// Also takes a partly built record, as addShader's failure path passes one.
void Direct3D10Renderer::releaseShaderRecord(ShaderRecord &record) {
    releaseObject(record.vertexShader);
    releaseObject(record.geometryShader);
    releaseObject(record.pixelShader);
    releaseObject(record.inputSignature);
    for (int s = 0; s < StageCount; s++) {
        // The buffers and copies go first, because the arrays freed after this loop hold the only
        // pointers to them.
        for (uint32_t b = 0; b < record.constantBufferCount[s]; b++) {
            if (record.constantBuffers[s]) releaseObject(record.constantBuffers[s][b]);
            if (record.constantCopies[s]) std::free(record.constantCopies[s][b]);
        }
        std::free(record.constantBuffers[s]);
        std::free(record.constantCopies[s]);
        std::free(record.dirty[s]);
    }
    for (uint32_t i = 0; i < record.constantCount; i++) std::free(record.constants[i].name);
    for (uint32_t i = 0; i < record.textureCount; i++) std::free(record.textures[i].name);
    for (uint32_t i = 0; i < record.samplerCount; i++) std::free(record.samplers[i].name);
    std::free(record.constants);
    std::free(record.textures);
    std::free(record.samplers);
    // Clearing the pointers and counts means a second call finds nothing left to free.
    record = ShaderRecord{};
}
