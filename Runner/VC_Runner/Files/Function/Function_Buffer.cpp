/*
 * Carries out the script calls on buffers: creating, reading and writing, files, copies, hashes,
 * base64, surfaces and compression. Most bodies turn the first argument into a buffer pointer,
 * stop if there is none, and leave the work to a method of the buffer. The strided copy is the
 * exception and moves the bytes itself. Calls that make a new buffer return a reference to it, and
 * keep -1 when loading, decoding or compressing gives nothing. Registration creates the buffer
 * locks before it adds the names, because deletion takes one of them.
 */
#include "Function_Buffer.h"

#include "Buffer_Main.h"
#include "Buffer_Surface.h"
#include "Code_Args.h"
#include "Code_Error.h"
#include "Buffer_Async.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Console.h"
#include "IBuffer.h"
#include "Mutex.h"

#include <algorithm>
#include <numeric>

namespace {

using Args = RValue*;

int32_t BufferIndexArg(Args args, int n) {
    // The table's capacity is read at each call, so the bound follows the table's present size. No
    // existence test is passed in; a slot within the bound may still be empty, which is why
    // callers go on to Buffer_Get.
    return Arg_GetRefIndex(args, n, REF_BUFFER, Buffer_TableCapacity(), nullptr, false, false);
}

// The buffer argument n; reports "Illegal Buffer Index %d" (or the accessor's own error) and
// gives null when there is none.
IBuffer* BufferArg(Args args, int n) {
    const int32_t index = BufferIndexArg(args, n);
    IBuffer* buffer = Buffer_Get(index);
    // The error may be trapped, so null still comes back and each caller has to test it before
    // use.
    if (!buffer) Error_Report("Illegal Buffer Index %d", index);
    return buffer;
}

// The quiet form of buffer_exists and the type and alignment queries: kinds that cannot name a
// buffer, references of other types and numbers outside the table give null without an error.
IBuffer* QuietBufferArg(Args args, int n) {
    // Filtering by kind first means that values such as undefined or arrays never reach the
    // argument reader, so a script can ask about anything without raising an error.
    switch (RValue_Kind(&args[n])) {
        case KIND_NUMBER: case KIND_STRING: case KIND_INT32: case KIND_INT64: case KIND_BOOL: case KIND_REF: break;
        default: return nullptr;
    }
    return Buffer_Get(static_cast<int32_t>(Arg_GetRef(args, n, REF_BUFFER, true)));
}

void F_Create(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    // Set before any argument is checked, so each failing path below leaves -1 behind.
    RValue_SetReal(&result, -1);
    const int32_t size = Arg_GetInt32(args, 0);
    const int32_t type = Arg_GetInt32(args, 1);
    const int32_t alignment = Arg_GetInt32(args, 2);
    if (size < 0) return Error_Report("buffer_create: Illegal size %d", size);
    // Both ends are allowed: 1 and 1024 pass, 0 and 1025 are refused. A size of 0 is accepted by
    // the test above.
    if (alignment < 1 || alignment > 1024) return Error_Report("buffer_create: Illegal alignment size %d", alignment);
    const int32_t index = Buffer_Create(size, type, alignment);
    // A negative index means no buffer was made; wrapping it in a reference would make the failure
    // look like a buffer.
    if (index >= 0) RValue_SetRef(&result, REF_BUFFER, index);
}

void F_Delete(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    const int32_t index = BufferIndexArg(args, 0);
    int32_t inUse = 0;
    {
        // The lookup and the read of the pending count happen under one lock, so the buffer cannot
        // be swapped out between them by code that holds the same lock. The count is copied out so
        // that the error and the free run after the lock is released.
        MutexScope lock(Buffer_AllocLock());
        IBuffer* buffer = Buffer_Get(index);
        // An empty slot ends the call without a message, unlike the built-ins that use BufferArg.
        if (!buffer) return;
        inUse = buffer->m_asyncRefs;
    }
    // Pending loads write into the buffer later: it stays.
    if (inUse > 0) return Error_Report("Cannot delete buffer, it's in use by %d others", inUse);
    Buffer_Free(index);
}

void F_Write(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    // The value is passed on unconverted; Write receives the type from argument 1 and the raw
    // value from argument 2. Its status becomes the script's result.
    if (IBuffer* b = BufferArg(args, 0)) RValue_SetReal(&result, b->Write(Arg_GetInt32(args, 1), &args[2]));
}

void F_Read(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, 0);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    // Read fills a local first, so result keeps its 0 if the error path below is taken. The local
    // is initialised because its kind is examined even after a failed read.
    RValue value;
    RValue_InitUndefined(&value);
    value.flags = 0;
    const int32_t status = b->Read(Arg_GetInt32(args, 1), &value);
    // All three conditions are needed. A stored -3 read with BUFFER_OK is an ordinary value and
    // goes to the script, and so does whatever a failed read left if it is not the number -3.
    if (status != BUFFER_OK && RValue_Kind(&value) == KIND_NUMBER && value.real == -3.0)
        return Error_Report("Attempting to read from outside the buffer, returning 0");
    RValue_Free(&result);
    // Whatever the local holds passes to result with this assignment, so the local is not freed
    // afterwards.
    result = value;
}

