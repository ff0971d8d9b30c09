// The context's queries: events and timestamps, through OpenGL fences and timer queries.
#include "device/DeviceContext.h"

#include <epoxy/gl.h>

#include <cstring>

// Lets the caller follow the GPU's progress without blocking. Ending a query puts a marker in the
// command stream, a timer query for a timestamp and a fence for other kinds, and getData polls
// that marker, answering False until the GPU has passed it. The ended flag links the calls:
// getData refuses a query that has not been ended.
void DeviceContext::begin(Query *query) {
    counters.note(DeviceCall::Begin);
    // Only the disjoint query brackets work; the others have no begin, and it is ignored for them.
    if (query && query->getDesc().query == QueryTimestampDisjoint) query->ended = false;
}

void DeviceContext::end(Query *query) {
    counters.note(DeviceCall::End);
    if (!query) return;
    if (query->getDesc().query == QueryTimestamp) {
        glQueryCounter(query->glQuery, GL_TIMESTAMP);
    } else {
        // A query can be ended again and again; the old fence is deleted first or it would leak.
        if (query->glFence) glDeleteSync(static_cast<GLsync>(query->glFence));
        query->glFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    query->ended = true;
}

// A null data pointer asks only whether the result is ready, and the size is then not checked.
Result DeviceContext::getData(Query *query, void *data, uint32_t size, uint32_t) {
    counters.note(DeviceCall::GetData);
    if (!query || !query->ended) return Result::InvalidArgument;
    const QueryKind kind = query->getDesc().query;
    const uint32_t needed = kind == QueryTimestamp           ? uint32_t(sizeof(uint64_t))
                            : kind == QueryTimestampDisjoint ? uint32_t(sizeof(QueryDataTimestampDisjoint))
                                                             : uint32_t(sizeof(int32_t));
    if (data && size < needed) return Result::InvalidArgument;
    if (kind == QueryTimestamp) {
        GLint available = 0;
        glGetQueryObjectiv(query->glQuery, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            // Unsent commands might never finish, and a caller polling in a loop would wait
            // forever.
            glFlush();
            return Result::False;
        }
        GLuint64 ticks = 0;
        glGetQueryObjectui64v(query->glQuery, GL_QUERY_RESULT, &ticks);
        if (data) *static_cast<uint64_t *>(data) = ticks;
        return Result::Ok;
    }
    // The zero timeout makes this a poll, and the flag flushes as the timestamp path does.
    GLenum status = glClientWaitSync(static_cast<GLsync>(query->glFence), GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    if (status == GL_WAIT_FAILED) return Result::Failed;
    if (status == GL_TIMEOUT_EXPIRED) return Result::False;
    if (!data) return Result::Ok;
    if (kind == QueryTimestampDisjoint) {
        // OpenGL timestamps count nanoseconds, and its clock does not jump.
        QueryDataTimestampDisjoint result;
        result.frequency = 1000000000u;
        result.disjoint = 0;
        std::memcpy(data, &result, sizeof(result));
    } else {
        *static_cast<int32_t *>(data) = 1;
    }
    return Result::Ok;
}
