#pragma once
// The pages of a display list, used like a vector of pages. The last page
// stays as it is while the engine fills it; every page before it is packed
// into a PageStore, which moves packed pages to a temporary file once they
// pass a megabyte, so that a report of any length costs little memory. A
// page read back is unpacked into a small cache: a reference to it stays
// good until CachedPages other pages have been read. A page changed through
// a reference is packed again when it leaves the cache.

#include "ui/report/DisplayItems.h"

#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace kelvora::ui::report {

class PageStore;

class PageList final {
public:
    static constexpr std::size_t CachedPages = 4;

    PageList();
    ~PageList();
    PageList(const PageList& other);
    PageList& operator=(const PageList& other);
    PageList(PageList&& other) noexcept;
    PageList& operator=(PageList&& other) noexcept;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    void clear();

    // A new, empty last page; the page before it is packed.
    Page& emplace_back();
    void push_back(Page page);
    Page& back() { return m_last; }
    const Page& back() const { return m_last; }

    const Page& operator[](std::size_t index) const;
    Page& operator[](std::size_t index);
    // As operator[], throwing std::out_of_range past the end.
    const Page& at(std::size_t index) const;
    Page& at(std::size_t index);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Page;
        using difference_type = std::ptrdiff_t;
        using pointer = const Page*;
        using reference = const Page&;

        const_iterator() = default;
        const_iterator(const PageList* list, std::size_t index)
            : m_list(list)
            , m_index(index) {}
        reference operator*() const { return (*m_list)[m_index]; }
        pointer operator->() const { return &(*m_list)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.m_index == b.m_index;
        }

    private:
        const PageList* m_list = nullptr;
        std::size_t m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

    // Packed pages kept in memory beyond this many bytes go to the file.
    void setSpillBytes(qint64 bytes);
    // The folder of the file; the system's temporary folder when empty.
    void setSpillFolder(const QString& folder);
    bool hasSpilled() const;

private:
    struct Span {
        qint64 offset = 0;
        qint64 size = 0;
    };
    struct Cached {
        std::size_t index = 0;
        std::unique_ptr<Page> page;
        bool changed = false;
        quint64 lastUse = 0;
    };

    Page& cached(std::size_t index, bool forChange) const;
    void packAgain(Cached& slot) const;
    void checkIndex(std::size_t index) const;

    std::shared_ptr<PageStore> m_store;
    qint64 m_spillBytes;
    QString m_spillFolder;
    mutable std::vector<Span> m_packed; // pages 0 .. size() - 2
    Page m_last;
    std::size_t m_count = 0;
    mutable std::vector<Cached> m_cache;
    mutable quint64 m_uses = 0;
};

} // namespace kelvora::ui::report
