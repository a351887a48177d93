#pragma once
// A reusable list for snapshots taken inside nested callbacks (activation walks objects whose callbacks
// activate others): each nesting level borrows its own buffer, which keeps its capacity for next time,
// so a warm activation allocates nothing. Main thread only.
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class ScratchList {
public:
    ScratchList() : list(Acquire()) {}
    ~ScratchList() {
        list.clear();
        --Depth();
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T>& list;

private:
    // A deque never moves its elements when it grows, so outer levels keep valid references.
    static std::deque<std::vector<T>>& Buffers() {
        static std::deque<std::vector<T>> buffers;
        return buffers;
    }
    static std::size_t& Depth() {
        static std::size_t depth = 0;
        return depth;
    }
    static std::vector<T>& Acquire() {
        auto& buffers = Buffers();
        if (Depth() == buffers.size()) buffers.emplace_back();
        std::vector<T>& b = buffers[Depth()++];
        b.clear();
        return b;
    }
};

}  // namespace engine
