// Rows counted ahead: worker threads count rows through the row kernel into a bounded window of
// row buffers (or straight into the caller's memory for every row) while the interface thread
// commits them in order. Destroying the pipeline cancels
// it: what was counted ahead is dropped, and the workers are joined.
//
// The pipeline never throws and never ends the program: workers that cannot be started are done
// without (with none, or when its buffers cannot be had, it counts nothing), and a row the row
// function could not count is handed back as missing; the caller counts such rows itself.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RowPipeline {
public:
    // Counts one row into counts[0 .. width - 1]; false when it could not.
    using RowFunction = std::function<bool(int32_t row, int32_t *counts)>;
    // Starts one worker thread running work (std::thread by default); may throw.
    using StartThread = std::function<std::thread(std::function<void()> work)>;
    // Where row r is counted, width counts, valid while the pipeline lives. Without it the rows
    // go through the pipeline's own window of buffers, and the caller copies them out.
    using RowMemory = std::function<int32_t *(int32_t row)>;

    RowPipeline(int32_t rows, int32_t width, RowFunction rowFunction, int threads, int window,
                const StartThread &startThread = {}, RowMemory rowMemory = {}) noexcept;
    ~RowPipeline();
    RowPipeline(const RowPipeline &) = delete;
    RowPipeline &operator=(const RowPipeline &) = delete;

    // The counts of row r, waiting until they are there; rows are taken in order from 0.
    // nullptr: the row was not counted (no workers, or the row function failed).
    const int32_t *row(int32_t r);
    // Waits for row r as row() does, but no longer than until; whether row(r) now returns at once.
    bool readyBy(int32_t r, std::chrono::steady_clock::time_point until);
    // Row r is committed: its buffer may take a later row.
    void release(int32_t r);

    // The workers that run.
    int workers() const { return int(m_workers.size()); }

    // How many workers run (the machine's cores) and how many rows may be counted ahead.
    static int defaultThreads();
    static int windowFor(int32_t width, int threads);

private:
    // The interface thread is woken when this many rows are there, or after kBatchWait for the
    // row it needs.
    static constexpr int32_t kWakeBatch = 32;
    static constexpr std::chrono::milliseconds kBatchWait{8};
    // How much nicer than the interface thread the workers are.
    static constexpr int kWorkerNice = 5;

    void work();
    // Where row r is counted: the caller's memory, or the buffer of the window it takes.
    int32_t *rowBuffer(int32_t r) const;
    // Rows m_awaitedRow .. last are all counted (or failed). Called with the mutex held.
    bool readyThrough(int32_t last) const;
    // Waits (the mutex held by lock) until row r is there, or until; whether it is.
    bool awaitRow(std::unique_lock<std::mutex> &lock, int32_t r, std::chrono::steady_clock::time_point until);

    const int32_t m_rows, m_width;
    int32_t m_window;
    RowFunction m_rowFunction;
    RowMemory m_rowMemory;
    std::unique_ptr<int32_t[]> m_counts;   // m_window rows, when the caller has no memory for them
    std::vector<int32_t> m_readyRow;       // per buffer: the row it holds, or -1
    std::vector<char> m_failed;            // per buffer: the row in it could not be counted
    int32_t m_nextRow = 0;                 // the next row a worker takes
    int32_t m_released = 0;                // rows 0 .. m_released - 1 are committed
    int32_t m_awaitedRow = -1;             // the row the interface thread waits for, or -1
    int32_t m_awaitedLast = -1;            // and the last row of the batch it waits for
    int m_idleWorkers = 0;                 // workers waiting for a free buffer
    bool m_cancelled = false;
    bool m_reportedFailure = false;   // a failed row has been reported (once per pipeline)
    std::mutex m_mutex;
    std::condition_variable m_rowReady;     // the interface thread waits here
    std::condition_variable m_bufferFree;   // workers wait here
    std::vector<std::thread> m_workers;
};
