/*
 * Counts opens of m_table: only the first open() opens it, only the last close() closes it, and
 * the destructor closes it if opens remain.
 */
#include "RelationManager.h"

namespace kelvora::storage {

RelationManager::~RelationManager() {
    if (m_opens > 0)
        m_table.close();
}

bool RelationManager::open() {
    if (m_opens == 0 && !m_table.open())
        return false;
    ++m_opens;
    return true;
}

void RelationManager::close() {
    if (m_opens == 0)
        return;
    if (--m_opens == 0)
        m_table.close();
}

} // namespace kelvora::storage
