#pragma once
// Memory that runs out on demand: while a FailingAllocation lives, the n-th call of
// operator new made by any thread but the one that made the object throws
// std::bad_alloc. The test program that links this file has its operator new and
// delete stood in for (over malloc and free); with no object alive every allocation
// goes through. One object at a time.
namespace failing_allocations {

class FailingAllocation {
public:
    explicit FailingAllocation(int nth);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // Whether the n-th allocation came, and failed.
    bool failed() const;
};

} // namespace failing_allocations
