#include "common/hash_map.h"

namespace common {

HashMapCore::Link* HashMapCore::TakeFree() {
  Link* node = m_pFree;
  if (node) m_pFree = node->next;
  return node;
}

// The block's nodes go to the free list in order, its first node first.
void HashMapCore::AddBlock(Link* block, size_t stride) {
  m_vecBlocks.push_back(block);
  auto* const base = reinterpret_cast<unsigned char*>(block);
  for (size_t i = kNodesPerBlock; i-- > 0;) {
    Link* node = reinterpret_cast<Link*>(base + i * stride);
    node->next = m_pFree;
    m_pFree = node;
  }
}

void HashMapCore::PushFront(Link* node, uint32_t hash) {
  if (m_vecBuckets.empty()) m_vecBuckets.assign(m_nBucketCount, nullptr);
  node->hash = hash;
  Link*& head = m_vecBuckets[hash % m_nBucketCount];
  node->next = head;
  head = node;
  ++m_nCount;
  if (m_nCount > m_nHighThreshold) Rehash(PickSize(static_cast<size_t>(m_nCount / kOptimalLoad)));
}

HashMapCore::Link* HashMapCore::Unlink(Link** link) {
  Link* node = *link;
  *link = node->next;
  node->next = m_pFree;
  m_pFree = node;
  --m_nCount;
  if (m_nCount < m_nLowThreshold) Rehash(PickSize(static_cast<size_t>(m_nCount / kOptimalLoad)));
  return node;
}

void HashMapCore::Clear() {
  m_vecBuckets.clear();
  for (Link* block : m_vecBlocks) m_pfnFreeBlock(block);
  m_vecBlocks.clear();
  m_pFree = nullptr;
  m_nCount = 0;
  m_nBucketCount = kInitialBuckets;
  SetThresholds();
}

// The smallest prime not below the wanted count, and never below the
// initial 17 buckets.
uint32_t HashMapCore::PickSize(size_t wanted) {
  uint32_t n = wanted < kInitialBuckets ? kInitialBuckets : static_cast<uint32_t>(wanted);
  for (;; ++n) {
    bool prime = n >= 2;
    for (uint32_t d = 2; prime && d * d <= n; ++d) prime = n % d != 0;
    if (prime) return n;
  }
}

// Moves every node to a new bucket array. Chains are walked from their front
// and each node goes to the front of its new chain.
void HashMapCore::Rehash(uint32_t buckets) {
  if (buckets == m_nBucketCount) return;
  std::vector<Link*> fresh(buckets, nullptr);
  for (Link* head : m_vecBuckets) {
    for (Link* node = head; node;) {
      Link* next = node->next;
      Link*& slot = fresh[node->hash % buckets];
      node->next = slot;
      slot = node;
      node = next;
    }
  }
  m_vecBuckets.swap(fresh);
  m_nBucketCount = buckets;
  SetThresholds();
}

void HashMapCore::SetThresholds() {
  m_nHighThreshold = static_cast<size_t>(m_nBucketCount * kHighThreshold);
  m_nLowThreshold = static_cast<size_t>(m_nBucketCount * kLowThreshold);
}

}  // namespace common
