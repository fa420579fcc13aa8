// A budget of bytes for the large texts that threads read out of files at
// the same time, so memory stays bounded whatever the number of threads: a
// thread takes its share before it reads a file and gives it back once what
// it made of the file is written. A thread that must not wait (one whose file
// is the next to be written, or the thread that writes) goes on at once, so
// the budget never stops the run; no single share is larger than the whole
// budget, so every taker is served in the end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

// Large blocks (a text, a window of a file) are taken from the system and
// given back to it when freed, whatever the thread: left to itself, the C
// library raises that threshold after the first large block is freed, and
// every thread's heap then keeps the largest texts it ever held.
void returnLargeBlocksToTheSystem();

class TextBudget {
public:
    explicit TextBudget(std::int64_t total) : total_(total > 0 ? total : 1) {}
    TextBudget(const TextBudget&) = delete;
    TextBudget& operator=(const TextBudget&) = delete;

    std::int64_t total() const { return total_; }
    // Bytes taken and not given back (more than the total while takers that
    // could not wait hold shares).
    std::int64_t inUse() const;

    // Takes n bytes (at most the whole budget; what is taken is returned).
    // Waits while fewer are free, unless `mayExceed` (looked at again each
    // time the budget changes or wake() is called) says the taker goes on.
    std::int64_t take(std::int64_t n, const std::function<bool()>& mayExceed = {});
    // Gives back n bytes taken before, and wakes the takers that wait.
    void give(std::int64_t n);
    // Wakes the takers that wait, so they look at their `mayExceed` again.
    void wake();

private:
    const std::int64_t total_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::int64_t used_ = 0;
};
