#include "platform/text_budget.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void returnLargeBlocksToTheSystem()
{
#ifdef __GLIBC__
    // Setting the threshold also turns its raising off.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

std::int64_t TextBudget::inUse() const
{
    const std::lock_guard<std::mutex> l(lock_);
    return used_;
}

std::int64_t TextBudget::take(std::int64_t n, const std::function<bool()>& mayExceed)
{
    n = std::clamp<std::int64_t>(n, 0, total_);
    std::unique_lock<std::mutex> l(lock_);
    changed_.wait(l, [&] { return used_ + n <= total_ || (mayExceed && mayExceed()); });
    used_ += n;
    return n;
}

void TextBudget::give(std::int64_t n)
{
    {
        const std::lock_guard<std::mutex> l(lock_);
        used_ = std::max<std::int64_t>(0, used_ - n);
    }
    changed_.notify_all();
}

void TextBudget::wake()
{
    {
        // Taken so that a taker between its look and its wait does not miss it.
        const std::lock_guard<std::mutex> l(lock_);
    }
    changed_.notify_all();
}
