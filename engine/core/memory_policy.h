#pragma once
// How the process's allocator treats the big blocks pictures live in.

namespace engine {

// Blocks of up to some full-screen pictures come from the heap rather than from mappings of
// their own, and what a replaced scene frees stays there for the next scene's pictures instead
// of going back to the system. Memory fresh from the system costs a page fault for every 4 KiB
// first touched: here some 4 ms for one 1024 × 768 texture, and 1.5 ms more to give it back, in
// the frame of the tap that builds a level. Once per process, before the first scene; the peak
// stays what it was.
void keepFreedMemoryForReuse();

}  // namespace engine
