#include "row_pipeline.h"

#include <QLoggingCategory>
#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Silent unless the pipeline gives something up: then one warning says what and why.
Q_LOGGING_CATEGORY(lcPipeline, "kvistra.pipeline")

RowPipeline::RowPipeline(int32_t rows, int32_t width, RowFunction rowFunction, int threads, int window,
                         const StartThread &startThread, RowMemory rowMemory) noexcept
    : m_rows(rows), m_width(width), m_window(std::max(1, std::min(window, rows))),
      m_rowFunction(std::move(rowFunction)), m_rowMemory(std::move(rowMemory))
{
    try {
        // Left unwritten: every row is counted into its buffer before it is handed out, and
        // clearing a window of 4 MB took the interface thread longer than counting a small image.
        if (!m_rowMemory)
            m_counts.reset(new int32_t[size_t(m_window) * size_t(width)]);
        m_readyRow.assign(size_t(m_window), -1);
        m_failed.assign(size_t(m_window), 0);
        m_workers.reserve(size_t(std::max(1, threads)));
    } catch (...) {
        // No buffers: no workers, every row is the caller's.
        qCWarning(lcPipeline, "inget minne för %d rader med %d värden i förväg: varje rad räknas av anroparen",
                  m_window, width);
        return;
    }
    const int wanted = std::max(1, threads);
    for (int i = 0; i < wanted; ++i) {
        try {
            m_workers.push_back(startThread ? startThread([this] { work(); }) : std::thread(&RowPipeline::work, this));
        } catch (const std::exception &error) {
            // The system has no more threads to give: go on with those that started.
            qCWarning(lcPipeline, "%d av %d arbetstrådar startade (%s)%s", i, wanted, error.what(),
                      i == 0 ? ": varje rad räknas av anroparen" : "");
            break;
        } catch (...) {
            qCWarning(lcPipeline, "%d av %d arbetstrådar startade%s", i, wanted,
                      i == 0 ? ": varje rad räknas av anroparen" : "");
            break;
        }
    }
}

RowPipeline::~RowPipeline()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_bufferFree.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

int RowPipeline::defaultThreads() { return int(std::max(1u, std::thread::hardware_concurrency())); }

int RowPipeline::windowFor(int32_t width, int threads)
{
    // For callers without memory of their own for every row. About 4 MB of rows ahead (at least
    // eight per worker) keeps every core busy while the caller is held up for a millisecond or
    // two; a cap of about 16 MB of counts keeps the widest images' buffers within bounds.
    const int64_t rowBytes = std::max<int64_t>(1, int64_t(width) * 4);
    const int64_t wanted = std::max<int64_t>(int64_t(8) * threads, (int64_t(4) << 20) / rowBytes);
    const int64_t byMemory = std::max<int64_t>(2, (int64_t(16) << 20) / rowBytes);
    return int(std::max<int64_t>(2, std::min(wanted, byMemory)));
}

// Threads are woken only when someone waits for what changed, and then in batches: the interface
// thread when the rows it waits for are all there (a few at a time, so two busy cores are not
// interrupted for every row), a waiting worker when half the window of buffers is free.
void RowPipeline::work()
{
    // The interface thread comes first: it commits, paints and answers the user, and the
    // drawing cannot end before it has committed the last row. A worker yields its core to it.
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kWorkerNice);
    for (;;) {
        int32_t r;
        {
            std::unique_lock lock(m_mutex);
            while (!m_cancelled && m_nextRow < m_rows && m_nextRow >= m_released + m_window) {
                ++m_idleWorkers;
                m_bufferFree.wait(lock);
                --m_idleWorkers;
            }
            if (m_cancelled || m_nextRow >= m_rows)
                return;
            r = m_nextRow++;
        }
        bool counted;
        try {
            counted = m_rowFunction(r, rowBuffer(r));
        } catch (...) {
            counted = false;
        }
        bool awaited, firstFailure = false;
        {
            std::lock_guard lock(m_mutex);
            m_readyRow[size_t(r % m_window)] = r;
            m_failed[size_t(r % m_window)] = char(counted ? 0 : 1);
            awaited = m_awaitedRow >= 0 && r >= m_awaitedRow && r <= m_awaitedLast && readyThrough(m_awaitedLast);
            if (!counted && !m_reportedFailure)
                firstFailure = m_reportedFailure = true;
        }
        if (firstFailure)
            qCWarning(lcPipeline, "radfunktionen kunde inte räkna rad %d: sådana rader räknas av anroparen", r);
        if (awaited)
            m_rowReady.notify_one();
    }
}

int32_t *RowPipeline::rowBuffer(int32_t r) const
{
    return m_rowMemory ? m_rowMemory(r) : m_counts.get() + size_t(r % m_window) * size_t(m_width);
}

bool RowPipeline::readyThrough(int32_t last) const
{
    for (int32_t r = m_awaitedRow; r <= last; ++r)
        if (m_readyRow[size_t(r % m_window)] != r)
            return false;
    return true;
}

bool RowPipeline::awaitRow(std::unique_lock<std::mutex> &lock, int32_t r, std::chrono::steady_clock::time_point until)
{
    if (m_readyRow[size_t(r % m_window)] == r)
        return true;
    // Wait for a batch of rows, but not much longer than a display frame for the first.
    m_awaitedRow = r;
    m_awaitedLast = std::min({r + kWakeBatch - 1, m_rows - 1, r + m_window / 2});
    const auto batchReady = [&] { return readyThrough(m_awaitedLast); };
    const auto batchUntil = std::min(until, std::chrono::steady_clock::now() + kBatchWait);
    if (!m_rowReady.wait_until(lock, batchUntil, batchReady)) {
        m_awaitedLast = r;
        m_rowReady.wait_until(lock, until, batchReady);
    }
    m_awaitedRow = -1;
    return m_readyRow[size_t(r % m_window)] == r;
}

const int32_t *RowPipeline::row(int32_t r)
{
    if (m_workers.empty())
        return nullptr;
    std::unique_lock lock(m_mutex);
    awaitRow(lock, r, std::chrono::steady_clock::time_point::max());
    if (m_failed[size_t(r % m_window)])
        return nullptr;
    return rowBuffer(r);
}

bool RowPipeline::readyBy(int32_t r, std::chrono::steady_clock::time_point until)
{
    if (m_workers.empty() || r >= m_rows)
        return true;
    std::unique_lock lock(m_mutex);
    return awaitRow(lock, r, until);
}

void RowPipeline::release(int32_t r)
{
    bool wake;
    {
        std::lock_guard lock(m_mutex);
        m_released = r + 1;
        const int32_t free = m_released + m_window - m_nextRow;
        wake = m_idleWorkers > 0 && (free >= m_window / 2 || m_released >= m_rows);
    }
    if (wake)
        m_bufferFree.notify_all();
}
