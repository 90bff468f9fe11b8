#include "backing_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Large images lie on whole huge pages where the system offers them: fresh memory is made ready
// in about half the time in 2 MB pages as in 4 kB ones (that time is part of every drawing), and
// given back in a tenth.
constexpr size_t kHugePage = size_t(2) << 20;

// Memory for an image of bytes bytes, or null when it cannot be had.
std::shared_ptr<uchar[]> imageMemory(size_t bytes) noexcept
{
    try {
        if (bytes < kHugePage || bytes > std::numeric_limits<size_t>::max() - kHugePage)
            return std::shared_ptr<uchar[]>(new (std::nothrow) uchar[bytes]);
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void *memory = std::aligned_alloc(kHugePage, rounded);
        if (!memory)
            return {};
#if defined(MADV_HUGEPAGE)
        madvise(memory, rounded, MADV_HUGEPAGE);   // only a hint: without it the pages are small
#endif
        return std::shared_ptr<uchar[]>(static_cast<uchar *>(memory), [](uchar *p) { std::free(p); });
    } catch (const std::bad_alloc &) {   // the shared pointer's own record; the memory is freed
        return {};
    }
}

}   // namespace

void BackingImage::reset(int width, int height)
{
    // Memory of this size that no drawing and no other image shares is kept, as it is.
    std::shared_ptr<uchar[]> kept;
    int keptReadyRows = 0;
    if (m_memory && m_image.width() == width && m_image.height() == height && m_image.isDetached()
        && m_image.constBits() == m_memory.get() && m_memory.use_count() == 2) {
        kept = m_memory;
        keptReadyRows = m_readyRows;
    }
    release();
    // The memory is held by a shared pointer, so a drawing's workers can keep it while they
    // finish a row although the window has let the picture go.
    const qsizetype bytesPerLine = qsizetype(std::max(width, 0)) * 4;
    if (width > 0 && height > 0 && bytesPerLine <= std::numeric_limits<qsizetype>::max() / height) {
        m_memory = kept ? std::move(kept) : imageMemory(size_t(bytesPerLine) * size_t(height));
        if (m_memory) {
            auto *held = new std::shared_ptr<uchar[]>(m_memory);
            m_image = QImage(
                m_memory.get(), width, height, bytesPerLine, QImage::Format_RGB32,
                [](void *info) { delete static_cast<std::shared_ptr<uchar[]> *>(info); }, held);
            if (m_image.isNull()) {
                delete held;
                m_memory.reset();
            } else {
                m_readyRows = keptReadyRows;
            }
        }
    }
}

bool BackingImage::prepareAhead(qsizetype bytes)
{
    if (!m_memory || m_image.constBits() != m_memory.get())
        return true;
    const qsizetype rows = std::max<qsizetype>(1, bytes / std::max<qsizetype>(1, m_image.bytesPerLine()));
    const int count = int(std::min<qsizetype>(rows, m_image.height() - m_readyRows));
    makeReady(m_memory.get(), m_image.height(), m_image.bytesPerLine(), m_readyRows, count);
    m_readyRows += count;
    return m_readyRows >= m_image.height();
}

void BackingImage::release()
{
    m_image = QImage();
    m_memory.reset();
    m_picture = QImage();
    m_blankFrom = 0;
    m_readyRows = 0;
}

void BackingImage::fillBlankRows(int end, QRgb background)
{
    end = std::min(end, m_image.height());
    if (m_blankFrom >= end)
        return;
    const int pictureWidth = std::min(m_picture.width(), m_image.width());
    for (int r = m_blankFrom; r < end; ++r) {
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(r));
        int from = 0;
        if (r < m_picture.height()) {
            std::memcpy(line, m_picture.constScanLine(r), size_t(pictureWidth) * sizeof(QRgb));
            from = pictureWidth;
        }
        std::fill(line + from, line + m_image.width(), background);
    }
    m_blankFrom = end;
}

QImage &BackingImage::complete(QRgb background)
{
    fillBlankRows(m_image.height(), background);
    return m_image;
}

BackingImage::DrawingRows BackingImage::drawingRows() const
{
    DrawingRows rows;
    // Only while the image is in its own memory: a copy made on a write would not be.
    if (m_memory && m_image.constBits() == m_memory.get()) {
        rows.m_memory = m_memory;
        rows.m_bytesPerLine = m_image.bytesPerLine();
        rows.m_width = m_image.width();
        rows.m_height = m_image.height();
    }
    return rows;
}

void BackingImage::commitRow(int r)
{
    // The rows above it are committed already: the rows up to r now show.
    if (r >= m_blankFrom && r < m_image.height())
        m_blankFrom = r + 1;
}

void BackingImage::makeReady(uchar *image, int height, qsizetype bytesPerLine, int first, int count)
{
#ifdef MADV_POPULATE_WRITE
    first = std::max(first, 0);
    const int end = int(std::min<int64_t>(height, int64_t(first) + std::max(count, 0)));
    if (!image || first >= end)
        return;
    // The range is widened to whole pages; the pages beside the rows stay as they are too.
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<uintptr_t>(image + qsizetype(first) * bytesPerLine) & ~(page - 1);
    const auto to = reinterpret_cast<uintptr_t>(image + qsizetype(end) * bytesPerLine);
    // Only a hint: where the system cannot (an older kernel), the first writes fault the pages in.
    // The range is page arithmetic on the address, so it goes through an integer.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(image);
    Q_UNUSED(height);
    Q_UNUSED(bytesPerLine);
    Q_UNUSED(first);
    Q_UNUSED(count);
#endif
}
