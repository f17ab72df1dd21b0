// The program's own allocator, observed: this test program replaces operator new and delete
// so that a test can count the blocks the plug-in's code keeps and make allocations fail.
#pragma once

namespace allocation_probe {

// Blocks from operator new not yet given back.
long LiveBlocks();

// While it lives, the next `successes` allocations succeed and every later one throws
// std::bad_alloc (or answers null for the nothrow forms).
class FailingAllocations {
public:
    explicit FailingAllocations(int successes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

}  // namespace allocation_probe
