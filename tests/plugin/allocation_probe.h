// The program's own allocator, observed: this test program replaces operator new and delete
// so that a test can count the blocks the plug-in's code keeps, see blocks given back twice,
// and make allocations fail.
#pragma once

namespace allocation_probe {

// Blocks from operator new not yet given back.
long LiveBlocks();
// Deletions of blocks that were not live (given back before, and kept since).
long DoubleFrees();

// While it lives, the next `successes` allocations succeed and every later one throws
// std::bad_alloc (or answers null for the nothrow forms).
class FailingAllocations {
public:
    explicit FailingAllocations(int successes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    // Whether an allocation has been refused since the limit was set.
    bool refusedAny() const;
};

// While it lives, blocks given back stay allocated, marked as freed, so that a second deletion
// of one of them is counted by DoubleFrees instead of reaching a block reused meanwhile.
class KeepFreedBlocks {
public:
    KeepFreedBlocks();
    ~KeepFreedBlocks();
    KeepFreedBlocks(const KeepFreedBlocks&) = delete;
    KeepFreedBlocks& operator=(const KeepFreedBlocks&) = delete;
};

}  // namespace allocation_probe
