#pragma once

#include <algorithm>

namespace tova
{
// The grid of sub-blocks the engine runs on: cells of 64 samples counted from the first sound,
// not from the host's block. A host block that ends inside a cell leaves the rest of the cell to
// the next block, so the stages that decide once per sub-block decide at the same samples
// whatever block sizes the host uses, and the same input sounds the same.
class SubBlockGrid
{
public:
    static constexpr int cellSize = 64;

    void reset() { position = 0; }

    // Cuts the samples from start to end into the pieces that lie within one cell: run(start, n)
    // for each piece, then cellEnded() after each piece that completes its cell.
    template <typename Run, typename CellEnded>
    void walk(int start, int end, Run&& run, CellEnded&& cellEnded)
    {
        while (start < end)
        {
            const auto n = std::min(cellSize - position, end - start);
            run(start, n);
            start += n;
            position = (position + n) % cellSize;
            if (position == 0)
                cellEnded();
        }
    }

private:
    int position = 0; // where in the current cell the next sample falls
};
} // namespace tova