void F_Poke(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (IBuffer* b = BufferArg(args, 0)) b->Poke(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &args[3]);
}

void F_Peek(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (IBuffer* b = BufferArg(args, 0)) b->Peek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &result);
}

void F_Seek(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    if (IBuffer* b = BufferArg(args, 0)) RValue_SetReal(&result, b->Seek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

void F_Save(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, 0);
    // Start 0 and length -1 ask for everything; F_SaveExt takes both from the script instead.
    if (IBuffer* b = BufferArg(args, 0)) b->Save(Arg_GetString(args, 1), 0, -1);
}

void F_SaveExt(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (IBuffer* b = BufferArg(args, 0)) b->Save(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}

void F_Load(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    const char* name = Arg_GetString(args, 0);
    // The new buffer belongs to this function until Buffer_Adopt puts it in the table. A failed
    // load therefore has to delete it here, and no index is used up.
    auto* buffer = new Buffer_Standard();
    if (!buffer->Load(name, 0, -1, 0)) {
        delete buffer;
        // A missing file is only a console line, so the game goes on and can test for -1.
        g_DebugConsole->Output("ERROR!!! :: Failed to open file: %s for buffer_load()\n", name);
        return;
    }
    RValue_SetRef(&result, REF_BUFFER, Buffer_Adopt(buffer));
}

void F_LoadExt(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    // Loads into an existing buffer: the whole file, placed from the offset in argument 2.
    // F_LoadPartial also lets the script choose the part of the file.
    if (IBuffer* b = BufferArg(args, 0)) b->Load(Arg_GetString(args, 1), 0, -1, Arg_GetInt32(args, 2));
}

void F_LoadPartial(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (IBuffer* b = BufferArg(args, 0))
        b->Load(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

void F_Copy(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, 0);
    const int32_t sourceIndex = BufferIndexArg(args, 0);
    const int32_t destinationIndex = BufferIndexArg(args, 3);
    // Source and destination are looked up separately instead of through BufferArg, so the message
    // can say which of the two is wrong.
    IBuffer* source = Buffer_Get(sourceIndex);
    if (!source) return Error_Report("Illegal Source Buffer Index %d", sourceIndex);
    IBuffer* destination = Buffer_Get(destinationIndex);
    if (!destination) return Error_Report("Illegal Destination Buffer Index %d", destinationIndex);
    // Compares the pointers after both lookups, so two different argument forms naming one buffer
    // are caught as well.
    if (source == destination) return Error_Report("Source and Destination buffers can't be the same");
    source->CopyTo(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), destination, Arg_GetInt32(args, 4));
}

// The number of elements after which a side's element starts repeat exactly: a wrap buffer's
// come round every size / gcd(stride, size); a stride of 0 repeats at once; 0 for none.
int64_t StridePeriod(const IBuffer& b, int64_t stride) {
    if (b.m_type == BUFFER_WRAP) {
        // The remainder in C++ keeps the sign of its left side, so the size is added to bring a
        // negative stride into 0 to size - 1: with size 12, -4 becomes 8. The size must be above
        // 0, which the caller has checked.
        const int64_t step = ((stride % b.m_size) + b.m_size) % b.m_size;
        // With size 12 and stride 8 the gcd is 4 and the period 3: the starts run 0, 8, 4 and then
        // 0 again.
        return step == 0 ? 1 : b.m_size / std::gcd(step, int64_t(b.m_size));
    }
    // Without wrapping, a stride other than 0 reaches a new place each time, so there is no
    // period.
    return stride == 0 ? 1 : 0;
}

void F_CopyStride(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, 0);
    const int32_t sourceIndex = Arg_GetInt32(args, 0);
    const int32_t destinationIndex = Arg_GetInt32(args, 5);
    IBuffer* source = Buffer_Get(sourceIndex);
    if (!source) return Error_Report("Illegal Source Buffer Index %d", sourceIndex);
    IBuffer* destination = Buffer_Get(destinationIndex);
    if (!destination) return Error_Report("Illegal Destination Buffer Index %d", destinationIndex);
    // Sizes, counts, strides and offsets are held in 64 bits, because a stride times a count can
    // go far beyond 32 bits.
    const int64_t size = Arg_GetInt32(args, 2);
    const int64_t count = Arg_GetInt32(args, 4);
    if (size < 0) return Error_Report("Size cannot be a negative number");
    if (count < 0) return Error_Report("Count cannot be a negative number");
    if (source == destination) return Error_Report("Source and Destination buffers can't be the same");
    const int64_t sourceStride = Arg_GetInt32(args, 3);
    const int64_t destinationStride = Arg_GetInt32(args, 7);
    int64_t sourceOffset = Arg_GetInt32(args, 1);
    int64_t destinationOffset = Arg_GetInt32(args, 6);
    // Runs after the checks, so bad arguments are reported even when nothing would be copied. It
    // also rules out an empty source, whose size is used as a divisor further down.
    if (size == 0 || count == 0 || source->m_size <= 0) return;
    // A negative offset counts back from the end, for every buffer type: with length 10, -3 gives
    // 7, -13 also gives 7 and -10 gives 0. An empty buffer has no end to count from, so its offset
    // is left alone.
    auto bringIn = [](int64_t offset, int64_t length) {
        return offset < 0 && length > 0 ? (length + offset % length) % length : offset;
    };
    sourceOffset = bringIn(sourceOffset, source->m_size);
    destinationOffset = bringIn(destinationOffset, destination->m_size);
    if (destination->m_type == BUFFER_GROW) {
        // With a negative stride the first element lies furthest out, hence the maximum of the
        // first and last starts. Offset 0, stride 8, count 3 and size 4 give 16 + 4 = 20; offset
        // 16 with stride -8 gives 20 too.
        const int64_t end = std::max(destinationOffset + destinationStride * (count - 1), destinationOffset) + size;
        // Growing once up front avoids a resize per element. A request above the maximum is not
        // grown for, so the copy then stops at the present end of the buffer.
        if (end > destination->m_size && end <= BUFFER_MAX_SIZE) destination->Resize(static_cast<int32_t>(end));
    }
    // Tested only after the resize, since a growing buffer of size 0 may just have been given
    // room. From here on both sizes can be divisors.
    if (destination->m_size <= 0) return;
    const bool sourceWraps = source->m_type == BUFFER_WRAP;
    const bool destinationWraps = destination->m_type == BUFFER_WRAP;
    // Repeated elements write the same bytes to the same places again, and within an element only
    // the last turn round a wrapping destination survives: neither changes the outcome, so a huge
    // request stays bounded by the buffers' sizes.
    int64_t first = 0;
    const int64_t sourcePeriod = StridePeriod(*source, sourceStride);
    const int64_t destinationPeriod = StridePeriod(*destination, destinationStride);
    // A period of 0 on either side means that side never repeats, so every element has to be
    // walked.
    if (sourcePeriod > 0 && destinationPeriod > 0) {
        // Both sides are back at their starting places together after the least common multiple.
        // Periods 3 and 4 give 12, so a count of 100 starts at element 88 and walks the last 12.
        const int64_t period = std::lcm(sourcePeriod, destinationPeriod);
        if (count > period) first = count - period;
    }
    // (A source that does not wrap may end the copy inside an element, so its bytes are all walked.)
    const int64_t skip =
        sourceWraps && destinationWraps && size > destination->m_size ? size - destination->m_size : 0;
    for (int64_t i = first; i < count; ++i) {
        // Skip moves both sides by the same amount, so each byte keeps its partner. A size of 100
        // into a wrapping destination of 16 gives 84, and only the final 16 bytes of each element
        // are written, which still cover the whole destination.
        int64_t s = sourceOffset + i * sourceStride + skip;
        int64_t d = destinationOffset + i * destinationStride + skip;
        for (int64_t j = skip; j < size; ++j, ++s, ++d) {
            int64_t from = s;
            int64_t to = d;
            if (from < 0 || from >= source->m_size) {
                // Leaving a buffer that does not wrap ends the whole copy, not just this element.
                // Bytes written so far stay.
                if (!sourceWraps) return;
                // Handles both directions: with size 10, 13 becomes 3 and -3 becomes 7.
                from = ((from % source->m_size) + source->m_size) % source->m_size;
            }
            if (to < 0 || to >= destination->m_size) {
                if (!destinationWraps) return;
                to = ((to % destination->m_size) + destination->m_size) % destination->m_size;
            }
            destination->m_data[to] = source->m_data[from];
            // The used size only rises, to one past the highest byte written, so overwriting
            // earlier bytes does not shorten the buffer's contents.
            if (to + 1 > destination->m_usedSize) destination->m_usedSize = static_cast<int32_t>(to + 1);
        }
    }
}

void F_Exists(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetBool(&result, QuietBufferArg(args, 0) != nullptr);
}

void F_GetType(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    IBuffer* b = QuietBufferArg(args, 0);
    // -1 stands for no buffer, so this query can be made on any value without an error.
    RValue_SetReal(&result, b ? static_cast<double>(b->m_type) : -1);
}

void F_GetAlignment(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    IBuffer* b = QuietBufferArg(args, 0);
    RValue_SetReal(&result, b ? b->m_alignment : -1);
}

void F_Fill(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    // The order changes here: the script's fifth argument goes second and its third and fourth
    // follow. Swapping them back would mix up numbers that all look alike to the compiler.
    if (IBuffer* b = BufferArg(args, 0))
        b->Fill(Arg_GetInt32(args, 1), Arg_GetInt32(args, 4), Arg_GetInt32(args, 2), &args[3], -1, true);
}

void F_GetSize(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    // This is the allocated size; the used size, which the audio built-ins check against, is a
    // separate field.
    if (IBuffer* b = BufferArg(args, 0)) RValue_SetReal(&result, b->m_size);
}

void F_Tell(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    if (IBuffer* b = BufferArg(args, 0)) RValue_SetReal(&result, b->m_position);
}

void F_Resize(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (IBuffer* b = BufferArg(args, 0)) b->Resize(Arg_GetInt32(args, 1));
}

void F_MD5(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    // The hash methods write result themselves and receive arguments 1 and 2 as given, with no
    // range check at this level. SHA1, CRC32 and the base64 encoder are called the same way.
    if (IBuffer* b = BufferArg(args, 0)) b->MD5(&result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_SHA1(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (IBuffer* b = BufferArg(args, 0)) b->SHA1(&result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_CRC32(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (IBuffer* b = BufferArg(args, 0)) b->CRC32(&result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_Base64Encode(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (IBuffer* b = BufferArg(args, 0)) b->Base64Encode(&result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_Base64Decode(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    auto* buffer = new Buffer_Standard();
    // Follows the ownership pattern of F_Load: delete on failure, adopt on success. A text that
    // cannot be decoded gives -1 without a console line.
    if (!buffer->Base64Decode(Arg_GetString(args, 0), 0, -1)) {
        delete buffer;
        return;
    }
    RValue_SetRef(&result, REF_BUFFER, Buffer_Adopt(buffer));
}

void F_Base64DecodeExt(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    // Decodes into an existing buffer from the offset in argument 2, and creates nothing.
    if (IBuffer* b = BufferArg(args, 0)) b->Base64Decode(Arg_GetString(args, 1), Arg_GetInt32(args, 2), -1);
}

void F_SizeOf(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, Buffer_SizeOfType(Arg_GetInt32(args, 0)));
}

void F_GetAddress(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_Free(&result);
    // The result is made a complete null pointer value first, so a bad buffer index leaves null
    // behind. On success the script gets the address of the buffer's own block, not of a copy.
    result.ptr = nullptr;
    result.flags = 0;
    result.kind = KIND_PTR;
    if (IBuffer* b = BufferArg(args, 0)) result.ptr = b->m_data;
}

// The surface argument; false (after the message) when there is none.
bool SurfaceArg(Args args, int n, int32_t* surface) {
    *surface = Arg_GetRefChecked(args, n, REF_SURFACE, nullptr, true, false);
    // Surfaces are asked about through the installed hooks, so this code does not call the
    // graphics side directly. The index is stored in the caller's variable even when the check
    // fails.
    if (!Buffer_SurfaceHooks().exists(*surface)) {
        Error_Report("surface does not exist %d", *surface);
        return false;
    }
    return true;
}

void F_GetSurface(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    IBuffer* b = BufferArg(args, 0);
    int32_t surface = -1;
    // The buffer is tested first, so a bad buffer does not lead to a second message about the
    // surface.
    if (!b || !SurfaceArg(args, 1, &surface)) return;
    // GetSurface takes no offset, so the buffer's position is moved there beforehand and the
    // script's earlier position is lost. F_SetSurface passes its offset as an argument instead and
    // does no seek here.
    b->Seek(BUFFER_SEEK_START, Arg_GetInt32(args, 2));
    b->GetSurface(surface);
}

void F_SetSurface(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    IBuffer* b = BufferArg(args, 0);
    int32_t surface = -1;
    if (!b || !SurfaceArg(args, 1, &surface)) return;
    b->SetSurface(surface, Arg_GetInt32(args, 2));
}

void F_SetUsedSize(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    const int32_t size = Arg_GetInt32(args, 1);
    if (size < 0) return Error_Report("Illegal size passed to buffer_set_used_size %d", size);
    // The used size can rise but not fall, and stops at the allocated size: with 10 used of 32,
    // asking for 4 keeps 10, asking for 20 gives 20 and asking for 50 gives 32.
    b->m_usedSize = std::min(std::max(b->m_usedSize, size), b->m_size);
}

// A compressed or inflated block as a new buffer of the source's type and alignment.
void NewBufferFromBlock(RValue& result, const IBuffer& source, uint8_t* block, int32_t length) {
    // No block means the operation failed; result then keeps the -1 its caller set.
    if (!block) return;
    const int32_t index = Buffer_CreateFromData(block, length, true, static_cast<int32_t>(source.m_type), source.m_alignment);
    RValue_SetRef(&result, REF_BUFFER, index);
}

void F_Compress(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    // Looks the buffer up directly instead of through BufferArg, so that the message can name the
    // built-in.
    IBuffer* b = Buffer_Get(BufferIndexArg(args, 0));
    if (!b) return Error_Report("Error in buffer_compress(): Illegal Buffer Index");
    int32_t length = 0;
    // The length comes back through the last parameter, because the compressed size is known only
    // afterwards. It means something only when a block was returned.
    uint8_t* block = b->Compress(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &length);
    NewBufferFromBlock(result, *b, block, length);
}

void F_Decompress(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetReal(&result, -1);
    IBuffer* b = Buffer_Get(BufferIndexArg(args, 0));
    if (!b) return Error_Report("Error in buffer_decompress(): Illegal Buffer Index");
    int32_t length = 0;
    // No range is taken, unlike in F_Compress: the buffer decides for itself what to inflate.
    uint8_t* block = b->Decompress(&length);
    NewBufferFromBlock(result, *b, block, length);
}

}  // namespace

void InitFunctions_Buffers() {
    // Has to come before any script can run, since F_Delete takes the allocation lock.
    Buffer_CreateLocks();
    // The number is the argument count and has to cover the highest args index the body reads:
    // F_CopyStride, for example, reads up to args[7] and is registered with 8.
    Function_Add("buffer_create", F_Create, 3, false);
    Function_Add("buffer_delete", F_Delete, 1, false);
    Function_Add("buffer_write", F_Write, 3, false);
    Function_Add("buffer_read", F_Read, 2, false);
    Function_Add("buffer_poke", F_Poke, 4, false);
    Function_Add("buffer_peek", F_Peek, 3, false);
    Function_Add("buffer_seek", F_Seek, 3, false);
    Function_Add("buffer_save", F_Save, 2, false);
    Function_Add("buffer_save_ext", F_SaveExt, 4, false);
    Function_Add("buffer_load", F_Load, 1, false);
    Function_Add("buffer_load_ext", F_LoadExt, 3, false);
    Function_Add("buffer_load_partial", F_LoadPartial, 5, false);
    // The asynchronous built-ins are added by their own module, but at this place in the sequence.
    BufferAsync_RegisterFunctions();
    Function_Add("buffer_copy", F_Copy, 5, false);
    Function_Add("buffer_copy_stride", F_CopyStride, 8, false);
    Function_Add("buffer_exists", F_Exists, 1, false);
    Function_Add("buffer_get_type", F_GetType, 1, false);
    Function_Add("buffer_get_alignment", F_GetAlignment, 1, false);
    Function_Add("buffer_fill", F_Fill, 5, false);
    Function_Add("buffer_get_size", F_GetSize, 1, false);
    Function_Add("buffer_tell", F_Tell, 1, false);
    Function_Add("buffer_resize", F_Resize, 2, false);
    Function_Add("buffer_md5", F_MD5, 3, false);
    Function_Add("buffer_sha1", F_SHA1, 3, false);
    Function_Add("buffer_crc32", F_CRC32, 3, false);
    Function_Add("buffer_base64_encode", F_Base64Encode, 3, false);
    Function_Add("buffer_base64_decode", F_Base64Decode, 1, false);
    Function_Add("buffer_base64_decode_ext", F_Base64DecodeExt, 3, false);
    Function_Add("buffer_sizeof", F_SizeOf, 1, false);
    Function_Add("buffer_get_address", F_GetAddress, 1, false);
    Function_Add("buffer_get_surface", F_GetSurface, 3, false);
    Function_Add("buffer_set_surface", F_SetSurface, 3, false);
    Function_Add("buffer_set_used_size", F_SetUsedSize, 2, false);
    // The vertex-buffer copies come with the vertex buffers.
    Function_AddNotImplemented({"buffer_create_from_vertex_buffer", "buffer_create_from_vertex_buffer_ext",
                                "buffer_copy_from_vertex_buffer"});
    Function_Add("buffer_compress", F_Compress, 3, false);
    Function_Add("buffer_decompress", F_Decompress, 1, false);
}
