/*
 * Stores the list so that only the last page is a plain Page. emplace_back packs the previous last
 * page into a shared PageStore and records its span in m_packed. Reading any earlier page goes
 * through cached, which unpacks it into one of CachedPages slots. When all slots are in use,
 * cached evicts the least recently used slot, packing it again first if it was handed out for
 * change. m_uses is a running counter that orders the slots by use.
 */
#include "ui/report/PageList.h"

#include "ui/report/PageStore.h"

#include <stdexcept>
#include <utility>

namespace kelvora::ui::report {

PageList::PageList()
    : m_spillBytes(PageStore::DefaultSpillBytes) {}

PageList::~PageList() = default;

// A copy shares the store, which only ever grows: a page packed again by
// either list goes to a new place and leaves the other's page as it was.
PageList::PageList(const PageList& other)
    : m_store(other.m_store)
    , m_spillBytes(other.m_spillBytes)
    , m_spillFolder(other.m_spillFolder)
    , m_packed(other.m_packed)
    , m_last(other.m_last)
    , m_count(other.m_count)
    , m_uses(other.m_uses) {
    // Cached pages are copied in depth, so the two lists never share a Page object; each packs its
    // own changes to a new place in the shared store.
    for (const Cached& slot : other.m_cache)
        m_cache.push_back(
            {slot.index, std::make_unique<Page>(*slot.page), slot.changed, slot.lastUse});
}

PageList& PageList::operator=(const PageList& other) {
    if (this != &other)
        *this = PageList(other);
    return *this;
}

PageList::PageList(PageList&& other) noexcept
    : m_store(std::move(other.m_store))
    , m_spillBytes(other.m_spillBytes)
    , m_spillFolder(other.m_spillFolder)
    , m_packed(std::move(other.m_packed))
    , m_last(std::move(other.m_last))
    , m_count(std::exchange(other.m_count, 0))
    , m_cache(std::move(other.m_cache))
    , m_uses(other.m_uses) {
    // Leaves the source empty and usable, with no store and no cached pages.
    other.clear();
}

PageList& PageList::operator=(PageList&& other) noexcept {
    if (this != &other) {
        m_store = std::move(other.m_store);
        m_spillBytes = other.m_spillBytes;
        m_spillFolder = other.m_spillFolder;
        m_packed = std::move(other.m_packed);
        m_last = std::move(other.m_last);
        m_count = std::exchange(other.m_count, 0);
        m_cache = std::move(other.m_cache);
        m_uses = other.m_uses;
        other.clear();
    }
    return *this;
}

void PageList::clear() {
    // Drops only this list's share of the store; a copy still holding it keeps reading its pages.
    m_store.reset();
    m_packed.clear();
    m_last = Page();
    m_count = 0;
    m_cache.clear();
}

void PageList::setSpillBytes(qint64 bytes) {
    m_spillBytes = bytes;
    // Before the first packed page there is no store yet; emplace_back passes the kept values on
    // when it creates one.
    if (m_store)
        m_store->setSpillBytes(bytes);
}

void PageList::setSpillFolder(const QString& folder) {
    m_spillFolder = folder;
    if (m_store)
        m_store->setSpillFolder(folder);
}

bool PageList::hasSpilled() const {
    return m_store && m_store->hasSpilled();
}

Page& PageList::emplace_back() {
    // The first page is not packed, since there is no earlier page to move out of m_last.
    if (m_count > 0) {
        if (!m_store) {
            m_store = std::make_shared<PageStore>();
            m_store->setSpillBytes(m_spillBytes);
            m_store->setSpillFolder(m_spillFolder);
        }
        // The page packed here takes index m_count - 1, the next slot of m_packed, so m_packed
        // stays one shorter than the list.
        const PageStore::Span span = m_store->add(m_last);
        m_packed.push_back({span.offset, span.size});
        m_last = Page();
    }
    ++m_count;
    return m_last;
}

void PageList::push_back(Page page) {
    emplace_back() = std::move(page);
}

void PageList::checkIndex(std::size_t index) const {
    if (index >= m_count)
        throw std::out_of_range("page index out of range");
}

const Page& PageList::operator[](std::size_t index) const {
    // Only the last page is read directly. For any other index, a cache miss reaches m_packed.at
    // in cached, which throws std::out_of_range past the end.
    return index + 1 == m_count ? m_last : cached(index, false);
}

Page& PageList::operator[](std::size_t index) {
    return index + 1 == m_count ? m_last : cached(index, true);
}

const Page& PageList::at(std::size_t index) const {
    checkIndex(index);
    return (*this)[index];
}

Page& PageList::at(std::size_t index) {
    checkIndex(index);
    return (*this)[index];
}

void PageList::packAgain(Cached& slot) const {
    // The page is appended to the store; its old bytes stay where they were, so a copy sharing the
    // store still reads its own version.
    const PageStore::Span span = m_store->add(*slot.page);
    m_packed[slot.index] = {span.offset, span.size};
    slot.changed = false;
}

// Const because reading a page fills the cache; the pages do not change.
Page& PageList::cached(std::size_t index, bool forChange) const {
    Cached* slot = nullptr;
    // A linear search, since the cache holds at most CachedPages slots.
    for (Cached& c : m_cache) {
        if (c.index == index)
            slot = &c;
    }
    if (!slot) {
        if (m_cache.size() < CachedPages) {
            slot = &m_cache.emplace_back();
        } else {
            // Evicts the slot used least recently: with lastUse 5, 2, 7 and 4, the second slot is
            // reused.
            slot = &m_cache.front();
            for (Cached& c : m_cache) {
                if (c.lastUse < slot->lastUse)
                    slot = &c;
            }
            // A page handed out for change is packed again before its slot is reused, or its
            // changes would be lost with the slot.
            if (slot->changed)
                packAgain(*slot);
        }
        const Span span = m_packed.at(index);
        slot->index = index;
        slot->page = std::make_unique<Page>(m_store->get({span.offset, span.size}));
        slot->changed = false;
    }
    slot->lastUse = ++m_uses;
    // Once set, changed stays set until the page is packed again, even if later reads are const.
    slot->changed = slot->changed || forChange;
    return *slot->page;
}

} // namespace kelvora::ui::report
