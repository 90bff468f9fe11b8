// Rows counted ahead: worker threads count rows through the row kernel into a bounded window of
// row buffers while the interface thread commits them in order. Destroying the pipeline cancels
// it: what was counted ahead is dropped, and the workers are joined.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class RowPipeline {
public:
    using CountRow = std::function<void(int32_t row, int32_t *counts)>;

    RowPipeline(int32_t rows, int32_t width, CountRow countRow, int threads, int window);
    ~RowPipeline();
    RowPipeline(const RowPipeline &) = delete;
    RowPipeline &operator=(const RowPipeline &) = delete;

    // The counts of row r, waiting until they are there; rows are taken in order from 0.
    const int32_t *row(int32_t r);
    // Row r is committed: its buffer may take a later row.
    void release(int32_t r);

    // How many workers run (the machine's cores) and how many rows may be counted ahead.
    static int defaultThreads();
    static int windowFor(int32_t width, int threads);

private:
    void work();

    const int32_t m_rows, m_width, m_window;
    CountRow m_countRow;
    std::vector<int32_t> m_counts;     // m_window rows
    std::vector<int32_t> m_readyRow;   // per buffer: the row it holds, or -1
    int32_t m_nextRow = 0;             // the next row a worker takes
    int32_t m_released = 0;            // rows 0 .. m_released - 1 are committed
    int32_t m_awaitedRow = -1;         // the row the interface thread waits for, or -1
    int m_idleWorkers = 0;             // workers waiting for a free buffer
    bool m_cancelled = false;
    std::mutex m_mutex;
    std::condition_variable m_rowReady;     // the interface thread waits here
    std::condition_variable m_bufferFree;   // workers wait here
    std::vector<std::thread> m_workers;
};
